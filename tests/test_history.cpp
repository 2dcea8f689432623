// SPDX-License-Identifier: GPL-3.0-or-later
// The bounded undo list on its own: what undo and redo hand back, what a new step clears, and
// the two bounds, the number of steps and the bytes, with the oldest dropped first.
#include <QTest>
#include <algorithm>
#include <memory>

#include "app/history.h"

namespace {

// A state that holds a block of bytes, shared with the states it was copied from, as the
// window's states share their raster.
struct Block {
    int step = 0;
    std::shared_ptr<const std::vector<char>> data;
};

size_t measure(const std::vector<const Block*>& all)
{
    std::vector<const void*> seen;
    size_t bytes = 0;
    for (const Block* b : all) {
        bytes += sizeof(Block);
        if (!b->data) continue;
        if (std::find(seen.begin(), seen.end(), b->data.get()) != seen.end()) continue;
        seen.push_back(b->data.get());
        bytes += b->data->size();
    }
    return bytes;
}

Block block(int step, size_t bytes = 0)
{
    return {step, bytes ? std::make_shared<const std::vector<char>>(bytes) : nullptr};
}

}  // namespace

class TestHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void undoRedoWalk()
    {
        // States 0 -> 1 -> 2 -> 3 by three steps; each record gets the state before its step.
        History<Block> h(measure);
        QVERIFY(!h.undo(block(0)));
        for (int i = 0; i < 3; ++i) h.record(block(i));
        int current = 3;
        for (int expected : {2, 1, 0}) {
            auto back = h.undo(block(current));
            QVERIFY(back);
            QCOMPARE(back->step, expected);
            current = back->step;
        }
        QVERIFY(!h.undo(block(current)));
        for (int expected : {1, 2, 3}) {
            auto forward = h.redo(block(current));
            QVERIFY(forward);
            QCOMPARE(forward->step, expected);
            current = forward->step;
        }
        QVERIFY(!h.redo(block(current)));
        QCOMPARE(h.undoSteps(), size_t(3));
    }

    void newStepClearsRedo()
    {
        History<Block> h(measure);
        h.record(block(0));
        h.record(block(1));
        auto back = h.undo(block(2));
        QCOMPARE(back->step, 1);
        QVERIFY(h.canRedo());
        h.record(block(1));  // another step from state 1
        QVERIFY(!h.canRedo());
        QVERIFY(!h.redo(block(5)));
        QCOMPARE(h.undo(block(5))->step, 1);
        QCOMPARE(h.undo(block(1))->step, 0);
    }

    void oldestStepsDropped_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<size_t>("blockBytes");
        QTest::addColumn<int>("kept");
        // 100 steps at most; 64 MB at most, with 3 MB a state that is 21 states.
        QTest::newRow("count: 99 kept") << 99 << size_t(0) << 99;
        QTest::newRow("count: 100 kept") << 100 << size_t(0) << 100;
        QTest::newRow("count: 101, first dropped") << 101 << size_t(0) << 100;
        QTest::newRow("count: 250") << 250 << size_t(0) << 100;
        QTest::newRow("bytes: 3 MB states") << 40 << size_t(3) << 21;
        QTest::newRow("bytes: one over the budget alone") << 3 << size_t(65) << 1;
    }
    void oldestStepsDropped()
    {
        QFETCH(int, steps);
        QFETCH(size_t, blockBytes);
        QFETCH(int, kept);
        History<Block> h(measure);
        for (int i = 0; i < steps; ++i) h.record(block(i, blockBytes << 20));
        QCOMPARE(int(h.undoSteps()), kept);
        QVERIFY(h.bytes() <= h.maxBytes() || kept == 1);
        // The newest steps are the ones left, oldest first.
        QCOMPARE(h.oldest()->step, steps - kept);
        int current = steps;
        for (int i = 0; i < kept; ++i) current = h.undo(block(current))->step;
        QCOMPARE(current, steps - kept);
        QVERIFY(!h.canUndo());
    }

    void sharedBytesCountOnce()
    {
        // Steps that do not change the shared block (a drag, the grid) cost their own record
        // only: 200 of them over one 50 MB block stay within the budget.
        History<Block> h(measure);
        const Block big = block(0, size_t(50) << 20);
        for (int i = 0; i < 200; ++i) {
            Block b = big;
            b.step = i;
            h.record(b);
        }
        QCOMPARE(h.undoSteps(), size_t(100));
        QVERIFY(h.bytes() < (size_t(51) << 20));
    }

    void packedBeforeDropped()
    {
        // Over the budget, the oldest states are packed (here to a hundredth) before any goes:
        // 100 steps of 3 MB each are all kept, the newest as they came.
        auto pack = [](Block& b) {
            if (!b.data || b.data->size() < 1000) return false;
            b.data = std::make_shared<const std::vector<char>>(b.data->size() / 100);
            return true;
        };
        History<Block> h(measure, pack);
        for (int i = 0; i < 150; ++i) h.record(block(i, size_t(3) << 20));
        QCOMPARE(h.undoSteps(), size_t(100));
        QCOMPARE(h.oldest()->step, 50);
        QVERIFY(h.bytes() <= h.maxBytes());
        int current = 150;
        bool newestWhole = false;
        for (int i = 0; i < 100; ++i) {
            auto b = h.undo(block(current));
            if (i == 0) newestWhole = b->data->size() == (size_t(3) << 20);
            current = b->step;
        }
        QVERIFY(newestWhole);
        QCOMPARE(current, 50);
    }

    void flatOverTenThousandSteps()
    {
        // Steps, undos and redos mixed, each step with a block of its own: the bytes held never
        // pass the budget and stop growing once it is reached.
        History<Block> h(measure);
        size_t most = 0;
        size_t atThousand = 0;
        int current = 0;
        for (int i = 0; i < 10000; ++i) {
            if (i % 7 == 3) {
                if (auto b = h.undo(block(current, 1 << 20))) current = b->step;
            } else if (i % 7 == 5) {
                if (auto b = h.redo(block(current, 1 << 20))) current = b->step;
            } else {
                h.record(block(current, 1 << 20));
                current = i;
            }
            QVERIFY(h.undoSteps() + h.redoSteps() <= h.maxSteps());
            most = std::max(most, h.bytes());
            if (i == 1000) atThousand = most;
        }
        QVERIFY(most <= h.maxBytes());
        QCOMPARE(most, atThousand);
    }
};

QTEST_APPLESS_MAIN(TestHistory)
#include "test_history.moc"
