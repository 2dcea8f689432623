// SPDX-License-Identifier: GPL-3.0-or-later
// The raster on its own, with no window: its pixels, the record of what was painted, the
// background picture, and the snapshots a history keeps.
#include <QTest>
#include <optional>
#include <vector>

#include "runtime/ui/raster.h"

namespace {

const QSize kSize(802, 626);

// n short segments along a row, each its own.
void paintRow(rt::Raster& r, size_t n, double y, const QColor& c = Qt::red)
{
    for (size_t i = 0; i < n; ++i) {
        const double x = 10 + double(i % 700);
        r.paintSegment(x, y, x + 1, y, 3, c);
    }
}

}  // namespace

class TestRaster : public QObject {
    Q_OBJECT
private slots:
    // Whoever shows the raster hears of every change to its pixels, and of nothing else: a
    // segment's own area, the whole raster for a clear; a segment that paints nothing, a
    // background taken or put back, the state it shows put back changes no pixel.
    void changesAreReported_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QRectF>("reported");  // empty: nothing reported
        const QRectF all(0, 0, 802, 626);
        QTest::newRow("segment") << QStringLiteral("s") << QRectF(94.5, 94.5, 211, 11);
        QTest::newRow("segment off the raster") << QStringLiteral("o") << QRectF();
        QTest::newRow("clear") << QStringLiteral("c") << all;
        QTest::newRow("restore of the same") << QStringLiteral("r") << QRectF();
        QTest::newRow("to background") << QStringLiteral("b") << QRectF();
        QTest::newRow("background back") << QStringLiteral("k") << QRectF();
    }
    void changesAreReported()
    {
        QFETCH(QString, step);
        QFETCH(QRectF, reported);
        rt::Raster r(kSize);
        r.setDrawWidth(8);
        r.paintSegment(400, 400, 500, 400, Qt::blue);
        const rt::Raster::State state = r.snapshot();
        const rt::Raster::Background background = r.backgroundState();
        QList<QRectF> heard;
        r.setChangeHook([&](const QRectF& area) { heard << area; });
        if (step == u"s") QCOMPARE(r.paintSegment(100, 100, 300, 100, Qt::red), reported);
        if (step == u"o") r.paintSegment(-100, 10, -50, 10, Qt::red);
        if (step == u"c") r.clear();
        if (step == u"r") r.restore(state);
        if (step == u"b") r.toBackground();
        if (step == u"k") r.restoreBackground(background);
        QCOMPARE(heard, reported.isEmpty() ? QList<QRectF>() : QList<QRectF>{reported});
    }

    // A segment is painted where it lies, in the width given, and recorded as it was cut at
    // the raster's widened edge; one that lies wholly outside or is not finite paints and
    // records nothing.
    void segmentsArePaintedAndRecorded()
    {
        rt::Raster r(kSize);
        QVERIFY(r.white());
        const QRectF area = r.paintSegment(-50, 100, 300, 100, 6, QColor(0, 255, 0));
        QVERIFY(!r.white());
        QCOMPARE(r.image().size(), kSize);
        QCOMPARE(r.image().pixel(150, 100), qRgb(0, 255, 0));
        QCOMPARE(r.image().pixel(150, 97), qRgb(0, 255, 0));
        QCOMPARE(r.image().pixel(150, 95), qRgb(255, 255, 255));
        QCOMPARE(r.image().pixel(310, 100), qRgb(255, 255, 255));
        QVERIFY(area.contains(QPointF(0, 97)) && area.contains(QPointF(303, 103)));
        QVERIFY(!area.contains(QPointF(-20, 100)));  // cut at the edge widened by the width
        QVERIFY(r.paintSegment(-100, 10, -50, 10, 6, Qt::red).isEmpty());
        QVERIFY(r.paintSegment(std::nan(""), 10, 50, 10, 6, Qt::red).isEmpty());
        const auto all = r.strokes();
        QVERIFY(all.has_value());
        QCOMPARE(all->size(), size_t(1));
        QCOMPARE(all->front().x1, -6.f);
        QCOMPARE(all->front().width, 6.f);
        QCOMPARE(all->front().color, qRgba(0, 255, 0, 255));
    }

    // The record holds up to its bound, counting the background picture's own segments, and
    // is dropped as a whole by the one segment past it; a clear then keeps what the background
    // had.
    void recordBound_data()
    {
        QTest::addColumn<size_t>("inBackground");
        QTest::addColumn<size_t>("after");
        QTest::addColumn<bool>("kept");
        const size_t max = rt::Raster::kMaxStrokes;
        QTest::newRow("exactly the bound") << size_t(0) << max << true;
        QTest::newRow("one past the bound") << size_t(0) << max + 1 << false;
        QTest::newRow("the bound, partly in the background") << max / 2 << max - max / 2 << true;
        QTest::newRow("one past, partly in the background")
            << max / 2 << max - max / 2 + 1 << false;
    }
    void recordBound()
    {
        QFETCH(size_t, inBackground);
        QFETCH(size_t, after);
        QFETCH(bool, kept);
        rt::Raster r(kSize);
        paintRow(r, inBackground, 100);
        r.toBackground();
        paintRow(r, after, 200, Qt::blue);
        QCOMPARE(r.strokes().has_value(), kept);
        QCOMPARE(r.strokeCount(), kept ? inBackground + after : size_t(0));
        if (kept) QCOMPARE(r.strokes()->size(), inBackground + after);
        QCOMPARE(r.image().pixel(15, 200), qRgb(0, 0, 255));  // the pixels stay either way
        r.clear();
        QCOMPARE(r.strokeCount(), inBackground);
        QCOMPARE(r.image().pixel(15, 200), qRgb(255, 255, 255));
    }

    // A clear goes back to white, or to the background picture once there is one, and the
    // background as it was can be put back.
    void clearAndBackground()
    {
        rt::Raster r(kSize);
        QVERIFY(!r.hasBackground());
        r.toBackground();  // a white picture, from a raster never drawn on
        QVERIFY(r.hasBackground() && r.background()->pixel(5, 5) == qRgb(255, 255, 255));
        const rt::Raster::Background white = r.backgroundState();
        r.paintSegment(100, 100, 200, 100, 4, Qt::red);
        r.toBackground();
        r.paintSegment(100, 300, 200, 300, 4, Qt::blue);
        r.clear();
        QVERIFY(!r.white());
        QCOMPARE(r.image().pixel(150, 100), qRgb(255, 0, 0));
        QCOMPARE(r.image().pixel(150, 300), qRgb(255, 255, 255));
        QCOMPARE(r.strokeCount(), size_t(1));
        r.restoreBackground(white);
        QCOMPARE(r.image().pixel(150, 100), qRgb(255, 0, 0));  // the raster itself stays
        r.clear();
        QVERIFY(r.white());
        QCOMPARE(r.image().pixel(150, 100), qRgb(255, 255, 255));
        QCOMPARE(r.strokeCount(), size_t(0));
    }

    // A snapshot shares the pixels and the record: two snapshots with nothing painted between
    // hold the same image and the same pieces of the record; painting after one leaves it as
    // it was, and restoring it brings back pixels, record and background.
    void snapshotsShareAndRestore()
    {
        rt::Raster r(kSize, 2);
        paintRow(r, 500, 100);
        r.toBackground();
        paintRow(r, 300, 200, Qt::blue);
        const rt::Raster::State a = r.snapshot();
        const rt::Raster::State b = r.snapshot();
        QCOMPARE(a.image.cacheKey(), r.image().cacheKey());
        QCOMPARE(b.image.cacheKey(), a.image.cacheKey());
        QCOMPARE(a.pieces.size(), b.pieces.size());
        for (size_t i = 0; i < a.pieces.size(); ++i) QCOMPARE(a.pieces[i].get(), b.pieces[i].get());
        QCOMPARE(a.count, size_t(800));
        const size_t image = size_t(a.image.sizeInBytes());
        // The raster's and the background's pixels, and both records.
        const size_t stroke = sizeof(rt::Raster::Stroke);
        QVERIFY(rt::Raster::byteCost(a) >= 2 * image + 1300 * stroke);
        QVERIFY(rt::Raster::byteCost(a) < 2 * image + 1300 * stroke + 1024);

        // The two share one list of the pieces; the next piece goes to a list of its own.
        QCOMPARE(a.pieces.block(), b.pieces.block());
        const size_t piecesBefore = a.pieces.size();
        r.paintSegment(100, 400, 300, 400, 6, Qt::green);
        const rt::Raster::State c = r.snapshot();
        QCOMPARE(c.pieces.size(), piecesBefore + 1);
        QCOMPARE(a.pieces.size(), piecesBefore);
        QCOMPARE(b.pieces.size(), piecesBefore);
        QVERIFY(c.pieces.block() != a.pieces.block());
        QCOMPARE(c.pieces[piecesBefore]->back().color, QColor(Qt::green).rgba());
        r.clear();
        r.restoreBackground({});
        QCOMPARE(a.image.pixel(400, 800), qRgb(255, 255, 255));  // the snapshot kept its pixels
        QCOMPARE(a.image.pixel(30, 400), qRgb(0, 0, 255));

        r.restore(a);
        QCOMPARE(r.image(), a.image);
        QCOMPARE(r.image().pixel(30, 400), qRgb(0, 0, 255));
        QCOMPARE(r.strokeCount(), size_t(800));
        const auto all = r.strokes();
        QVERIFY(all.has_value());
        QCOMPARE(all->back().color, QColor(Qt::blue).rgba());
        QVERIFY(r.hasBackground());
        r.clear();  // back to the background picture the snapshot had
        QCOMPARE(r.strokeCount(), size_t(500));
        QCOMPARE(r.image().pixel(30, 200), qRgb(255, 0, 0));
        QCOMPARE(r.image().pixel(30, 400), qRgb(255, 255, 255));
    }

    // The pixels a snapshot shares, copied ahead for the pen: the next segment draws on the
    // copy when it is of the pixels as they stand, and never brings back pixels a change in
    // between (a segment, a clear, a restore, another ratio) replaced. A raster that copies
    // nothing ahead, given the same changes, is the reference; the snapshot keeps its pixels.
    void drawingOnTheCopyMadeAhead_data()
    {
        QTest::addColumn<QString>("between");
        QTest::newRow("nothing") << QString();
        QTest::newRow("a segment") << QStringLiteral("segment");
        QTest::newRow("a clear") << QStringLiteral("clear");
        QTest::newRow("a restore") << QStringLiteral("restore");
        QTest::newRow("another ratio") << QStringLiteral("dpr");
        QTest::newRow("asked twice") << QStringLiteral("again");
    }
    void drawingOnTheCopyMadeAhead()
    {
        QFETCH(QString, between);
        rt::Raster ahead(kSize, 2), plain(kSize, 2);
        std::vector<rt::Raster::State> earlier, kept;
        for (rt::Raster* r : {&ahead, &plain}) {
            paintRow(*r, 200, 100);
            r->toBackground();
            paintRow(*r, 100, 300, Qt::blue);
            earlier.push_back(r->snapshot());
            r->paintSegment(50, 50, 60, 60, 4, Qt::green);
            kept.push_back(r->snapshot());
        }
        const QImage keptPixels = kept[0].image.copy();
        ahead.prepareToDraw();
        for (rt::Raster* r : {&ahead, &plain}) {
            if (between == u"segment") r->paintSegment(500, 500, 600, 520, 4, Qt::green);
            if (between == u"clear") r->clear();
            if (between == u"restore") r->restore(earlier[r == &ahead ? 0 : 1]);
            if (between == u"dpr") r->setDpr(1);
        }
        if (between == u"again") ahead.prepareToDraw();
        for (rt::Raster* r : {&ahead, &plain}) r->paintSegment(10, 500, 700, 500, 6, Qt::red);
        QCOMPARE(ahead.image(), plain.image());
        QCOMPARE(ahead.image().devicePixelRatio(), plain.image().devicePixelRatio());
        QCOMPARE(ahead.strokeCount(), plain.strokeCount());
        QCOMPARE(kept[0].image, keptPixels);
        QVERIFY(ahead.image() != keptPixels);
        // Asked with nothing shared, it copies nothing and changes nothing.
        ahead.prepareToDraw();
        ahead.paintSegment(20, 20, 30, 30, 2, Qt::red);
        plain.paintSegment(20, 20, 30, 30, 2, Qt::red);
        QCOMPARE(ahead.image(), plain.image());
    }

    // A state put back is reported where its pixels may differ from the raster's, and only
    // there when both records are whole over one background: an undo of a stroke repaints the
    // stroke's area, not the canvas.
    void restoreReportsWhatDiffers_data()
    {
        QTest::addColumn<QString>("steps");  // before the restore; see below
        QTest::addColumn<bool>("whole");     // the whole raster reported
        // a/b: a stroke; s: the state to put back is taken; k: another state taken, which
        // u puts back (an undo before a redo); c: clear; g: to background;
        // d: another pixel ratio, e: back to the first; m: many segments
        QTest::newRow("a stroke undone") << QStringLiteral("a s b") << false;
        QTest::newRow("a stroke redone") << QStringLiteral("a k b s u") << false;
        QTest::newRow("back to white") << QStringLiteral("s a b") << false;
        QTest::newRow("over a clear") << QStringLiteral("a s c b") << false;
        QTest::newRow("both over one background") << QStringLiteral("a g b s a") << false;
        QTest::newRow("over another background") << QStringLiteral("a s g b") << true;
        QTest::newRow("another pixel ratio") << QStringLiteral("a s d b") << true;
        QTest::newRow("to another pixel ratio and back") << QStringLiteral("a s d e") << true;
        QTest::newRow("too many segments") << QStringLiteral("a s m") << true;
    }
    void restoreReportsWhatDiffers()
    {
        QFETCH(QString, steps);
        QFETCH(bool, whole);
        rt::Raster r(kSize);
        std::optional<rt::Raster::State> state, kept;
        for (const QString& step : steps.split(u' ')) {
            if (step == u"a") r.paintSegment(100, 100, 300, 140, 6, Qt::red);
            if (step == u"b") r.paintSegment(500, 400, 520, 300, 9, Qt::blue);
            if (step == u"s") state = r.snapshot();
            if (step == u"k") kept = r.snapshot();
            if (step == u"u") r.restore(*kept);
            if (step == u"c") r.clear();
            if (step == u"g") r.toBackground();
            if (step == u"d") r.setDpr(2);
            if (step == u"e") r.setDpr(1);
            if (step == u"m") paintRow(r, 5000, 200);
        }
        QVERIFY(state);
        const QImage before = r.image().copy();
        QRegion heard;
        bool all = false;
        r.setChangeHook([&](const QRectF& area) {
            all |= area == QRectF(QPointF(0, 0), QSizeF(kSize));
            heard += rt::deviceRect(area, before.devicePixelRatio()).toAlignedRect();
        });
        r.restore(*state);
        QCOMPARE(all, whole);
        const QImage& after = r.image();
        if (after.size() != before.size()) return;
        int outside = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y) && !heard.contains(QPoint(x, y)))
                    ++outside;
        QCOMPARE(outside, 0);
    }

    // Another pixel ratio keeps what is drawn, at the new size.
    void pixelRatioChange()
    {
        rt::Raster r(kSize);
        r.paintSegment(100, 100, 300, 100, 6, Qt::red);
        r.setDpr(2);
        QCOMPARE(r.image().size(), kSize * 2);
        QCOMPARE(r.image().devicePixelRatio(), 2.0);
        QCOMPARE(r.image().pixel(400, 200), qRgb(255, 0, 0));
        QCOMPARE(r.image().pixel(400, 250), qRgb(255, 255, 255));
    }
};

QTEST_GUILESS_MAIN(TestRaster)
#include "test_raster.moc"
