// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history's memory and stalls on the real window: history_bench [strokes]
// draws that many short, fast pen strokes (10,000 by default), then undoes the steps the
// history holds (up to 60) and redoes them, five times, the keys repeated as a held key
// repeats, then five times as fast as the events come; then switches the grid and goes to the
// initial screen. Each action is timed from its event to the X server having taken the frame
// it shows: the window's posted events, its repaint of what the action changed among them,
// then a round trip to the server, which handles requests in order. A full repaint of the
// canvas is timed too, as the floor of an action that changes all of it. The resident memory
// is read as the strokes go. The press and first segment of every fifth stroke, which comes
// 30 ms after the last (a quick hand), are timed as handled, without their small repaint:
// that segment draws on pixels the last step's state shares. Run it through bench/history.sh,
// which gives it an X screen of 3840 x 2160 at the scale factors 1 and 2.
#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <xcb/xcb.h>

#include "app/form1.h"
#include "app/snapshot_pack.h"
#include "runtime/ui/canvas.h"

namespace {

long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void mouse(Form1& f, QEvent::Type type, double x, double y, Qt::MouseButtons held)
{
    rt::Canvas* c = f.gamen;
    const QPointF local(x + rt::Canvas::kFrame, y + rt::Canvas::kFrame);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, local, c->mapToGlobal(local), button, held, Qt::NoModifier,
                  QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(c, &e);
}

struct Times {
    std::vector<double> ms;
    void add(const QElapsedTimer& t) { ms.push_back(double(t.nsecsElapsed()) / 1e6); }
    void print(const char* what)
    {
        if (ms.empty()) return;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        auto at = [&](double q) { return s[std::min(s.size() - 1, size_t(q * double(s.size())))]; };
        std::printf("%-34s n=%-6zu median %6.2f ms  p95 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n",
                    what, s.size(), at(0.5), at(0.95), at(0.99), s.back());
    }
};

// The X server has taken every request sent so far.
void roundTrip()
{
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* c = x11->connection();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
}

// The frame an action shows: the events it posted, the update request among them that paints
// and flushes what changed, and the server having taken it.
void frame()
{
    QCoreApplication::sendPostedEvents();
    roundTrip();
}

// The whole canvas painted and shown.
void fullFrame(Form1& f)
{
    f.gamen->repaint();
    roundTrip();
}

// An action timed to its frame.
template <class Action>
void timed(Times& into, Action action)
{
    QElapsedTimer t;
    t.start();
    action();
    frame();
    into.add(t);
}

// What the window does between two key repeats or two strokes: its events, then the rest of
// the interval idle, as a user's pace leaves it.
void pause(int ms)
{
    QApplication::processEvents();
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const size_t strokes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000;
    const int chain = 60;  // undos in a row, then as many redos

    Form1 f;
    f.endProgram = [] {};
    f.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    f.Command3->click();  // memo mode: the left button inks
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    const long start = residentKiB();
    std::printf("scale %.0f: raster %d x %d device pixels; resident %ld KiB at start\n",
                f.gamen->devicePixelRatioF(), int(f.gamen->raster().image().width()),
                int(f.gamen->raster().image().height()), start);

    Times floor, firstMove, release, undo, redo, fastUndo, fastRedo, grid, initial;
    // The floor: the whole canvas painted and shown, with nothing else.
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        fullFrame(f);
        floor.add(t);
    }
    long most = start;
    // Short strokes spread over the canvas, every one changing its own pixels; four moves
    // each, as a quick flick of the pen gives.
    for (size_t i = 0; i < strokes; ++i) {
        const double x = 20 + double((i * 37) % 740);
        const double y = 20 + double((i * 53) % 580);
        // Every fifth stroke after a lift of the pen as short as a quick hand makes.
        const bool lifted = i % 5 == 0;
        if (lifted) pause(30);
        QElapsedTimer first;
        first.start();
        mouse(f, QEvent::MouseButtonPress, x, y, Qt::LeftButton);
        mouse(f, QEvent::MouseMove, x + 4, y + 3, Qt::LeftButton);
        if (i >= 200 && lifted) firstMove.add(first);
        for (int k = 2; k <= 4; ++k) mouse(f, QEvent::MouseMove, x + 4 * k, y + 3 * k, Qt::LeftButton);
        QElapsedTimer t;
        t.start();
        mouse(f, QEvent::MouseButtonRelease, x + 16, y + 12, Qt::NoButton);
        frame();
        // Past the budget: once the history holds more steps than fit unpacked.
        if (i >= 200) release.add(t);
        QApplication::processEvents();
        if ((i + 1) % (strokes / 10 ? strokes / 10 : 1) == 0) {
            const long rss = residentKiB();
            most = std::max(most, rss);
            std::printf("%8zu strokes  resident %ld KiB (%+ld KiB)  history %zu steps, %zu KiB\n",
                        i + 1, rss, rss - start, f.history.undoSteps(), f.history.bytes() >> 10);
            std::fflush(stdout);
        }
    }
    pause(200);
    // Chains of undos to the history's start and redos back, rounds of them: the history
    // holds fewer steps than a chain where the canvas is crowded. Only undos and redos that
    // have a step to go to are timed.
    int undoPacked = 0, redoPacked = 0, undoReached = 0, redoReached = 0;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < chain; ++i) {
            if (!f.history.nextUndo()) break;
            ++undoReached;
            if (snapshotPacked(*f.history.nextUndo())) ++undoPacked;
            timed(undo, [&] { f.Undo(); });
            pause(33);  // a held key's repeat
        }
        for (int i = 0; i < chain; ++i) {
            if (!f.history.nextRedo()) break;
            ++redoReached;
            if (snapshotPacked(*f.history.nextRedo())) ++redoPacked;
            timed(redo, [&] { f.Redo(); });
            pause(33);
        }
    }
    // Chains faster than any key repeats: the states reached are made whole on the window's
    // thread, the worker not having reached them.
    for (int round = 0; round < 5; ++round) {
        pause(200);
        for (int i = 0; i < chain && f.history.nextUndo(); ++i) {
            timed(fastUndo, [&] { f.Undo(); });
            QApplication::processEvents();
        }
        for (int i = 0; i < chain && f.history.nextRedo(); ++i) {
            timed(fastRedo, [&] { f.Redo(); });
            QApplication::processEvents();
        }
    }
    // The grid on and off, over the strokes.
    for (int i = 0; i < 2 * chain; ++i) {
        timed(grid, [&] { f.Command4->click(); });
        pause(33);
    }
    // The initial screen, each time after a stroke in memo mode, so that there is something
    // to clear and a step to record.
    for (int i = 0; i < chain; ++i) {
        if (!f.Command3->isChecked()) f.Command3->click();
        const double x = 100 + double((i * 37) % 600), y = 100 + double((i * 53) % 400);
        mouse(f, QEvent::MouseButtonPress, x, y, Qt::LeftButton);
        mouse(f, QEvent::MouseMove, x + 30, y + 20, Qt::LeftButton);
        mouse(f, QEvent::MouseButtonRelease, x + 30, y + 20, Qt::NoButton);
        pause(33);
        timed(initial, [&] { f.Command1->click(); });
        pause(33);
    }
    // Undo and redo in turn, as fast as the events come: the budget holds through them too.
    for (int i = 0; i < 400; ++i) {
        if (i % 2) f.Redo(); else f.Undo();
        QApplication::processEvents();
    }
    pause(200);
    const long end = residentKiB();
    most = std::max(most, end);
    floor.print("whole canvas repainted (the floor)");
    firstMove.print("a stroke's press and first segment");
    release.print("release past the budget");
    undo.print("undo, a chain at key repeat");
    redo.print("redo, a chain at key repeat");
    fastUndo.print("undo, a chain as fast as it comes");
    fastRedo.print("redo, a chain as fast as it comes");
    grid.print("the grid's switch");
    initial.print("the initial screen");
    std::printf("states still packed when reached: %d of %d undos, %d of %d redos\n", undoPacked,
                undoReached, redoPacked, redoReached);
    std::printf("resident: %ld KiB at start, %ld KiB at most, %ld KiB at the end (%+ld KiB at "
                "most over the start)\n",
                start, most, end, most - start);
    return 0;
}
