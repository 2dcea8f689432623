// SPDX-License-Identifier: GPL-3.0-or-later
// The repaint scheduler on its own, with a clock and a timer of the test's: which areas wait,
// and when they are handed over.
#include <QTest>
#include <vector>

#include "runtime/ui/repaint_scheduler.h"

namespace {

constexpr qint64 kMs = 1'000'000;

// Stands in for the widget: records the repaints asked for and the timer's state.
struct Host {
    qint64 now = 1000 * kMs;
    std::vector<QRect> repaints;
    int timerMs = -1;  // running, with this delay; -1 stopped
    int timerStarts = 0;
    rt::RepaintScheduler s{QRect(0, 0, 802, 626),
                           {[this](const QRect& r) { repaints.push_back(r); },
                            [this](int ms) {
                                timerMs = ms;
                                ++timerStarts;
                            },
                            [this] { timerMs = -1; }, [this] { return now; }}};

    QRegion repainted() const
    {
        QRegion r;
        for (const QRect& q : repaints) r += q;
        return r;
    }
    // The toolkit paints what it was asked for.
    void paint()
    {
        s.updateRequested();
        s.painting();
        repaints.clear();
    }
};

}  // namespace

class TestRepaintScheduler : public QObject {
    Q_OBJECT
private slots:
    // What changes after the repaint was asked for goes into the same repaint when the toolkit
    // is about to paint; what changes while it paints is asked for as the painting begins.
    void changesJoinTheRepaintAskedFor()
    {
        Host h;
        h.s.mark(QRectF(10, 10, 20, 20));
        QCOMPARE(h.repaints.size(), size_t(1));
        h.s.mark(QRectF(400, 400, 20, 20));  // asked, not yet painted: no second request
        QCOMPARE(h.repaints.size(), size_t(1));
        QCOMPARE(h.timerMs, -1);
        h.s.updateRequested();
        QCOMPARE(h.repainted(), QRegion(10, 10, 20, 20) + QRegion(400, 400, 20, 20));
        h.repaints.clear();
        h.s.mark(QRectF(600, 100, 5, 5));
        QVERIFY(h.repaints.empty());
        h.s.painting();
        QCOMPARE(h.timerMs, -1);
        QCOMPARE(h.repainted(), QRegion(600, 100, 5, 5));
        QVERIFY(h.s.dirtyRegion().isEmpty());
    }

    // Each change after a repaint goes at once, with no timer; a pointer move with nothing
    // waiting hands over nothing.
    void eachChangeAtOnce()
    {
        Host h;
        h.s.mark(QRectF(10, 10, 5, 5));
        h.paint();
        h.s.mark(QRectF(20, 20, 5, 5));
        QCOMPARE(h.repainted(), QRegion(20, 20, 5, 5));
        QCOMPARE(h.timerMs, -1);
        h.paint();
        h.now += 100 * kMs;
        h.s.pointerMoved();
        QVERIFY(h.repaints.empty());
        QCOMPARE(h.timerMs, -1);
    }

    // Pointer moves: one that comes within the pairing gap of a move
    // that went out on its own waits for the next move, which takes it along, or for the
    // timer, or for the release; the move after a pair goes out at once again.
    void movesInPairs_data()
    {
        QTest::addColumn<QList<double>>("gapsMs");       // before each move after the first
        QTest::addColumn<QList<int>>("repaintsAfter");  // repaints asked, after each move
        QTest::newRow("250 a second: each at once") << QList<double>{4, 4, 4, 4}
                                                     << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("just at the gap: at once") << QList<double>{3, 3}
                                                   << QList<int>{1, 2, 3};
        QTest::newRow("500 a second: two by two") << QList<double>{2, 2, 2, 2, 2}
                                                   << QList<int>{1, 1, 2, 2, 3, 3};
        QTest::newRow("a burst of queued moves") << QList<double>{0.1, 0.1, 0.1, 0.1}
                                                  << QList<int>{1, 1, 2, 2, 3};
    }
    void movesInPairs()
    {
        QFETCH(QList<double>, gapsMs);
        QFETCH(QList<int>, repaintsAfter);
        Host h;
        int asked = 0;
        double x = 100;
        auto move = [&] {
            h.s.moveBegins();
            h.s.mark(QRectF(x, 100, 10, 10));  // the line's old and new place
            x += 2;
            h.s.mark(QRectF(x, 100, 10, 10));
            h.s.pointerMoved();
            asked += int(h.repaints.size());
            if (!h.repaints.empty()) h.paint();
        };
        move();
        QCOMPARE(asked, repaintsAfter[0]);
        for (int i = 0; i < gapsMs.size(); ++i) {
            h.now += qint64(gapsMs[i] * kMs);
            move();
            QCOMPARE(asked, repaintsAfter[i + 1]);
            // A held move's timer runs only while it waits.
            QCOMPARE(h.timerMs >= 0, !h.s.dirtyRegion().isEmpty());
            if (h.timerMs >= 0) QCOMPARE(h.timerMs, rt::RepaintScheduler::kPairWaitMs);
        }
    }

    // A held move goes out by the timer when no move comes, or at the release at once; shown
    // anew, nothing waits and nothing goes.
    void heldMoveEnds_data()
    {
        QTest::addColumn<int>("ending");  // 0 timer, 1 release, 2 shown anew
        QTest::newRow("by the timer") << 0;
        QTest::newRow("at the release") << 1;
        QTest::newRow("shown anew") << 2;
    }
    void heldMoveEnds()
    {
        QFETCH(int, ending);
        Host h;
        h.s.moveBegins();
        h.s.mark(QRectF(10, 10, 5, 5));
        h.s.pointerMoved();
        h.paint();
        h.now += 1 * kMs;
        h.s.moveBegins();
        h.s.mark(QRectF(12, 10, 5, 5));
        h.s.pointerMoved();
        QVERIFY(h.repaints.empty());
        QCOMPARE(h.timerMs, rt::RepaintScheduler::kPairWaitMs);
        if (ending == 0) h.s.timerFired();
        if (ending == 1) h.s.pointerReleased();
        if (ending == 2) h.s.reset();
        QCOMPARE(h.repainted(), ending == 2 ? QRegion() : QRegion(12, 10, 5, 5));
        QCOMPARE(h.timerMs, -1);
        QVERIFY(h.s.dirtyRegion().isEmpty());
        h.paint();
        // Anything else that changes then is painted at once, as ever.
        h.s.mark(QRectF(300, 300, 5, 5));
        QCOMPARE(h.repainted(), QRegion(300, 300, 5, 5));
    }

    // A held move that goes along with a repaint asked before it waits no more: its timer
    // stops, and the next change is painted at once, not after a stale pair's wait.
    void heldMovePaintedWithAnother()
    {
        Host h;
        h.s.moveBegins();
        h.s.mark(QRectF(10, 10, 5, 5));
        h.s.pointerMoved();
        QCOMPARE(h.repainted(), QRegion(10, 10, 5, 5));  // asked, not painted yet
        h.now += 1 * kMs;
        h.s.moveBegins();
        h.s.mark(QRectF(12, 10, 5, 5));
        h.s.pointerMoved();
        QCOMPARE(h.timerMs, rt::RepaintScheduler::kPairWaitMs);
        h.s.updateRequested();  // the held move joins the repaint under way
        QCOMPARE(h.repainted(), QRegion(10, 10, 5, 5) + QRegion(12, 10, 5, 5));
        h.s.painting();
        h.repaints.clear();
        QCOMPARE(h.timerMs, -1);
        QVERIFY(h.s.dirtyRegion().isEmpty());
        h.s.mark(QRectF(300, 300, 5, 5));
        QCOMPARE(h.repainted(), QRegion(300, 300, 5, 5));
        QCOMPARE(h.timerMs, -1);
    }

    // The waiting area is at most a few rectangles holding every change, overlapping ones
    // joined, the two that add the least joined when a fourth comes; changes off the area
    // are cut to it or dropped.
    void dirtyRectangles()
    {
        Host h;
        h.s.mark(QRectF(0, 0, 1, 1));  // handed over: the rest waits
        const QRect marks[] = {{10, 10, 20, 20},  {700, 20, 30, 10},  {400, 300, 5, 5},
                               {20, 590, 10, 30}, {760, 600, 40, 20}, {410, 290, 8, 8}};
        QRegion marked;
        for (const QRect& r : marks) {
            h.s.mark(QRectF(r).adjusted(0.25, 0.25, -0.25, -0.25));
            marked += r;
            QCOMPARE(h.s.dirtyRegion().intersected(marked), marked);
        }
        // A few rectangles, whatever QRegion makes of them: far less than the box around all.
        qint64 area = 0;
        for (const QRect& r : h.s.dirtyRegion()) area += qint64(r.width()) * r.height();
        QVERIFY(area < 802 * 626 / 2);

        Host g;
        g.s.mark(QRectF(0, 0, 1, 1));
        g.s.mark(QRectF(100, 100, 50, 50));
        g.s.mark(QRectF(120, 120, 50, 50));  // overlaps: one rectangle
        QCOMPARE(g.s.dirtyRegion(), QRegion(100, 100, 70, 70));
        g.s.mark(QRectF(-1e30, 500, 1e31, 10));  // far off, cut to the area
        g.s.mark(QRectF(900, 700, 10, 10));      // wholly off: dropped
        QCOMPARE(g.s.dirtyRegion(), QRegion(100, 100, 70, 70) + QRegion(0, 500, 802, 10));
    }
};

QTEST_GUILESS_MAIN(TestRepaintScheduler)
#include "test_repaint_scheduler.moc"
