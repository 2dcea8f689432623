// SPDX-License-Identifier: GPL-3.0-or-later
// In-process figures on the real window: one pointer move of a turn of ell, one pen segment,
// one full paint of the canvas. Run on Qt's offscreen platform; run once more with
// QT_SCALE_FACTOR=2 for the device-pixel ratio 2 figures (the raster follows the screen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/form1.h"
#include "figure/figure.h"
#include "runtime/ui/canvas.h"
#include "tools/tools.h"

namespace {

// The canvas asks for its repaint through a queued call; delivering it here does the work a
// move leaves for the event loop (building the update region) but paints nothing, since the
// window is not shown. All posted events go, as in the event loop: delivering only some of
// them leaves the delivered ones in Qt's queue, which then grows with every iteration.
void deliverPosted(Form1&) { QCoreApplication::sendPostedEvents(); }

double rasterDpr(const Form1& f) { return f.gamen->raster().image().devicePixelRatio(); }

// Pointer x for move k of a back-and-forth sweep of the top end: 2 pixels a move, 100 pixels
// each way, as a hand turning the line gives on a 1000 Hz mouse.
float sweepX(float x0, long k)
{
    const long period = 200;  // moves
    const long phase = k % period;
    const long tri = phase < period / 2 ? phase : period - phase;  // 0 .. 100 .. 0
    return x0 + 2.0f * float(tri) - 100.0f;
}

// Grabs ell's top end as a user does: a move onto it, then the left-button press.
void grabEllTop(Form1& f)
{
    const float x = float(f.st.ellTopX), y = float(f.st.ellTopY);
    f.gamen_MouseMove(0, 0, x, y);
    f.gamen_MouseDown(rt::LeftButton, 0, x, y);
    deliverPosted(f);
}

// Refuses to report a figure for a build in which the top end does not follow the pointer.
bool ellTurns(benchmark::State& state, Form1& f, float x0)
{
    f.gamen_MouseMove(rt::LeftButton, 0, x0 + 10, float(f.st.ellTopY));
    f.gamen_MouseMove(rt::LeftButton, 0, x0, float(f.st.ellTopY));
    deliverPosted(f);
    if (f.st.dragTarget != figure::DragTarget::EllTop || f.Line1[figure::Line::Ell]->X1() != x0) {
        state.SkipWithError("ell does not turn: figure dragging is not in this build");
        return false;
    }
    return true;
}

void BM_FigureMove(benchmark::State& state)
{
    Form1 f;
    grabEllTop(f);
    const float x0 = float(f.st.ellTopX), y = float(f.st.ellTopY);
    if (!ellTurns(state, f, x0)) return;
    long k = 0;
    for (auto _ : state) {
        f.gamen_MouseMove(rt::LeftButton, 0, sweepX(x0, ++k), y);
        deliverPosted(f);
    }
    f.gamen_MouseUp(rt::LeftButton, 0, x0, y);
    state.SetLabel("handler, crossings, labels, item updates and update region");
}
BENCHMARK(BM_FigureMove);

// The same move with only the handler timed; the queued flush runs outside the clock.
void BM_FigureMoveHandlerOnly(benchmark::State& state)
{
    Form1 f;
    grabEllTop(f);
    const float x0 = float(f.st.ellTopX), y = float(f.st.ellTopY);
    if (!ellTurns(state, f, x0)) return;
    long k = 0;
    for (auto _ : state) {
        const float x = sweepX(x0, ++k);
        const auto t0 = std::chrono::steady_clock::now();
        f.gamen_MouseMove(rt::LeftButton, 0, x, y);
        const auto t1 = std::chrono::steady_clock::now();
        deliverPosted(f);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    f.gamen_MouseUp(rt::LeftButton, 0, x0, y);
}
BENCHMARK(BM_FigureMoveHandlerOnly)->UseManualTime();

// Counts the canvas's paint events, to be sure each move was painted.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The move as the window does it when shown: the handler, then the event loop's share, which
// builds the update region, paints the canvas into the window's backing store and flushes it
// (on the offscreen platform the flush is a copy into an image).
void BM_FigureMoveRepaint(benchmark::State& state)
{
    Form1 f;
    f.show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    PaintCounter counter;
    f.gamen->installEventFilter(&counter);
    grabEllTop(f);
    QCoreApplication::processEvents();
    const float x0 = float(f.st.ellTopX), y = float(f.st.ellTopY);
    if (!ellTurns(state, f, x0)) return;
    QCoreApplication::processEvents();
    counter.paints = 0;
    long k = 0;
    for (auto _ : state) {
        f.gamen_MouseMove(rt::LeftButton, 0, sweepX(x0, ++k), y);
        // The repaint comes by the window's update request, at once here (see main).
        for (int spins = 0; counter.paints < k && spins < 1000; ++spins)
            QCoreApplication::processEvents();
    }
    if (counter.paints != k) {
        state.SkipWithError("the canvas was not painted once per move");
        return;
    }
    f.gamen_MouseUp(rt::LeftButton, 0, x0, y);
    state.SetLabel("painting included, offscreen backing store");
}
BENCHMARK(BM_FigureMoveRepaint)->Unit(benchmark::kMicrosecond);

// Where a move's repaint goes: the area one move of ell's top end dirties, made up three ways,
// then painted as the canvas paints (clip to the area, then paintContents). The areas are made
// here from the items' places before and after the move:
//   0 band:   each slanted line cut into 24-pixel pieces, a box around
//             each piece before and after the move, all joined into one region box by box;
//   1 bounds: the bounding rectangle of all of that, one rectangle;
//   2 merged: a line cut into pieces of about 96 pixels, one box around each piece before and
//             after together; the labels and the picture one box each for before and after.
// Only the area's making and the painting are timed, not the move.
struct Places {
    double x1, y1, x2, y2;
    QRectF rects[4];  // the picture of ell and the labels A, B, C
};

Places placesOf(const Form1& f)
{
    const rt::LineItem* l = f.Line1[3];
    return {l->X1(),
            l->Y1(),
            l->X2(),
            l->Y2(),
            {f.Image1[0]->rect(), f.Label2[0]->rect(), f.Label2[1]->rect(), f.Label2[2]->rect()}};
}

QRect pixels(const QRectF& r)
{
    return (r & QRectF(0, 0, rt::Canvas::kWidth, rt::Canvas::kHeight)).toAlignedRect();
}

void bandBoxes(std::vector<QRect>& out, const Places& a, double step, double m)
{
    const double dx = a.x2 - a.x1, dy = a.y2 - a.y1;
    const int pieces = std::clamp(int(std::max(std::abs(dx), std::abs(dy)) / step), 1, 32);
    for (int i = 0; i < pieces; ++i) {
        const double t0 = double(i) / pieces, t1 = double(i + 1) / pieces;
        const QPointF p(a.x1 + dx * t0, a.y1 + dy * t0), q(a.x1 + dx * t1, a.y1 + dy * t1);
        out.push_back(pixels(QRectF(p, q).normalized().adjusted(-m, -m, m, m)));
    }
}

void BM_MoveRepaintArea(benchmark::State& state)
{
    const int mode = int(state.range(0));
    Form1 f;
    grabEllTop(f);
    const float x0 = float(f.st.ellTopX), y = float(f.st.ellTopY);
    if (!ellTurns(state, f, x0)) return;
    QImage target(QSize(rt::Canvas::kWidth, rt::Canvas::kHeight), QImage::Format_RGB32);
    const double m = f.Line1[3]->width() / 2.0 + 1.5;
    std::vector<QRect> boxes;
    long k = 0, rects = 0;
    for (auto _ : state) {
        const Places before = placesOf(f);
        f.gamen_MouseMove(rt::LeftButton, 0, sweepX(x0, ++k), y);
        deliverPosted(f);
        const Places after = placesOf(f);

        const auto t0 = std::chrono::steady_clock::now();
        boxes.clear();
        if (mode == 2) {
            std::vector<QRect> b, a;
            bandBoxes(b, before, 96, m);
            bandBoxes(a, after, 96, m);
            for (size_t i = 0; i < b.size() && i < a.size(); ++i) boxes.push_back(b[i] | a[i]);
        } else {
            bandBoxes(boxes, before, 24, m);
            bandBoxes(boxes, after, 24, m);
        }
        for (int i = 0; i < 4; ++i) {
            if (before.rects[i] == after.rects[i]) continue;
            boxes.push_back(pixels(before.rects[i]));
            boxes.push_back(pixels(after.rects[i]));
        }
        QPainter p(&target);
        if (mode == 1) {
            QRect all;
            for (const QRect& r : boxes) all |= r;
            p.setClipRect(all);
            f.gamen->paintContents(p, all, rt::PaintTarget{});
            rects += 1;
        } else {
            QRegion region;
            for (const QRect& r : boxes) region += r;
            p.setClipRegion(region);
            f.gamen->paintContents(p, region, rt::PaintTarget{});
            rects += region.rectCount();
        }
        p.end();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    f.gamen_MouseUp(rt::LeftButton, 0, x0, y);
    static const char* names[3] = {"band", "bounding rect", "merged band"};
    state.SetLabel(std::string(names[mode]) + ", " + std::to_string(rects / std::max(k, 1L)) +
                   " rectangles painted");
}
BENCHMARK(BM_MoveRepaintArea)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Two pieces of a move's repaint, each done the canvas's way (0) and a cheaper way (1):
//   label: 0 the label item paints itself (box and text, laid out each time);
//          1 the same label drawn from an image of it made once, as a cache would.
//   line:  0 ell paints itself whole under a clip to a 40-pixel box on it;
//          1 only the piece of ell inside that box (widened by the pen) is stroked.
void BM_LabelPaint(benchmark::State& state)
{
    Form1 f;
    const rt::LabelItem* label = f.Label2[0];
    QImage target(QSize(rt::Canvas::kWidth, rt::Canvas::kHeight), QImage::Format_RGB32);
    QImage cached(label->rect().size().toSize(), QImage::Format_RGB32);
    {
        QPainter p(&cached);
        p.translate(-label->rect().topLeft());
        label->paint(p, rt::PaintTarget{});
    }
    for (auto _ : state) {
        QPainter p(&target);
        if (state.range(0) == 0) {
            p.save();
            label->paint(p, rt::PaintTarget{});
            p.restore();
        } else {
            p.drawImage(label->rect().topLeft(), cached);
        }
    }
    state.SetLabel(state.range(0) == 0 ? "drawText each time" : "cached image");
}
BENCHMARK(BM_LabelPaint)->Arg(0)->Arg(1);

void BM_LinePaint(benchmark::State& state)
{
    Form1 f;
    const rt::LineItem* ell = f.Line1[3];
    QImage target(QSize(rt::Canvas::kWidth, rt::Canvas::kHeight), QImage::Format_RGB32);
    // A 40-pixel box around the middle of ell, as one piece of a small repaint.
    const QPointF mid((ell->X1() + ell->X2()) / 2, (ell->Y1() + ell->Y2()) / 2);
    const QRectF box(mid - QPointF(20, 20), QSizeF(40, 40));
    const double m = ell->width() + 2.0;
    // The part of ell inside the widened box, by its parameter along the line.
    const QLineF whole(ell->X1(), ell->Y1(), ell->X2(), ell->Y2());
    const double t0 = (box.top() - m - whole.y1()) / (whole.y2() - whole.y1());
    const double t1 = (box.bottom() + m - whole.y1()) / (whole.y2() - whole.y1());
    const QLineF piece(whole.pointAt(std::max(0.0, t0)), whole.pointAt(std::min(1.0, t1)));
    for (auto _ : state) {
        QPainter p(&target);
        p.setClipRect(box);
        if (state.range(0) == 0) {
            p.save();
            ell->paint(p, rt::PaintTarget{});
            p.restore();
        } else {
            p.setRenderHint(QPainter::Antialiasing, true);
            QPen pen(ell->color(), ell->width());
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(piece);
        }
    }
    state.SetLabel(state.range(0) == 0 ? "whole line under the clip" : "only the piece in the box");
}
BENCHMARK(BM_LinePaint)->Arg(0)->Arg(1);

// What one queued call costs by itself (posting an event, which wakes the event loop with a
// write to its wake-up descriptor, and its delivery): the price of asking for a repaint by a
// posted call of our own, which the canvas avoids by handing its area over at the window's
// own update request.
void BM_QueuedCall(benchmark::State& state)
{
    QObject target;
    long calls = 0;
    for (auto _ : state) {
        QMetaObject::invokeMethod(
            &target, [&calls] { ++calls; }, Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents();
    }
    if (calls != long(state.iterations())) state.SkipWithError("queued calls went missing");
}
BENCHMARK(BM_QueuedCall);

// The handler with the canvas's repaint request left pending: after the first move the canvas
// asks for nothing more and only widens its dirty rectangle.
void BM_FigureMoveWithoutPost(benchmark::State& state)
{
    Form1 f;
    grabEllTop(f);
    const float x0 = float(f.st.ellTopX), y = float(f.st.ellTopY);
    if (!ellTurns(state, f, x0)) return;
    long k = 0;
    for (auto _ : state) f.gamen_MouseMove(rt::LeftButton, 0, sweepX(x0, ++k), y);
    deliverPosted(f);
    f.gamen_MouseUp(rt::LeftButton, 0, x0, y);
}
BENCHMARK(BM_FigureMoveWithoutPost);

// One segment of a freehand stroke: a circle of radius 120 walked in steps of about 3 pixels,
// painted on the raster in the pen's width, with its update region.
void BM_PenSegment(benchmark::State& state)
{
    Form1 f;
    const int width = int(state.range(0));
    f.gamen->raster().setDrawWidth(width);
    const QColor red(255, 0, 0);
    const double cx = 401, cy = 313, r = 120, step = 3.0 / r;
    long k = 0;
    for (auto _ : state) {
        const double a0 = step * double(k), a1 = step * double(++k);
        f.gamen->raster().paintSegment(cx + r * std::cos(a0), cy + r * std::sin(a0),
                                       cx + r * std::cos(a1), cy + r * std::sin(a1), red);
        deliverPosted(f);
    }
    state.SetLabel("dpr " + std::to_string(rasterDpr(f)).substr(0, 3));
}
BENCHMARK(BM_PenSegment)->Arg(3)->Arg(6)->Arg(25);

// Everything on: the grid, five straight lines, strokes on the raster, the whole figure with
// both continuations and the slid copy of ell, the six point labels, the name label and the
// eraser circle.
void everythingOn(Form1& f)
{
    tools::gridToggle(f.toolView());
    const double ends[5][4] = {{20, 600, 780, 30},
                               {30, 40, 770, 590},
                               {400, 10, 420, 615},
                               {10, 300, 790, 330},
                               {100, 580, 700, 60}};
    const int colours[5] = {12, 10, 9, 0, 12};
    for (int i = 0; i < 5; ++i) {
        f.Line4[i]->setEnds(ends[i][0], ends[i][1], ends[i][2], ends[i][3]);
        f.Line4[i]->setColorIndex(colours[i]);
    }
    const QColor pens[3] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    for (int s = 0; s < 12; ++s) {
        f.gamen->raster().setDrawWidth(s % 2 ? 6 : 3);
        const double cx = 80 + 60 * s, cy = 100 + 35 * s;
        for (int k = 0; k < 80; ++k) {
            const double a0 = 0.08 * k, a1 = 0.08 * (k + 1);
            f.gamen->raster().paintSegment(cx + 50 * std::cos(a0), cy + 40 * std::sin(2 * a0),
                                           cx + 50 * std::cos(a1), cy + 40 * std::sin(2 * a1),
                                           pens[s % 3]);
        }
    }
    f.gamen->raster().setDrawWidth(3);
    // Both continuations shown, the copy of ell drawn beside ell.
    f.Line2[1]->setVisible(true);
    f.Line2[2]->setVisible(true);
    f.Line2[0]->setEnds(f.st.copyTopX + 120, f.st.copyTopY, f.st.copyBottomX + 120,
                        f.st.copyBottomY);
    f.Label5->setCaption(QStringLiteral("山田 花子"));
    f.Shape1->setLeft(600);
    f.Shape1->setTop(450);
    f.Shape1->setWidth(25);
    f.Shape1->setHeight(25);
    f.Shape1->setVisible(true);
    deliverPosted(f);
}

// The whole drawing area at the pixel ratio, in the format of the window's backing store on a
// 24-bit X screen.
QImage canvasTarget(qreal dpr)
{
    QImage target(
        QSize(int(std::ceil(rt::Canvas::kWidth * dpr)), int(std::ceil(rt::Canvas::kHeight * dpr))),
        QImage::Format_RGB32);
    target.setDevicePixelRatio(dpr);
    return target;
}

void paintWholeCanvas(const Form1& f, QImage& target, qreal dpr)
{
    const QRect all(0, 0, rt::Canvas::kWidth, rt::Canvas::kHeight);
    QPainter p(&target);
    p.setClipRect(all);
    f.gamen->paintContents(p, all, {rt::PaintTarget::Screen, dpr});
}

void BM_FullPaint(benchmark::State& state)
{
    Form1 f;
    everythingOn(f);
    const qreal dpr = rasterDpr(f);
    QImage target = canvasTarget(dpr);
    for (auto _ : state) {
        paintWholeCanvas(f, target, dpr);
        benchmark::DoNotOptimize(target.constBits());
    }
    if (const char* path = std::getenv("TRELVANE_BENCH_SAVE_PAINT")) {
        const QString file = QString::fromLocal8Bit(path).arg(dpr);
        if (!target.save(file)) std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
    }
    state.SetLabel("dpr " + std::to_string(dpr).substr(0, 3));
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMicrosecond);

// The frame of the grid's switch (Arg 1: each iteration turns the grid on or off and paints
// the whole canvas, as the switch repaints it) beside the initial screen's whole canvas with no
// grid (Arg 0), at the screen's pixel ratio.
void BM_GridSwitch(benchmark::State& state)
{
    Form1 f;
    deliverPosted(f);
    const qreal dpr = rasterDpr(f);
    QImage target = canvasTarget(dpr);
    for (auto _ : state) {
        if (state.range(0) == 1) tools::gridToggle(f.toolView());
        deliverPosted(f);
        paintWholeCanvas(f, target, dpr);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel("dpr " + std::to_string(dpr).substr(0, 3));
}
BENCHMARK(BM_GridSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A window's update request waits 5 ms by default; the repaint benchmark wants it at once.
    setenv("QT_QPA_UPDATE_IDLE_TIME", "0", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
