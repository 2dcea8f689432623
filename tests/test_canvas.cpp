// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas's own machinery: partial repaints, dirty areas, far-off items.
#include <QElapsedTimer>
#include <QPainter>

#include "tools/tools.h"
#include "tools_testutil.h"

namespace {

// Records the canvas's paint events.
struct PaintSpy : QObject {
    int paints = 0;
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }
};

QImage paintAll(Form1& f, qreal dpr)
{
    QImage img(QSize(802, 626) * dpr, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::magenta);
    QPainter p(&img);
    p.setClipRect(QRect(0, 0, 802, 626));
    f.gamen->paintContents(p, QRect(0, 0, 802, 626), {rt::PaintTarget::Screen, dpr});
    return img;
}

// A repaint is asked for and not yet painted: what changes now waits for the event loop's
// next turn, to be seen in the canvas's dirty region.
void holdRepaints(Form1& f)
{
    QApplication::processEvents();  // what was asked before is painted
    f.gamen->markDirty(QRectF(0, 0, 1, 1));
}

}  // namespace

class TestCanvas : public QObject {
    Q_OBJECT
private slots:
    // A repaint of a few small areas gives the pixels a full paint gives there, with
    // the dotted grid lines' dots in the same places.
    void partialRepaintMatchesFull_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }
    void partialRepaintMatchesFull()
    {
        QFETCH(qreal, dpr);
        Form1 f;
        tools::gridToggle(f.toolView());
        f.Line4[0]->setEnds(30, 600, 780, 40);
        f.Line2[1]->setVisible(true);
        f.gamen->raster().setDrawWidth(6);
        f.gamen->raster().paintSegment(100, 100, 700, 500, QColor(0, 255, 0));
        const QImage full = paintAll(f, dpr);

        const QRegion area = QRegion(13, 7, 40, 31) + QRegion(301, 263, 57, 19) +
                             QRegion(640, 330, 90, 90) + QRegion(777, 590, 25, 36);
        // Each small area alone, as one paint event of its own, then all of them at once.
        std::vector<QRegion> repaints;
        for (const QRect& r : area) repaints.emplace_back(r);
        repaints.push_back(area);
        for (const QRegion& region : repaints) {
            QImage part(full.size(), QImage::Format_RGB32);
            part.setDevicePixelRatio(dpr);
            part.fill(Qt::magenta);
            {
                QPainter p(&part);
                p.setClipRegion(region);
                f.gamen->paintContents(p, region, {rt::PaintTarget::Screen, dpr});
            }
            for (const QRect& r : region) {
                const QRect dev(r.topLeft() * dpr, r.size() * dpr);
                const QImage a = part.copy(dev), b = full.copy(dev);
                int worst = 0;
                QPoint at;
                for (int y = 0; y < a.height(); ++y)
                    for (int x = 0; x < a.width(); ++x) {
                        const int d = testutil::channelDifference(a.pixel(x, y), b.pixel(x, y));
                        if (d > worst) {
                            worst = d;
                            at = QPoint(x, y) + dev.topLeft();
                        }
                    }
                // Slanted anti-aliased lines clipped at another place may differ by a few levels.
                QVERIFY2(worst <= 8, qPrintable(QString("rect %1,%2 %3x%4: %5 at %6,%7")
                                                    .arg(r.x())
                                                    .arg(r.y())
                                                    .arg(r.width())
                                                    .arg(r.height())
                                                    .arg(worst)
                                                    .arg(at.x())
                                                    .arg(at.y())));
            }
        }
    }

    // The screen shows what the raster holds, whether nothing was ever drawn, a stroke was,
    // or the raster went back to a background picture, white or not.
    void repaintShowsTheRaster_data()
    {
        QTest::addColumn<QString>("steps");  // s: a stroke, b: raster to background,
                                             // k: keep the background state, r: restore it,
                                             // c: clear the raster
        QTest::addColumn<bool>("stroke");    // the stroke is seen
        QTest::newRow("nothing drawn") << "" << false;
        QTest::newRow("a stroke") << "s" << true;
        QTest::newRow("cleared") << "sc" << false;
        QTest::newRow("stroke made the background, cleared") << "sbc" << true;
        QTest::newRow("white background, cleared") << "bcsc" << false;
        QTest::newRow("white background, then a stroked one") << "bsbc" << true;
        QTest::newRow("white background put back") << "bkscsbrc" << false;
        QTest::newRow("stroked background put back") << "sbkcbrc" << true;
    }
    void repaintShowsTheRaster()
    {
        QFETCH(QString, steps);
        QFETCH(bool, stroke);
        Form1 f;
        rt::Raster::Background kept;
        for (QChar step : steps) {
            switch (step.toLatin1()) {
            case 's':
                f.gamen->raster().setDrawWidth(6);
                f.gamen->raster().paintSegment(700, 30, 780, 30, QColor(0, 255, 0));
                break;
            case 'b': f.gamen->raster().toBackground(); break;
            case 'k': kept = f.gamen->raster().backgroundState(); break;
            case 'r': f.gamen->raster().restoreBackground(kept); break;
            case 'c': f.gamen->raster().clear(); break;
            }
        }
        const qreal dpr = f.gamen->raster().image().devicePixelRatio();
        const QImage img = paintAll(f, dpr);
        for (const QPoint at : {QPoint(710, 30), QPoint(770, 31), QPoint(740, 60)}) {
            const QPoint dev = at * dpr;
            QCOMPARE(img.pixel(dev), f.gamen->raster().image().pixel(dev));
        }
        QCOMPARE(img.pixel(QPoint(740, 30) * dpr) == qRgb(0, 255, 0), stroke);
    }

    // A state of the raster taken and put back shows again, with its record; what is
    // repainted is where the two differ, the segments of each, not the whole drawing area.
    void rasterStateComesBack()
    {
        Form1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.gamen->raster().setDrawWidth(6);
        f.gamen->raster().paintSegment(700, 30, 780, 30, QColor(0, 255, 0));
        const rt::Raster::State kept = f.gamen->raster().snapshot();
        f.gamen->raster().clear();
        f.gamen->raster().paintSegment(600, 610, 700, 610, QColor(255, 0, 0));
        QTRY_VERIFY(f.gamen->dirtyRegion().isEmpty());
        holdRepaints(f);  // keep the repaint waiting
        f.gamen->raster().restore(kept);
        QCOMPARE(f.gamen->raster().strokeCount(), size_t(1));
        const qreal dpr = f.gamen->raster().image().devicePixelRatio();
        const QImage img = paintAll(f, dpr);
        QCOMPARE(img.pixel(QPoint(740, 30) * dpr), qRgb(0, 255, 0));
        QCOMPARE(img.pixel(QPoint(650, 610) * dpr), qRgb(255, 255, 255));
        const QRegion dirty = f.gamen->dirtyRegion();
        QVERIFY(dirty.contains(QRect(696, 26, 88, 8)));
        QVERIFY(dirty.contains(QRect(596, 606, 108, 8)));
        QVERIFY(!dirty.contains(QPoint(400, 300)));
    }

    // Every change is repainted, also those made after the repaint was asked for, and the
    // part of the canvas that did not change is left alone.
    void changesAreRepainted()
    {
        Form1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QApplication::processEvents();
        QRegion painted;
        struct Spy : QObject {
            QRegion* out;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint) *out += static_cast<QPaintEvent*>(e)->region();
                return false;
            }
        } spy;
        spy.out = &painted;
        f.gamen->installEventFilter(&spy);
        f.Label2[5]->setLeft(640);  // C' moves first: this change asks for the repaint
        f.Line1[3]->setX1(430);     // then ell's top end moves 30 to the right
        QApplication::processEvents();
        QTRY_VERIFY(!painted.isEmpty());
        const QPoint frame(rt::Canvas::kFrame, rt::Canvas::kFrame);
        QVERIFY(painted.contains(QPoint(650, 480) + frame));   // C' at its new place
        QVERIFY(painted.contains(QPoint(610, 480) + frame));   // and where it was
        QVERIFY(painted.contains(QPoint(415, 150) + frame));   // the new ell
        QVERIFY(painted.contains(QPoint(110, 560) + frame));   // the old ell, near its bottom
        QVERIFY(!painted.contains(QPoint(780, 600) + frame));  // nothing changed here
        QVERIFY(!painted.contains(QPoint(60, 60) + frame));
    }

    // A drag's moves: the figure follows each of them at once. The canvas paints each move at
    // the event loop's next turn, and moves that come faster than one every 3 ms at least
    // every other one. The last move reaches the screen, nothing is left waiting, and a
    // change after a pause is painted without waiting.
    void repaintsEachMove_data()
    {
        QTest::addColumn<int>("waitMs");  // between moves, at least
        QTest::newRow("4 ms apart: every move") << 4;
        QTest::newRow("1 ms apart: every other at least") << 1;
    }
    void repaintsEachMove()
    {
        QFETCH(int, waitMs);
        Form1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QApplication::processEvents();
        PaintSpy spy;
        f.gamen->installEventFilter(&spy);

        testutil::move(f, 400, 125, Qt::NoButton);
        testutil::press(f, 400, 125);
        QApplication::processEvents();
        QTest::qWait(waitMs);  // from the move before the press, too
        spy.paints = 0;
        QElapsedTimer clock;
        clock.start();
        int moves = 0;
        double x = 400;
        while (clock.elapsed() < 300) {
            x = 350 + (moves++ % 100);
            testutil::move(f, x, 125);
            QCOMPARE(f.st.ellTopX, x);  // the figure itself does not wait
            QCOMPARE(f.Line1[3]->X1(), float(x));
            QTest::qWait(waitMs);
        }
        const qint64 elapsed = clock.nsecsElapsed();
        const QPoint frameOffset(rt::Canvas::kFrame, rt::Canvas::kFrame);
        // The last move's ell reaches the screen, and nothing is left waiting.
        QTRY_VERIFY(spy.painted.contains(QPoint(int(x), 130) + frameOffset) &&
                    f.gamen->dirtyRegion().isEmpty());
        QTest::qWait(5);
        QVERIFY(f.gamen->dirtyRegion().isEmpty());
        const QString counts = QString("%1 moves in %2 ms, %3 repaints")
                                   .arg(moves)
                                   .arg(double(elapsed) / 1e6)
                                   .arg(spy.paints);
        if (waitMs >= 3) {
            // Each move changed ell, and each was painted before the next came.
            QVERIFY2(spy.paints >= moves, qPrintable(counts));
        } else {
            // A move waits for the next one at most.
            QVERIFY2(2 * spy.paints >= moves, qPrintable(counts));
        }
        testutil::release(f, x, 125);

        // After a pause the next change is painted at the event loop's next turn.
        QTest::qWait(1);
        spy.paints = 0;
        spy.painted = QRegion();
        f.Label2[5]->setLeft(640);
        QApplication::processEvents();
        QCOMPARE(spy.paints, 1);
        QVERIFY(spy.painted.contains(QPoint(650, 480) + frameOffset));
    }

    // The area waiting to be painted is kept as a few rectangles, each change inside them.
    void dirtyAreaStaysFewRectangles()
    {
        Form1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QApplication::processEvents();
        holdRepaints(f);  // keep the changes waiting
        const QRect marks[] = {{10, 10, 20, 20},  {700, 20, 30, 10},  {400, 300, 5, 5},
                               {20, 590, 10, 30}, {760, 600, 40, 20}, {410, 290, 8, 8}};
        QRegion marked;
        for (const QRect& r : marks) {
            f.gamen->markDirty(QRectF(r).adjusted(0.25, 0.25, -0.25, -0.25));
            marked += r;
        }
        const QRegion dirty = f.gamen->dirtyRegion();
        QVERIFY(!dirty.isEmpty());
        QCOMPARE(dirty.intersected(marked), marked);
        // At most three rectangles, whatever QRegion makes of their overlaps: their area is
        // far less than that of the one box around them all.
        qint64 area = 0;
        for (const QRect& r : dirty) area += qint64(r.width()) * r.height();
        QVERIFY(area < qint64(rt::Canvas::kWidth) * rt::Canvas::kHeight / 2);
    }

    // A slanted line that turns asks for the repaint of every pixel it changes, in two boxes,
    // its upper and lower half, with far fewer pixels than the box around it all.
    void turnedLineRepaintsItsPixelsInTwoBoxes_data()
    {
        QTest::addColumn<QLineF>("to");  // ell's new ends
        QTest::newRow("top end right") << QLineF(450, 125, 108, 576);
        QTest::newRow("top end left") << QLineF(330, 125, 108, 576);
        QTest::newRow("both ends") << QLineF(420, 100, 150, 600);
        QTest::newRow("short, one box") << QLineF(300, 300, 340, 360);
        // Moved above its old place: the new halves meet on y = 64, far from q, where the old
        // line changes nothing.
        QTest::newRow("split away from q") << QLineF(400, 5, 250, 115);
    }
    void turnedLineRepaintsItsPixelsInTwoBoxes()
    {
        QFETCH(QLineF, to);
        Form1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QApplication::processEvents();
        holdRepaints(f);  // keep the changes waiting
        rt::LineItem* ell = f.Line1[3];
        const QImage before = paintAll(f, 1);
        const QRectF oldBox = ell->bounds();
        ell->setEnds(to.x1(), to.y1(), to.x2(), to.y2());
        const QImage after = paintAll(f, 1);
        const QRegion dirty = f.gamen->dirtyRegion();
        QVERIFY(dirty.rectCount() <= rt::Canvas::kDirtyRects);
        int changed = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y)) {
                    ++changed;
                    QVERIFY2(dirty.contains(QPoint(x, y)),
                             qPrintable(QString("%1,%2").arg(x).arg(y)));
                }
        QVERIFY(changed > 0);
        qint64 area = 0;
        for (const QRect& r : dirty) area += qint64(r.width()) * r.height();
        const QRectF all = oldBox | ell->bounds();
        if (to.dy() > 200)
            QVERIFY2(double(area) < 0.7 * all.width() * all.height(),
                     qPrintable(QString("%1 of %2").arg(area).arg(all.width() * all.height())));
    }

    // A freehand stroke at 250 moves a second repaints the boxes of its segments, never the
    // box around the whole stroke.
    void penRepaintsOnlyItsSegments()
    {
        Form1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(toolstest::Driver(f).run("M"), QString());
        QTest::qWait(50);
        PaintSpy spy;
        f.gamen->installEventFilter(&spy);
        testutil::move(f, 100, 100, Qt::NoButton);
        testutil::press(f, 100, 100);
        for (int k = 1; k <= 100; ++k) {
            testutil::move(f, 100 + 4 * k, 100 + 4 * k);
            QTest::qWait(4);
        }
        QTRY_VERIFY(f.gamen->dirtyRegion().isEmpty() &&
                    spy.painted.contains(QPoint(500, 500) +
                                         QPoint(rt::Canvas::kFrame, rt::Canvas::kFrame)));
        testutil::release(f, 500, 500);
        // The stroke was drawn.
        QCOMPARE(f.gamen->raster().image().pixel(300, 300), qRgb(255, 0, 0));
        qint64 area = 0;
        for (const QRect& r : spy.painted) area += qint64(r.width()) * r.height();
        // Each repaint's segments join into one box along the stroke: a thin band, against
        // the 400 x 400 box around it all.
        QVERIFY2(area < 400 * 400 / 4, qPrintable(QString::number(area)));
        const QPoint frame(rt::Canvas::kFrame, rt::Canvas::kFrame);
        QVERIFY(!spy.painted.contains(QPoint(450, 150) + frame));
        QVERIFY(!spy.painted.contains(QPoint(150, 450) + frame));
    }

    void farOffItemsAreSafe()
    {
        Form1 f;
        f.Line1[3]->setEnds(1e30, -1e30, -3e38, 1e9);
        f.Label2[0]->setLeft(4e9);
        f.Label2[1]->setTop(-1e20);
        f.Image1[2]->setLeft(std::nan(""));  // refused
        QCOMPARE(f.Image1[2]->left(), 50.f);
        f.Line1[4]->setX2(std::numeric_limits<double>::infinity());  // refused
        QCOMPARE(f.Line1[4]->X2(), 625.f);
        f.Line1[0]->setY1(1e300);  // finite, beyond what a float holds: saturates
        QVERIFY(std::isfinite(f.Line1[0]->Y1()));
        const QImage img = testutil::grabCanvas(f);
        QCOMPARE(img.size(), QSize(802, 626));
    }
};

QTEST_MAIN(TestCanvas)
#include "test_canvas.moc"
