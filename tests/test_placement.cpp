// SPDX-License-Identifier: GPL-3.0-or-later
// The placement rules as pure functions, against the figures they must give.
#include <QTest>

#include "figure/placement.h"
#include "runtime/ui/geometry.h"

using namespace figure;

namespace {
// Runs down to the left, 300 pixels over a height of 450, so x falls by 2/3 for each pixel down.
// At height 275, 150 below the top end, it stands at 400 - 100 = 300.
const Transversal kEll{400, 125, 100, 575};
// Leans the other way and less steeply: 150 to the right over 450 down, 1/3 per pixel, so at
// height 350 x is 475 + 75 = 550.
const Transversal kM{475, 125, 625, 575};
const Transversal kVertical{300, 125, 300, 575};
}  // namespace

// QTest keeps the cells of a data table as QVariants, so the type has to be known to Qt's
// meta-type system. The macro belongs at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(figure::Transversal)

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void crossing_data()
    {
        QTest::addColumn<Transversal>("t");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("x");
        QTest::newRow("A") << kEll << 275.0 << 300.0;
        QTest::newRow("B") << kEll << 350.0 << 250.0;
        QTest::newRow("C") << kEll << 500.0 << 150.0;
        QTest::newRow("A'") << kM << 275.0 << 525.0;
        QTest::newRow("B'") << kM << 350.0 << 550.0;
        QTest::newRow("C'") << kM << 500.0 << 600.0;
        QTest::newRow("top end") << kEll << 125.0 << 400.0;
        QTest::newRow("bottom end") << kEll << 575.0 << 100.0;
        // Beyond its ends the line is carried on, not clamped: 75 above the top end x is 400 + 75
        // * 300 / 450 = 450.
        QTest::newRow("above the top ends") << kEll << 50.0 << 450.0;
        QTest::newRow("below the bottom ends") << kM << 650.0 << 650.0;
        QTest::newRow("vertical") << kVertical << 350.0 << 300.0;
    }
    void crossing()
    {
        QFETCH(Transversal, t);
        QFETCH(double, h);
        QFETCH(double, x);
        QCOMPARE(crossingX(t, h), x);
    }

    // The expected top is the height less 31 in every row, for example 275 - 31 = 244; only the
    // left edge depends on which way the transversal leans.
    void label_data()
    {
        QTest::addColumn<Transversal>("t");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        // ell runs up to the right: shifted by 31 * 300 / 450
        QTest::newRow("A") << kEll << 275.0 << 300 + 62.0 / 3 << 244.0;
        QTest::newRow("B") << kEll << 350.0 << 250 + 62.0 / 3 << 319.0;
        QTest::newRow("C") << kEll << 500.0 << 150 + 62.0 / 3 << 469.0;
        // m runs down to the right: not shifted
        QTest::newRow("A'") << kM << 275.0 << 525.0 << 244.0;
        QTest::newRow("B'") << kM << 350.0 << 550.0 << 319.0;
        QTest::newRow("C'") << kM << 500.0 << 600.0 << 469.0;
        QTest::newRow("vertical") << kVertical << 350.0 << 300.0 << 319.0;
        QTest::newRow("above the top ends") << kEll << 50.0 << 450 + 62.0 / 3 << 19.0;
        QTest::newRow("below the bottom ends") << kM << 650.0 << 650.0 << 619.0;
    }
    // Feeds the result of crossingX into labelLeft, so an error in the crossing shows up here as
    // well.
    void label()
    {
        QFETCH(Transversal, t);
        QFETCH(double, h);
        QFETCH(double, left);
        QFETCH(double, top);
        QCOMPARE(labelLeft(t, crossingX(t, h)), left);
        QCOMPARE(labelTop(h), top);
    }

    // The shift falls on the other kind of line than for the labels: the one running down to the
    // right moves by 35 * 150 / 450 = 35 / 3, while ell and the vertical stay at their top end.
    // The distance d is added on top, and the top edge is 10 below the transversal's top.
    void transversalPicture_data()
    {
        QTest::addColumn<Transversal>("t");
        QTest::addColumn<double>("d");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::newRow("ell, top right of bottom") << kEll << 0.0 << 400.0 << 135.0;
        QTest::newRow("m at the initial screen") << kM << 25.0 << 475 + 25 + 35.0 / 3 << 135.0;
        QTest::newRow("m turned") << kM << 0.0 << 475 + 35.0 / 3 << 135.0;
        QTest::newRow("vertical") << kVertical << 0.0 << 300.0 << 135.0;
        QTest::newRow("vertical m at the initial screen") << kVertical << 25.0 << 325.0 << 135.0;
    }
    void transversalPicture()
    {
        QFETCH(Transversal, t);
        QFETCH(double, d);
        QFETCH(double, left);
        QFETCH(double, top);
        QCOMPARE(transversalPictureLeft(t, d), left);
        QCOMPARE(transversalPictureTop(t), top);
    }

    // The gap between a line and its picture differs by index: 275 - 239 = 36, 350 - 316 = 34 and
    // 500 - 470 = 30.
    void parallelPictures()
    {
        QCOMPARE(parallelPictureTop(0, 275), 239.0);
        QCOMPARE(parallelPictureTop(1, 350), 316.0);
        QCOMPARE(parallelPictureTop(2, 500), 470.0);
        QCOMPARE(kParallelPictureLeft, 50.0);
    }

    // The extension ends at height 25, 100 above the top ends, so ell gains 100 * 300 / 450 = 200
    // / 3 to the right and m goes back by 100 / 3.
    void extension_data()
    {
        QTest::addColumn<Transversal>("t");
        QTest::addColumn<double>("farX");
        QTest::newRow("ell") << kEll << 400 + 200.0 / 3;
        QTest::newRow("m") << kM << 475 - 100.0 / 3;
        QTest::newRow("vertical") << kVertical << 300.0;
    }
    void extension()
    {
        QFETCH(Transversal, t);
        QFETCH(double, farX);
        // Qualified, because inside the class the plain name means this test slot and hides the
        // function.
        const Segment s = figure::extension(t);
        QCOMPARE(s.x1, t.topX);
        QCOMPARE(s.y1, t.topY);
        QCOMPARE(s.x2, farX);
        QCOMPARE(s.y2, 25.0);
    }

    void linesAndMarks_data()
    {
        QTest::addColumn<double>("y");
        QTest::newRow("p") << 275.0;
        QTest::newRow("q") << 350.0;
        QTest::newRow("r") << 500.0;
        QTest::newRow("off the canvas") << -4000.0;
    }
    // A height off the canvas comes back unchanged. The two marks share the point at x = 680 and
    // run 20 back to the left, one 10 down and one 10 up, so they mirror each other about the
    // line.
    void linesAndMarks()
    {
        QFETCH(double, y);
        const Segment l = parallelLine(y);
        QCOMPARE(l.x1, 50.0);
        QCOMPARE(l.x2, 750.0);
        QCOMPARE(l.y1, y);
        QCOMPARE(l.y2, y);
        const Segment lower = mark(y, false), upper = mark(y, true);
        QCOMPARE(lower.x1, 680.0);
        QCOMPARE(lower.y1, y);
        QCOMPARE(lower.x2, 660.0);
        QCOMPARE(lower.y2, y + 10);
        QCOMPARE(upper.x1, 680.0);
        QCOMPARE(upper.y1, y);
        QCOMPARE(upper.x2, 660.0);
        QCOMPARE(upper.y2, y - 10);
    }

    void pivot()
    {
        // ell turned about B (250, 350): the top end moved 30 to the right
        const auto bottom = pivotBottomX(250, 430, 125, 575, 350);
        // Ends the test on an empty result, before it is dereferenced below. Here the slope is
        // (250 - 430) / (350 - 125) = -0.8, which puts the bottom end at 430 - 0.8 * 450 = 70.
        QVERIFY(bottom.has_value());
        const Transversal t{430, 125, *bottom, 575};
        QCOMPARE(crossingX(t, 350), 250.0);
        // A pivot at the height of the top end fixes no slope, so there is no bottom end to give.
        QVERIFY(!pivotBottomX(250, 430, 125, 575, 125).has_value());
    }

    // Halves go to the even neighbour, so 250.5 and 251.5 move in different directions. Values
    // outside the 16-bit range stop at its ends instead of wrapping, and not-a-number becomes 0.
    void int16Fields_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<int>("expected");
        QTest::newRow("nearest") << 249.6 << 250;
        QTest::newRow("half to even, down") << 250.5 << 250;
        QTest::newRow("half to even, up") << 251.5 << 252;
        QTest::newRow("negative half") << -2.5 << -2;
        QTest::newRow("saturates high") << 1e9 << 32767;
        QTest::newRow("saturates low") << -1e9 << -32768;
        QTest::newRow("not a number") << std::nan("") << 0;
    }
    void int16Fields()
    {
        QFETCH(double, v);
        QFETCH(int, expected);
        QCOMPARE(int(rt::toInt16(v)), expected);
    }
};

// The functions under test need no application object, so none is created.
QTEST_APPLESS_MAIN(TestPlacement)
#include "test_placement.moc"
