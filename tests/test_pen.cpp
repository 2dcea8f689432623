// SPDX-License-Identifier: GPL-3.0-or-later
// Freehand strokes, the eraser and its circle, with real mouse events on the canvas.
#include <QTest>
#include <cmath>
#include <memory>

#include "runtime/ui/palette.h"
#include "tools_testutil.h"

using testutil::rasterIsWhite;
using toolstest::Driver;

namespace {

QRgb rasterAt(const Form1& f, int x, int y) { return f.gamen->raster().image().pixel(x, y); }

// A stroke through the given points: press at the first, a move to each further one, release.
void stroke(Form1& f, const QList<QPointF>& pts)
{
    testutil::move(f, pts[0].x(), pts[0].y(), Qt::NoButton);
    testutil::press(f, pts[0].x(), pts[0].y());
    for (qsizetype i = 1; i < pts.size(); ++i) testutil::move(f, pts[i].x(), pts[i].y());
    testutil::release(f, pts.back().x(), pts.back().y());
}

// How far a pixel has gone from the background towards the pen's colour, 0 … 1, read in the
// channel where the two differ most.
double coverage(QRgb px, QRgb pen, QRgb background)
{
    double best = 0, range = 0;
    const int ch[3][3] = {{qRed(px), qRed(pen), qRed(background)},
                          {qGreen(px), qGreen(pen), qGreen(background)},
                          {qBlue(px), qBlue(pen), qBlue(background)}};
    for (const auto& c : ch) {
        const double r = std::abs(c[1] - c[2]);
        if (r > range) {
            range = r;
            best = std::abs(c[0] - c[2]) / r;
        }
    }
    return best;
}

}  // namespace

class TestPen : public testutil::WindowTest {
    Q_OBJECT

private slots:
    void init()
    {
        WindowTest::init();
        if (QTest::currentTestFailed()) return;
        QCOMPARE(Driver(*f).run("M"), QString());
    }

    void clickLeavesNoMark()
    {
        testutil::move(*f, 400, 600, Qt::NoButton);
        testutil::press(*f, 400, 600);
        testutil::release(*f, 400, 600);
        QCOMPARE(f->st.penDown, 0);
        // Moves with no button held after the release draw nothing either.
        testutil::move(*f, 450, 610, Qt::NoButton);
        QVERIFY(rasterIsWhite(*f));
    }

    // The press is taken where it happens, not where the pointer was last seen moving.
    void firstSegmentStartsAtThePressPoint()
    {
        testutil::move(*f, 200, 600, Qt::NoButton);
        testutil::press(*f, 400, 600);
        testutil::move(*f, 500, 600);
        testutil::release(*f, 500, 600);
        int left = -1, right = -1;
        for (int x = 0; x < rt::Canvas::kWidth; ++x)
            if (!testutil::isWhite(rasterAt(*f, x, 600))) {
                if (left < 0) left = x;
                right = x;
            }
        // Round caps reach 1.5 pixels beyond each end.
        QCOMPARE(left, 398);
        QCOMPARE(right, 501);
        QCOMPARE(rasterAt(*f, 400, 600), qRgb(255, 0, 0));
    }

    // Every point of the path, and the round joins at sharp bends, are fully painted.
    void segmentsJoinWithoutGaps_data()
    {
        QTest::addColumn<int>("pen");
        QTest::newRow("thin red") << 0;
        QTest::newRow("thin blue") << 2;
        QTest::newRow("thick green") << 5;
    }
    void segmentsJoinWithoutGaps()
    {
        QFETCH(int, pen);
        QVERIFY(toolstest::click(f->Option1[size_t(pen)]));
        const QList<QPointF> path = {{150.5, 590},  {180.25, 500.75}, {210, 612},   {212.5, 560},
                                     {330, 561.5},  {335, 600},       {420, 520.5}, {421, 521},
                                     {600.75, 615}, {560, 590}};
        stroke(*f, path);
        const QRgb colour = rt::paletteColor(f->st.penColor).rgb();
        const double w = f->gamen->raster().drawWidth();
        for (qsizetype i = 1; i < path.size(); ++i) {
            const QPointF a = path[i - 1], b = path[i];
            const double len = QLineF(a, b).length();
            for (double t = 0; t <= len; t += 0.25) {
                const QPointF p = a + (b - a) * (t / len);
                QVERIFY2(rasterAt(*f, int(p.x()), int(p.y())) == colour,
                         qPrintable(QStringLiteral("gap at %1, %2").arg(p.x()).arg(p.y())));
            }
            // Round joins: the whole disc of the pen's tip around every vertex.
            const double r = w / 2 - 1.5;
            for (int k = 0; k < 16 && r > 0; ++k) {
                const QPointF p = b + QPointF(std::cos(k * M_PI / 8), std::sin(k * M_PI / 8)) * r;
                QVERIFY2(rasterAt(*f, int(p.x()), int(p.y())) == colour,
                         qPrintable(QStringLiteral("join open at %1, %2").arg(p.x()).arg(p.y())));
            }
        }
    }

    // Each pen's colour, width and circle; the stroke's width measured across it.
    void pens_data()
    {
        QTest::addColumn<int>("pen");
        QTest::addColumn<int>("paletteIndex");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("circle");
        QTest::newRow("thin red") << 0 << 12 << qRgb(255, 0, 0) << 3 << false;
        QTest::newRow("thin green") << 1 << 10 << qRgb(0, 255, 0) << 3 << false;
        QTest::newRow("thin blue") << 2 << 9 << qRgb(0, 0, 255) << 3 << false;
        QTest::newRow("thin eraser") << 3 << 15 << qRgb(255, 255, 255) << 15 << true;
        QTest::newRow("thick red") << 4 << 12 << qRgb(255, 0, 0) << 6 << false;
        QTest::newRow("thick green") << 5 << 10 << qRgb(0, 255, 0) << 6 << false;
        QTest::newRow("thick blue") << 6 << 9 << qRgb(0, 0, 255) << 6 << false;
        QTest::newRow("thick eraser") << 7 << 15 << qRgb(255, 255, 255) << 25 << true;
    }
    void pens()
    {
        QFETCH(int, pen);
        QFETCH(QRgb, colour);
        QFETCH(int, width);
        QFETCH(bool, circle);
        const bool eraser = circle;
        QRgb background = qRgb(255, 255, 255);
        if (eraser) {
            // Something to erase: a wide black band.
            f->gamen->raster().setDrawWidth(40);
            f->gamen->raster().paintSegment(250, 600, 550, 600, Qt::black);
            background = qRgb(0, 0, 0);
        }
        QVERIFY(toolstest::click(f->Option1[size_t(pen)]));
        QTEST(f->st.penColor, "paletteIndex");
        QCOMPARE(f->gamen->raster().drawWidth(), width);
        QCOMPARE(f->Shape1->visible(), circle);
        if (circle) {
            QCOMPARE(f->Shape1->width(), float(width));
            QCOMPARE(f->Shape1->height(), 25.0f);
        }

        // One segment: where segments overlap, their soft edges add up.
        stroke(*f, {{300, 600}, {500, 600}});
        QCOMPARE(rasterAt(*f, 400, 600), colour);
        double across = 0;
        for (int y = 582; y <= 618; ++y)
            across += coverage(rasterAt(*f, 400, y), colour, background);
        QVERIFY2(std::abs(across - width) < 0.25, qPrintable(QString::number(across)));
    }

    // Moves go on arriving outside the canvas while the button is held; only what lies inside is
    // painted, also for a point very far away.
    void dragOutOfTheCanvasAndBack()
    {
        stroke(
            *f,
            {{700, 300}, {760, 300}, {900, 300}, {900, 200}, {5e8, -5e8}, {760, 200}, {700, 200}});
        const QRgb red = qRgb(255, 0, 0);
        for (int x = 700; x < rt::Canvas::kWidth; ++x) QCOMPARE(rasterAt(*f, x, 300), red);
        for (int x = 700; x <= 760; ++x) QCOMPARE(rasterAt(*f, x, 200), red);
        // The stretches at x = 900 and up to the far point lie outside; the way back in comes
        // down from the far corner at 45 degrees, entering at the right edge.
        QVERIFY(testutil::isWhite(rasterAt(*f, rt::Canvas::kWidth - 1, 250)));
        QVERIFY(testutil::isWhite(rasterAt(*f, rt::Canvas::kWidth - 1, 200)));
        QCOMPARE(rasterAt(*f, 780, 180), red);
        QCOMPARE(rasterAt(*f, rt::Canvas::kWidth - 1, 159), red);
    }

    // The pen paints beneath every item: strokes across the figure, its labels and pictures, a
    // straight line and the grid show only around them, and the eraser brings back exactly the
    // window as it was.
    void eraserLeavesFigureLinesAndGridWhole()
    {
        QCOMPARE(Driver(*f).run("G L D M P5"), QString());
        const QImage before = testutil::grabCanvas(*f);
        const QList<QList<QPointF>> strokes = {
            {{790, 350}, {600, 351}, {300, 349}, {10, 350}},   // along q and q's name
            {{790, 333}, {200, 334}},                          // through B and B'
            {{780, 610}, {400, 330}, {20, 30}},                // across ell, m, p, q, r, line 1
            {{660, 600}, {665, 100}, {500, 110}, {480, 620}},  // over the marks and m's name
            {{10, 10}, {790, 10}, {790, 620}, {10, 620}, {10, 10}},  // along the grid's edges
        };
        for (const auto& s : strokes) stroke(*f, s);
        const QImage drawn = testutil::grabCanvas(*f);

        int green = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb b = before.pixel(x, y), d = drawn.pixel(x, y);
                if (d == qRgb(0, 255, 0)) ++green;
                // Solid pixels of the items (black lines and text, grey grid, the labels' white
                // boxes) stay as they were.
                const bool solidItem =
                    b == qRgb(0, 0, 0) || b == qRgb(192, 192, 192) || b == qRgb(0, 0, 255);
                if (solidItem)
                    QVERIFY2(
                        d == b,
                        qPrintable(QStringLiteral("item painted over at %1, %2").arg(x).arg(y)));
            }
        QVERIFY(green > 5000);
        // The labels' boxes and the pictures hide the strokes beneath them.
        QList<QRectF> opaque;
        for (rt::LabelItem* l : f->Label2) opaque.append(l->rect());
        for (rt::PictureItem* p : f->Image1) opaque.append(p->rect());
        for (const QRectF& r : opaque) {
            const QRect inner = r.toAlignedRect().adjusted(1, 1, -1, -1);
            for (int y = inner.top(); y <= inner.bottom(); ++y)
                for (int x = inner.left(); x <= inner.right(); ++x)
                    QVERIFY2(
                        drawn.pixel(x, y) == before.pixel(x, y),
                        qPrintable(QStringLiteral("stroke shows through at %1, %2").arg(x).arg(y)));
        }

        QVERIFY(toolstest::click(f->Option1[7]));
        for (const auto& s : strokes) stroke(*f, s);
        QVERIFY(toolstest::click(f->Option1[0]));  // hides the circle again
        QVERIFY(rasterIsWhite(*f));
        QCOMPARE(testutil::grabCanvas(*f), before);
    }

    // The circle is centred on the pointer at every move, in every mode, shown or not.
    void circleFollowsThePointer_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<float>("width");
        QTest::addColumn<bool>("visible");
        QTest::newRow("memo, thin eraser") << "P3" << 15.0f << true;
        QTest::newRow("memo, thick eraser") << "P7" << 25.0f << true;
        QTest::newRow("memo, red pen") << "P0" << 57.0f << false;
        QTest::newRow("eraser, then figure mode") << "P3 M" << 15.0f << false;
        QTest::newRow("eraser, then line mode") << "P7 L" << 25.0f << false;
        QTest::newRow("eraser, then a stroke") << "P7 D" << 25.0f << true;
    }
    void circleFollowsThePointer()
    {
        QFETCH(QString, setup);
        QFETCH(float, width);
        QFETCH(bool, visible);
        QCOMPARE(Driver(*f).run(setup), QString());
        const float x = 333.5f, y = 600.25f;
        testutil::move(*f, x, y, Qt::NoButton);
        QCOMPARE(f->Shape1->visible(), visible);
        QCOMPARE(f->Shape1->width(), width);
        QCOMPARE(f->Shape1->height(), 25.0f);
        QCOMPARE(f->Shape1->left(), x - width / 2);
        QCOMPARE(f->Shape1->top(), y - 12.5f);
        if (!visible) return;
        // On screen: a ring as wide as the eraser, around the pointer.
        const QImage img = testutil::grabCanvas(*f);
        int left = -1, right = -1;
        for (int px = 300; px < 370; ++px)
            if (!testutil::isWhite(img.pixel(px, 600))) {
                if (left < 0) left = px;
                right = px;
            }
        QVERIFY(left >= 0);
        QVERIFY(std::abs((left + right + 1) / 2.0 - x) <= 1.0);
        QVERIFY(std::abs(float(right + 1 - left) - width) <= 1.0f);
        QVERIFY(testutil::isWhite(img.pixel(int(x), 600)));
    }
};

QTEST_MAIN(TestPen)
#include "test_pen.moc"
