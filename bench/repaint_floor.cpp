// SPDX-License-Identifier: GPL-3.0-or-later
// A second floor for the drag: the bare window grown to the program's size, with one widget
// of the canvas's size that, during a drag, repaints what the program repaints when ell turns
// (two boxes around the old and new line, at most once a display frame) and paints in them
// only a white fill, or with REPAINT_FLOOR_LINE=1 also the 4-pixel anti-aliased line. It
// draws nothing of the figure; it tells how much of the drag's cost any Qt widget pays that
// repaints those pixels at that rate. Its title is the bare window's: bench/drag.sh runs it as
// the floor (FLOOR_PROGRAM=repaint_floor) or in the program's place (PROGRAM=repaint_floor).
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// The program's frame: one refresh of the window's screen, in nanoseconds.
qint64 frameNs(const QWidget* w)
{
    const QScreen* s = w->screen();
    const qreal hz = s ? s->refreshRate() : 60;
    return qint64(1e9 / std::clamp(hz > 0 ? hz : 60, 24.0, 240.0));
}

class Area : public QWidget {
public:
    explicit Area(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        line_ = qEnvironmentVariableIntValue("REPAINT_FLOOR_LINE") == 1;
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { flush(); });
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Wherever the press falls, it takes ell's top end at (400, 125).
        pressX_ = e->position().x();
        topX_ = 400;
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        const double top = 400 + e->position().x() - pressX_;
        markLine(topX_);
        markLine(top);
        topX_ = top;
        // The program's rule: at once when a frame has passed since the last repaint began,
        // else with a later move once it has, or by a timer a frame after that.
        const qint64 frame = frameNs(this);
        if (!since_.isValid() || since_.nsecsElapsed() >= frame) {
            timer_.stop();
            flush();
        } else if (!timer_.isActive()) {
            timer_.start(int((2 * frame - since_.nsecsElapsed() + 999999) / 1000000));
        }
    }

    void paintEvent(QPaintEvent* e) override
    {
        since_.start();
        QPainter p(this);
        for (const QRect& r : e->region()) {
            p.setClipRect(r);
            p.fillRect(r, Qt::white);
            if (line_) {
                p.setRenderHint(QPainter::Antialiasing, true);
                QPen pen(Qt::red, 4);
                pen.setCapStyle(Qt::FlatCap);
                p.setPen(pen);
                p.drawLine(QLineF(topX_, 125, bottomX(topX_), 575));
            }
        }
    }

private:
    // ell turns about B (250, 350): its bottom end at y 575 lies opposite the top end.
    static double bottomX(double top) { return 250 - (top - 250); }

    void markLine(double top)
    {
        // The program's two boxes: the upper and lower halves, split on a 32-pixel row.
        const double m = 4 / 2.0 + 1.5, y1 = 125, y2 = 575, x2 = bottomX(top);
        const double split = 32 * std::round((y1 + y2) / 64);
        auto xAt = [&](double y) { return top + (x2 - top) * (y - y1) / (y2 - y1); };
        const double a = xAt(split + m), b = xAt(split - m);
        dirty_ +=
            QRectF(QPointF(std::min(top, a) - m, y1 - m), QPointF(std::max(top, a) + m, split))
                .toAlignedRect();
        dirty_ += QRectF(QPointF(std::min(b, x2) - m, split), QPointF(std::max(b, x2) + m, y2 + m))
                      .toAlignedRect();
    }

    void flush()
    {
        // Overlapping boxes become one, as in the program.
        QRect upper, lower;
        for (const QRect& r : dirty_) (r.top() < 300 ? upper : lower) |= r;
        update(upper);
        update(lower);
        dirty_ = QRegion();
    }

    bool line_ = false;
    double topX_ = 400, pressX_ = 0;
    QRegion dirty_;
    QElapsedTimer since_;
    QTimer timer_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(889, 687);
    Area area(&window);
    area.setGeometry(10, 50, 802, 626);
    window.show();
    return app.exec();
}
