// SPDX-License-Identifier: GPL-3.0-or-later
// The bounded undo list on its own: what undo and redo hand back, what a new step clears, and
// the two bounds, the number of steps and the bytes, with the oldest dropped first.
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <memory>

#include "app/form1.h"
#include "app/history.h"
#include "app/snapshot_pack.h"
#include "testutil.h"

namespace {

// A state that holds a block of bytes, shared with the states it was copied from, as the
// window's states share their raster.
struct Block {
    int step = 0;
    std::shared_ptr<const std::vector<char>> data;
    bool packed = false;  // data then holds a hundredth of what it unpacks to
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
    return {step, bytes ? std::make_shared<const std::vector<char>>(bytes) : nullptr, false};
}

bool pack(Block& b)
{
    if (b.packed || !b.data || b.data->size() < 1000) return false;
    b.data = std::make_shared<const std::vector<char>>(b.data->size() / 100);
    b.packed = true;
    return true;
}

bool unpack(Block& b)
{
    if (!b.packed) return false;
    b.data = std::make_shared<const std::vector<char>>(b.data->size() * 100);
    b.packed = false;
    return true;
}

const History<Block>::Forms kForms{[](const Block& b) { return !b.packed && b.data && b.data->size() >= 1000; },
                                   [](const Block& b) { return b.packed; },
                                   {}};

// What a worker does, all at once: every job the history names, turned and handed back.
void turnAll(History<Block>& h)
{
    for (int guard = 0; guard < 1000; ++guard) {
        auto job = h.nextJob();
        if (!job) return;
        if (job->pack)
            pack(job->state);
        else
            unpack(job->state);
        QVERIFY(h.finish(std::move(*job)));
    }
    QFAIL("the jobs never end");
}

constexpr size_t MB = size_t(1) << 20;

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
        QTest::addColumn<size_t>("heldOutside");
        QTest::addColumn<int>("kept");
        // 100 steps at most; 64 MB at most, with 3 MB a state that is 21 states.
        QTest::newRow("count: 99 kept") << 99 << size_t(0) << size_t(0) << 99;
        QTest::newRow("count: 100 kept") << 100 << size_t(0) << size_t(0) << 100;
        QTest::newRow("count: 101, first dropped") << 101 << size_t(0) << size_t(0) << 100;
        QTest::newRow("count: 250") << 250 << size_t(0) << size_t(0) << 100;
        QTest::newRow("bytes: 3 MB states") << 40 << size_t(3) << size_t(0) << 21;
        QTest::newRow("bytes: one over the budget alone") << 3 << size_t(65) << size_t(0) << 1;
        // Copies held outside the list for its states take their part of the budget: 47 MB
        // left is 15 states of 3 MB; with all of it held outside, the newest still stays.
        QTest::newRow("bytes: 17 MB held outside") << 40 << size_t(3) << size_t(17) << 15;
        QTest::newRow("bytes: all held outside") << 5 << size_t(3) << size_t(80) << 1;
    }
    void oldestStepsDropped()
    {
        QFETCH(int, steps);
        QFETCH(size_t, blockBytes);
        QFETCH(size_t, heldOutside);
        QFETCH(int, kept);
        History<Block> h(measure);
        h.setReserved([&] { return heldOutside << 20; });
        for (int i = 0; i < steps; ++i) h.record(block(i, blockBytes << 20));
        QCOMPARE(int(h.undoSteps()), kept);
        QVERIFY(h.bytes() + (heldOutside << 20) <= h.maxBytes() || kept == 1);
        // The newest steps are the ones left, oldest first.
        QCOMPARE(h.oldest()->step, steps - kept);
        int current = steps;
        for (int i = 0; i < kept; ++i) current = h.undo(block(current))->step;
        QCOMPARE(current, steps - kept);
        QVERIFY(!h.canUndo());
    }

    // States that share one block free nothing when one goes: finding how many must go takes
    // a few measures, not one for every state dropped (a hundred states: a stall of
    // milliseconds on the window's thread).
    void fewMeasuresToFindWhatGoes()
    {
        int measures = 0;
        History<Block> h([&](const std::vector<const Block*>& all) {
            ++measures;
            return measure(all);
        });
        const Block shared = block(0, 10 * MB);
        for (int i = 0; i < 90; ++i) h.record({i, shared.data, false});
        for (int i = 0; i < 5; ++i) h.record(block(90 + i, 10 * MB));
        QCOMPARE(h.oldest()->step, 0);
        measures = 0;
        h.record(block(95, 10 * MB));  // now over: the 90 states of the shared block go
        QVERIFY(h.bytes() <= h.maxBytes());
        QCOMPARE(h.oldest()->step, 90);
        QVERIFY2(measures <= 12, qPrintable(QString::number(measures)));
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
        History<Block> h(measure, kForms);
        for (int i = 0; i < 150; ++i) {
            h.record(block(i, size_t(3) << 20));
            turnAll(h);
        }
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
    // Six steps of 1 MB each, then undos (U), redos (R) and steps (S) in the order given, each
    // from a present that holds 3 MB of its own, as a stroke's pixels do (5 MB for u and r),
    // under a budget of 8 MB. After every one the budget holds, the state just left is kept, and what an undo or
    // a redo gives back is the step next to the present, never one further.
    void walksHoldTheBudget_data()
    {
        QTest::addColumn<QString>("ops");
        QTest::newRow("undo and redo in turn") << QStringLiteral("UR").repeated(20);
        QTest::newRow("a chain of undos, then of redos") << QStringLiteral("UUUUUURRRRRR");
        QTest::newRow("to the start and back, twice") << QStringLiteral("UUUUUUURRRRRRR").repeated(2);
        QTest::newRow("redo and undo with the undo side empty")
            << QStringLiteral("UUUUUUU") + QStringLiteral("RU").repeated(6);
        QTest::newRow("a large redo with the undo side empty") << QStringLiteral("UUUUUUUrUR");
        QTest::newRow("a large undo with the redo side empty") << QStringLiteral("UuRRU");
        QTest::newRow("steps between") << QStringLiteral("UUSURRSUUURRR");
    }
    void walksHoldTheBudget()
    {
        QFETCH(QString, ops);
        History<Block> h(measure, {}, History<Block>::kMaxSteps, 8 * MB);
        // The steps the present went through, and where it is among them.
        std::vector<int> timeline{0};
        size_t at = 0;
        int next = 1;
        for (int i = 0; i < 6; ++i) {
            h.record(block(timeline[at], MB));
            timeline.push_back(next++);
            ++at;
        }
        for (QChar op : ops) {
            const QString where = QStringLiteral("%1 at step %2").arg(op).arg(timeline[at]);
            const size_t present = op.isLower() ? 5 * MB : 3 * MB;
            op = op.toUpper();
            if (op == u'S') {
                h.record(block(timeline[at], 3 * MB));
                timeline.resize(at + 1);
                timeline.push_back(next++);
                ++at;
                QVERIFY2(h.canUndo(), qPrintable(where));
            } else if (op == u'U') {
                const auto back = h.undo(block(timeline[at], present));
                if (back) {
                    QVERIFY2(at > 0, qPrintable(where));
                    QCOMPARE(back->step, timeline[at - 1]);
                    --at;
                    QVERIFY2(h.canRedo(), qPrintable(where));
                }
            } else {
                const auto forward = h.redo(block(timeline[at], present));
                if (forward) {
                    QVERIFY2(at + 1 < timeline.size(), qPrintable(where));
                    QCOMPARE(forward->step, timeline[at + 1]);
                    ++at;
                    QVERIFY2(h.canUndo(), qPrintable(where));
                }
            }
            QVERIFY2(h.bytes() <= h.maxBytes() || h.undoSteps() + h.redoSteps() == 1,
                     qPrintable(where));
        }
    }

    void farthestRedoDropped()
    {
        // Undone to the very start, the last undo's present (3 MB) puts the redo side alone
        // over the budget: the farthest redo goes, and the redos left run from the nearest
        // without a gap.
        History<Block> h(measure, {}, History<Block>::kMaxSteps, 8 * MB);
        for (int i = 0; i < 6; ++i) h.record(block(i, MB));
        int current = 6;
        while (auto back = h.undo(block(current, current == 1 ? 3 * MB : MB)))
            current = back->step;
        QCOMPARE(current, 0);
        QCOMPARE(h.redoSteps(), size_t(5));
        QVERIFY(h.bytes() <= h.maxBytes());
        for (int i = 1; i <= 5; ++i) {
            auto forward = h.redo(block(current, MB));
            QVERIFY(forward);
            QCOMPARE(forward->step, i);
            current = forward->step;
        }
        QVERIFY(!h.canRedo());
    }

    // A state handed to a worker may be gone or elsewhere by the time it comes back: then the
    // history takes nothing; otherwise it takes the turned state in its place.
    void jobsFollowThePresent_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("taken");
        QTest::newRow("nothing") << QString() << true;
        QTest::newRow("a step") << QStringLiteral("S") << false;
        QTest::newRow("an undo to it") << QStringLiteral("U") << false;
        QTest::newRow("an undo and a redo") << QStringLiteral("UR") << false;
        QTest::newRow("a clear") << QStringLiteral("C") << false;
    }
    void jobsFollowThePresent()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, taken);
        History<Block> h(measure, kForms);
        for (int i = 0; i < 5; ++i) {
            h.record(block(i, 3 * MB));
            turnAll(h);
        }
        // All packed but the next undo's state.
        QVERIFY(h.oldest()->packed);
        int current = 5;
        current = h.undo(block(current, 3 * MB))->step;
        QCOMPARE(current, 4);
        // The next undo's state, packed, is wanted whole now: the first job.
        auto job = h.nextJob();
        QVERIFY(job);
        QVERIFY(!job->pack);
        QVERIFY(job->state.packed);
        QCOMPARE(job->state.step, 3);
        QVERIFY(unpack(job->state));
        for (QChar op : meanwhile) {
            if (op == u'S') h.record(block(current, 3 * MB));
            if (op == u'U') current = h.undo(block(current, 3 * MB))->step;
            if (op == u'R') current = h.redo(block(current, 3 * MB))->step;
            if (op == u'C') h.clear();
        }
        QCOMPARE(h.finish(std::move(*job)), taken);
        turnAll(h);
        QVERIFY(!h.nextJob());
        // Whatever came between, the next undo's state is whole, the others packed.
        if (h.canUndo()) {
            QVERIFY(h.undoSteps() == 1 || h.oldest()->packed);
            QVERIFY(!h.undo(block(current, MB))->packed);
        }
    }

    void snapshotBytesCountWhatStatesHold()
    {
        // States with lists of the record's pieces of their own count each list, and a packed
        // state the buffer of its packed pixels: both count, or the budget lets the memory
        // grow past it. Copies of one state share its list, which counts once.
        const auto piece = std::make_shared<const rt::Raster::Strokes>(1);
        std::vector<WindowSnapshot> states(50);
        for (WindowSnapshot& x : states) x.raster.pieces.assign(10000, piece);
        std::vector<const WindowSnapshot*> all;
        for (const WindowSnapshot& x : states) all.push_back(&x);
        QVERIFY(snapshotBytes(all) >= 50 * 10000 * sizeof(piece));
        const std::vector<WindowSnapshot> copies(50, states[0]);
        all.clear();
        for (const WindowSnapshot& x : copies) all.push_back(&x);
        QVERIFY(snapshotBytes(all) >= 10000 * sizeof(piece));
        QVERIFY(snapshotBytes(all) < 2 * 10000 * sizeof(piece));

        WindowSnapshot p;
        p.raster.image = QImage(1604, 1252, QImage::Format_ARGB32_Premultiplied);
        p.raster.image.fill(Qt::white);
        const QImage whole = p.raster.image.copy();
        QVERIFY(packSnapshot(p));
        QVERIFY(p.raster.image.isNull());
        QVERIFY(snapshotBytes({&p}) < size_t(whole.sizeInBytes() / 20));
        // States packed from one picture share its packed bytes, which count once; bytes of
        // their own count each.
        const WindowSnapshot sharing = p;
        WindowSnapshot own = p;
        own.packedPixels = QByteArray(p.packedPixels.constData(), p.packedPixels.size());
        const size_t one = snapshotBytes({&p});
        QVERIFY(snapshotBytes({&p, &sharing}) < one + size_t(p.packedPixels.size()));
        QVERIFY(snapshotBytes({&p, &own}) >= one + size_t(p.packedPixels.size()));
        QVERIFY(unpackSnapshot(p));
        QCOMPARE(p.raster.image, whole);
        QVERIFY(!unpackSnapshot(p));

        // Packed pixels that do not make the picture leave the state as it was.
        WindowSnapshot bad;
        QVERIFY(packSnapshot(bad) == false);
        bad.packedPixels = qCompress(QByteArray(100, 'x'));
        bad.packedSize = QSize(1604, 1252);
        bad.packedFormat = QImage::Format_ARGB32_Premultiplied;
        QVERIFY(!unpackSnapshot(bad));
        QVERIFY(bad.raster.image.isNull());
        QVERIFY(snapshotPacked(bad));
    }

    // A picture unpacked band by band on a pool's threads is the one packed; packed pixels
    // of which one band is damaged leave the state packed and as it was, with a pool or
    // without.
    void unpackBandsSideBySide_data()
    {
        QTest::addColumn<bool>("pool");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("alone") << false << false;
        QTest::newRow("side by side") << true << false;
        QTest::newRow("alone, a band damaged") << false << true;
        QTest::newRow("side by side, a band damaged") << true << true;
    }
    void unpackBandsSideBySide()
    {
        QFETCH(bool, pool);
        QFETCH(bool, damaged);
        WindowSnapshot s;
        s.raster.image = QImage(1604, 1252, QImage::Format_ARGB32_Premultiplied);
        // Every band different from the others, so that a band put in another's rows shows.
        for (int y = 0; y < s.raster.image.height(); ++y)
            for (int x = 0; x < s.raster.image.width(); x += 7)
                s.raster.image.setPixel(x, y, qRgb(y % 256, (x + y / 3) % 256, (y / 256) * 40));
        s.raster.image.setDevicePixelRatio(2);
        const QImage whole = s.raster.image.copy();
        QVERIFY(packSnapshot(s));
        if (damaged) {
            // Into the last band's compressed stream, past its header.
            s.packedPixels[s.packedPixels.size() - 40] ^= char(0x5a);
            s.packedPixels[s.packedPixels.size() - 41] ^= char(0x33);
        }
        const QByteArray packed = s.packedPixels;
        QThreadPool threads;
        QCOMPARE(unpackSnapshot(s, pool ? &threads : nullptr), !damaged);
        if (damaged) {
            QVERIFY(s.raster.image.isNull());
            QCOMPARE(s.packedPixels, packed);
        } else {
            QCOMPARE(s.raster.image, whole);
            QCOMPARE(s.raster.image.devicePixelRatio(), 2.0);
            QVERIFY(!snapshotPacked(s));
        }
    }

    // The window's own history packs on its worker while strokes and undos go on; every state
    // an undo or a redo reaches is the one left, pixel for pixel.
    void windowPacksOffItsThread()
    {
        Form1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.Command3->click();  // memo: the left button inks
        // The raster's copy made ahead and a state being made whole are the budget's too.
        const size_t rasterBytes = f.gamen->raster().pixelBytes();
        QCOMPARE(rasterBytes, size_t(f.gamen->raster().image().sizeInBytes()));
        QCOMPARE(f.history.budget(), f.history.maxBytes() - 2 * rasterBytes);
        std::vector<QImage> seen{f.gamen->raster().image()};
        auto stroke = [&](int i) {
            testutil::drag(f, 30 + 50 * i, 40 + 20 * i, 90 + 40 * i, 300 - 10 * i, 4);
            seen.push_back(f.gamen->raster().image());
        };
        // Steps and undos come while the worker packs: no wait between them.
        for (int i = 0; i < 12; ++i) stroke(i);
        size_t at = seen.size() - 1;
        for (int i = 0; i < 3; ++i) {
            f.Undo();
            QCOMPARE(f.gamen->raster().image(), seen[--at]);
        }
        QTRY_VERIFY(f.history.idle());
        QVERIFY(snapshotPacked(*f.history.oldest()));
        // Each next state is made whole ahead: undo and redo take it as it is.
        while (f.history.canUndo()) {
            f.Undo();
            QCOMPARE(f.gamen->raster().image(), seen[--at]);
            QTRY_VERIFY(f.history.idle());
            if (f.history.canUndo()) QVERIFY(!snapshotPacked(*f.history.nextUndo()));
        }
        QCOMPARE(at, size_t(0));
        while (f.history.canRedo()) {
            f.Redo();
            QCOMPARE(f.gamen->raster().image(), seen[++at]);
        }
        QCOMPARE(at, seen.size() - 1);
        // The window closes with a job under way: the worker ends first.
        stroke(12);
        f.Undo();
    }
};

QTEST_MAIN(TestHistory)
#include "test_history.moc"
