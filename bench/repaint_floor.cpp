// SPDX-License-Identifier: GPL-3.0-or-later
// A second floor for the drag: the bare window grown to the program's size, with one widget
// of the canvas's size that, during a drag, repaints what the program repaints when ell turns
// (two boxes around the old and new line, when the canvas's own scheduler says) and paints in
// them only a white fill, or with REPAINT_FLOOR_LINE=1 also the 4-pixel anti-aliased line. It
// draws nothing of the figure; it tells how much of the drag's cost any Qt widget pays that
// repaints those pixels at that rate. Its title is the bare window's: bench/drag.sh runs it as
// the floor (FLOOR_PROGRAM=repaint_floor) or in the program's place (PROGRAM=repaint_floor).
#include <QApplication>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "runtime/ui/repaint_scheduler.h"

namespace {

class Area : public QWidget {
public:
    explicit Area(QWidget* parent)
        : QWidget(parent),
          // The canvas's own scheduler, hooked up as the canvas hooks it: the same rule
          // decides when a repaint goes out.
          scheduler_(QRect(0, 0, 802, 626),
                     {[this](const QRect& r) { update(r); },
                      [this](int ms) { timer_.start(ms, Qt::PreciseTimer, this); },
                      [this] { timer_.stop(); }, [this] { return clock_.nsecsElapsed(); }})
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        line_ = qEnvironmentVariableIntValue("REPAINT_FLOOR_LINE") == 1;
        clock_.start();
    }

    void watchWindow() { window()->installEventFilter(this); }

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
        scheduler_.moveBegins();
        markLine(topX_);
        markLine(top);
        topX_ = top;
        scheduler_.pointerMoved();
    }

    void mouseReleaseEvent(QMouseEvent*) override { scheduler_.pointerReleased(); }

    void paintEvent(QPaintEvent* e) override
    {
        scheduler_.painting();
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

    void timerEvent(QTimerEvent* e) override
    {
        if (e->timerId() == timer_.timerId())
            scheduler_.timerFired();
        else
            QWidget::timerEvent(e);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::UpdateRequest && watched == window()) scheduler_.updateRequested();
        return false;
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
        scheduler_.mark(
            QRectF(QPointF(std::min(top, a) - m, y1 - m), QPointF(std::max(top, a) + m, split)));
        scheduler_.mark(
            QRectF(QPointF(std::min(b, x2) - m, split), QPointF(std::max(b, x2) + m, y2 + m)));
    }

    bool line_ = false;
    double topX_ = 400, pressX_ = 0;
    QBasicTimer timer_;
    QElapsedTimer clock_;
    rt::RepaintScheduler scheduler_;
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
    area.watchWindow();
    window.show();
    return app.exec();
}
