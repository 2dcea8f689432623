// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging the figure through real pointer events on the real window.
#include <QElapsedTimer>
#include <QTest>
#include <cmath>
#include <memory>

#include "app/form1.h"
#include "testutil.h"

using namespace testutil;

namespace {

using figure::DragTarget;

// How pressRegions changes the initial screen before its press.
enum Setup {
    Initial,
    // The top end stays within 30 pixels of both x = 50 and x = 51, so the border of the strip
    // alone decides between those two presses.
    EllTopAt60,        // ell's top end at x = 60, close to the left strip
    MTopAt440,         // m's top end 40 pixels from ell's
    QHighEllTopAt280,  // q at y = 200 and ell's top end at x = 280: the copy's region meets it
};

// The seven lines that a press paints red and every release paints black, as bits.
constexpr int P = 1, Q = 2, Ell = 4, M = 8, EllExt = 16, MExt = 32, Copy = 64;

// Expects a single bit. A combination such as Ell | EllExt matches no case and gives the copy.
// Line1[2], the line r, has no bit because it cannot be dragged.
rt::LineItem* draggable(Form1& f, int bit)
{
    switch (bit) {
    case P: return f.Line1[0];
    case Q: return f.Line1[1];
    case Ell: return f.Line1[3];
    case M: return f.Line1[4];
    case EllExt: return f.Line2[1];
    case MExt: return f.Line2[2];
    default: return f.Line2[0];
    }
}

// Walks the bits from 1 to 64 by doubling, so P has to stay the lowest and Copy the highest. Red
// ell with its extension gives 4 | 16 = 20.
int redLines(Form1& f)
{
    int mask = 0;
    for (int bit = P; bit <= Copy; bit <<= 1)
        if (draggable(f, bit)->color() == QColor(255, 0, 0)) mask |= bit;
    return mask;
}

void moveTo(Form1& f, double x, double y) { move(f, x, y, Qt::NoButton); }

// A press where the pointer already is, as a user's press comes.
void pressAt(Form1& f, double x, double y)
{
    // A left press in figure mode does not store the pointer position, and a drag moves by the
    // distance from the stored one. Without this move the first step of a drag would be measured
    // from wherever the pointer was last.
    moveTo(f, x, y);
    press(f, x, y);
}

// Every coordinate of the figure's items and fields, with a name for the first that is not
// finite; empty when all are.
QString firstNonFinite(Form1& f)
{
    // Catches both NaN and the infinities. One such value would spread, because later positions
    // are computed from earlier ones.
    auto bad = [](double v) { return !std::isfinite(v); };
    for (auto* arr : {&f.Line1, &f.Line2, &f.Line3})
        for (rt::LineItem* l : *arr)
            if (bad(l->X1()) || bad(l->Y1()) || bad(l->X2()) || bad(l->Y2()))
                return QStringLiteral("line %1").arg(l->index());
    for (rt::LabelItem* l : f.Label2)
        if (bad(l->left()) || bad(l->top())) return QStringLiteral("label %1").arg(l->index());
    for (rt::PictureItem* p : f.Image1)
        if (bad(p->left()) || bad(p->top())) return QStringLiteral("picture %1").arg(p->index());
    const WindowState& s = f.st;
    // The fields are listed by hand, so a new coordinate in WindowState is checked only once it is
    // added here.
    const double fields[] = {s.pY,       s.qY,       s.ellTopX,     s.ellBottomX, s.mTopX,
                             s.mBottomX, s.copyTopX, s.copyBottomX, s.xA,         s.xB,
                             s.xC,       s.xAPrime,  s.xBPrime,     s.xCPrime};
    for (double v : fields)
        if (bad(v)) return QStringLiteral("a field");
    return {};
}

}  // namespace

// Each test starts from the initial figure, in canvas coordinates: p at y = 275, q at 350, r at
// 500, ell from (400, 125) to (100, 575), m from (475, 125) to (625, 575), and the copy parked at
// x = 1000. Ell crosses p, q and r at A, B and C, and m crosses them at A', B' and C'. Most
// expected numbers below follow from these.
class TestDragging : public QObject {
    Q_OBJECT
    std::unique_ptr<Form1> form;
    // Valid only between init and cleanup, as the window does not exist outside them.
    Form1& f() { return *form; }

private slots:
    // Runs before each data row as well as before each plain test, so no row sees the figure
    // another one left.
    void init() { form = std::make_unique<Form1>(); }
    void cleanup() { form.reset(); }

    // --- the press ------------------------------------------------------------------------

    void pressRegions_data()
    {
        // The limits the rows probe are strict. Up to x = 50 only p and q are tested, each within
        // less than 50 in y. Beyond it a top end is hit within less than 30 in x and 50 in y, and
        // the copy within less than 50 both ways of its grab point (250, 350).
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<DragTarget>("target");
        QTest::addColumn<int>("red");
        QTest::newRow("x = 50 tests p") << Initial << 50.0 << 300.0 << DragTarget::P << P;
        QTest::newRow("x = 51 does not test p")
            << Initial << 51.0 << 300.0 << DragTarget::Nothing << 0;
        QTest::newRow("x = 50 does not test a top end")
            << EllTopAt60 << 50.0 << 125.0 << DragTarget::Nothing << 0;
        QTest::newRow("x = 51 tests a top end")
            << EllTopAt60 << 51.0 << 125.0 << DragTarget::EllTop << (Ell | EllExt);
        QTest::newRow("50 above p") << Initial << 30.0 << 225.0 << DragTarget::Nothing << 0;
        QTest::newRow("49 above p") << Initial << 30.0 << 226.0 << DragTarget::P << P;
        QTest::newRow("50 below p, within q") << Initial << 30.0 << 325.0 << DragTarget::Q << Q;
        // The point is 35 below p and 40 above q, so both lines turn red, but only one can be
        // dragged and q wins.
        QTest::newRow("p and q") << Initial << 30.0 << 310.0 << DragTarget::Q << (P | Q);
        QTest::newRow("49 below q") << Initial << 30.0 << 399.0 << DragTarget::Q << Q;
        QTest::newRow("50 below q") << Initial << 30.0 << 400.0 << DragTarget::Nothing << 0;
        QTest::newRow("30 left of ell's top")
            << Initial << 370.0 << 125.0 << DragTarget::Nothing << 0;
        QTest::newRow("29 left of ell's top")
            << Initial << 371.0 << 125.0 << DragTarget::EllTop << (Ell | EllExt);
        QTest::newRow("29 right of ell's top")
            << Initial << 429.0 << 125.0 << DragTarget::EllTop << (Ell | EllExt);
        QTest::newRow("30 right of ell's top")
            << Initial << 430.0 << 125.0 << DragTarget::Nothing << 0;
        QTest::newRow("50 above ell's top") << Initial << 400.0 << 75.0 << DragTarget::Nothing << 0;
        QTest::newRow("49 above ell's top")
            << Initial << 400.0 << 76.0 << DragTarget::EllTop << (Ell | EllExt);
        // Here x is 395 and not 400, so that the press stays clear of ell's picture, which would
        // take it as a click.
        QTest::newRow("49 below ell's top")
            << Initial << 395.0 << 174.0 << DragTarget::EllTop << (Ell | EllExt);
        QTest::newRow("50 below ell's top")
            << Initial << 395.0 << 175.0 << DragTarget::Nothing << 0;
        QTest::newRow("m's top") << Initial << 475.0 << 125.0 << DragTarget::MTop << (M | MExt);
        QTest::newRow("30 right of m's top")
            << Initial << 505.0 << 125.0 << DragTarget::Nothing << 0;
        // x = 420 is 20 from each of the two top ends. Both lines and their extensions turn red,
        // and m wins the grab.
        QTest::newRow("both top ends")
            << MTopAt440 << 420.0 << 125.0 << DragTarget::MTop << (Ell | EllExt | M | MExt);
        QTest::newRow("copy") << Initial << 250.0 << 360.0 << DragTarget::Copy << Copy;
        QTest::newRow("49 right of the copy")
            << Initial << 299.0 << 350.0 << DragTarget::Copy << Copy;
        QTest::newRow("50 right of the copy")
            << Initial << 300.0 << 350.0 << DragTarget::Nothing << 0;
        QTest::newRow("49 above the copy") << Initial << 250.0 << 301.0 << DragTarget::Copy << Copy;
        QTest::newRow("50 above the copy") << Initial << 250.0 << 300.0 << DragTarget::Nothing << 0;
        // The point is 20 and 35 from ell's top end at (280, 125), and 10 and 40 from the copy's
        // grab point, now at (250, 200). The copy wins over the top end.
        QTest::newRow("copy and a top end")
            << QHighEllTopAt280 << 260.0 << 160.0 << DragTarget::Copy << (Ell | EllExt | Copy);
        QTest::newRow("nothing") << Initial << 700.0 << 600.0 << DragTarget::Nothing << 0;
    }
    void pressRegions()
    {
        QFETCH(Setup, setup);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(DragTarget, target);
        QFETCH(int, red);
        // The point (700, 600) lies outside every press region of the initial figure, so this only
        // sets the colours to a known start. Red found after the press must then come from the
        // press.
        release(f(), 700, 600);  // every line black, the parked copy too
        QCOMPARE(redLines(f()), 0);
        WindowState& s = f().st;
        // Only the stored fields are changed and nothing is redrawn, so these rows rely on the
        // press testing the fields and not the items on the screen.
        if (setup == EllTopAt60) s.ellTopX = 60;
        if (setup == MTopAt440) s.mTopX = 440;
        if (setup == QHighEllTopAt280) {
            s.qY = 200;
            s.ellTopX = 280;
        }
        // A value no press gives: the press starts from nothing grabbed.
        s.dragTarget = static_cast<DragTarget>(7);
        pressAt(f(), x, y);
        QCOMPARE(s.dragTarget, target);
        QCOMPARE(redLines(f()), red);
        // A grabbed copy comes out of its parked place onto its stored ends.
        rt::LineItem* copy = f().Line2[0];
        // With ell's top end set to 280 the copy still appears at 400: its ends come from its own
        // fields, not from ell's. A press that does not grab the copy leaves it parked.
        if (target == DragTarget::Copy)
            QCOMPARE(QLineF(copy->X1(), copy->Y1(), copy->X2(), copy->Y2()),
                     QLineF(400, 125, 100, 575));
        else
            QCOMPARE(copy->X1(), 1000.f);
    }

    void pressRecomputesThePivot()
    {
        WindowState& s = f().st;
        // The turns pivot on B and B', so an outdated crossing must be gone once the press is
        // done. On q, ell gives 300 * 225 / 450 + 100 = 250 and m gives -150 * 225 / 450 + 625 =
        // 550.
        s.xB = 0;
        s.xBPrime = 0;
        pressAt(f(), 400, 125);
        QCOMPARE(s.xB, 250.0);
        release(f(), 400, 125);
        pressAt(f(), 475, 125);
        QCOMPARE(s.xBPrime, 550.0);
    }

    // --- the turns ------------------------------------------------------------------------

    void turnOfEll()
    {
        WindowState& s = f().st;
        // Moves the copy 50 to the right, away from ell, so that its return to ell during the turn
        // can be seen.
        drag(f(), 250, 360, 300, 360);  // the copy stands beside ell
        QCOMPARE(f().Line2[0]->X1(), 450.f);

        pressAt(f(), 400, 125);
        QCOMPARE(s.dragTarget, DragTarget::EllTop);
        move(f(), 430, 125);
        QCOMPARE(s.ellTopX, 430.0);
        // B lies midway between the ends in height, 225 from each, so the bottom end moves as far
        // left as the top end moves right: 2 * 250 - 430 = 70.
        QCOMPARE(s.ellBottomX, 70.0);  // through B = (250, 350)
        rt::LineItem* ell = f().Line1[3];
        QCOMPARE(QLineF(ell->X1(), ell->Y1(), ell->X2(), ell->Y2()), QLineF(430, 125, 70, 575));
        QCOMPARE(f().Image1[0]->left(), 430.f);
        QCOMPARE(f().Image1[0]->top(), 135.f);
        // The extension carries ell on for 100 pixels upwards. Ell now leans 360 over 450, or 0.8
        // across for each pixel of height, so it ends at 430 + 80 = 510. Its ends are kept up to
        // date even while it is hidden.
        rt::LineItem* ext = f().Line2[1];
        QCOMPARE(QLineF(ext->X1(), ext->Y1(), ext->X2(), ext->Y2()), QLineF(430, 125, 510, 25));
        QVERIFY(!ext->visible());
        // B stays; the labels follow the new slope.
        QCOMPARE(s.xB, 250.0);
        // The new line at p is 360 * 300 / 450 + 70 = 310, and at r it is 360 * 75 / 450 + 70 =
        // 130.
        QCOMPARE(s.xA, 310.0);
        QCOMPARE(s.xC, 130.0);
        // The label is 31 above its crossing and shifted right by what ell leans over that height:
        // 31 * 360 / 450 = 24.8. In the initial figure the same rule gives 62 / 3.
        QCOMPARE(f().Label2[1]->left(), 274.8f);
        QCOMPARE(f().Label2[1]->top(), 319.f);
        QCOMPARE(f().Label2[0]->left(), 334.8f);
        QCOMPARE(f().Label2[2]->left(), 154.8f);
        // The copy lies on ell again and is parked.
        QCOMPARE(s.copyTopX, 430.0);
        QCOMPARE(s.copyBottomX, 70.0);
        QCOMPARE(s.copyTopY, 125.0);
        QCOMPARE(int(s.copyBottomY), 575);
        QCOMPARE(int(s.copyQX), 250);
        rt::LineItem* copy = f().Line2[0];
        QCOMPARE(QLineF(copy->X1(), copy->Y1(), copy->X2(), copy->Y2()),
                 QLineF(1000, 125, 1000, 575));

        // The picture takes the bottom end of before each move.
        move(f(), 130, 125);
        // Ell now leans the other way, with its bottom end at 2 * 250 - 130 = 370. The picture
        // still goes by the bottom end 70 and so shows no shift until the next move.
        QCOMPARE(s.ellBottomX, 370.0);
        QCOMPARE(f().Image1[0]->left(), 130.f);  // top end was right of the bottom end (70)
        move(f(), 100, 125);
        QCOMPARE(s.ellBottomX, 400.0);
        QCOMPARE(f().Image1[0]->left(), 121.f);  // 100 + 35 * (370 - 100) / 450
        QCOMPARE(f().Label2[1]->left(), 250.f);  // runs down to the right now: no shift
        QCOMPARE(s.xB, 250.0);

        release(f(), 100, 125);
        QCOMPARE(s.dragTarget, DragTarget::Nothing);
        QCOMPARE(redLines(f()), 0);
        // The copy is grabbed on ell again and drawn on top of it.
        pressAt(f(), 250, 350);
        QCOMPARE(s.dragTarget, DragTarget::Copy);
        QCOMPARE(QLineF(copy->X1(), copy->Y1(), copy->X2(), copy->Y2()),
                 QLineF(100, 125, 400, 575));
    }

    void turnOfM()
    {
        WindowState& s = f().st;
        QCOMPARE(f().Image1[1]->left(), float(475 + 25 + 35 * 150 / 450.0));
        pressAt(f(), 475, 125);
        QCOMPARE(s.dragTarget, DragTarget::MTop);
        // Straight down: nothing turns, but the picture loses the initial screen's 25 pixels.
        move(f(), 475, 140);
        QCOMPARE(s.mTopX, 475.0);
        QCOMPARE(s.mBottomX, 625.0);
        QCOMPARE(f().Image1[1]->left(), float(475 + 35 * 150 / 450.0));

        // Only the 30 pixels across count. B' is midway in height as B is, so the bottom end goes
        // to 2 * 550 - 505 = 595.
        move(f(), 505, 140);
        QCOMPARE(s.mTopX, 505.0);
        QCOMPARE(s.mBottomX, 595.0);  // through B' = (550, 350)
        rt::LineItem* m = f().Line1[4];
        QCOMPARE(QLineF(m->X1(), m->Y1(), m->X2(), m->Y2()), QLineF(505, 125, 595, 575));
        QCOMPARE(f().Image1[1]->left(), float(505 + 35 * 120 / 450.0));  // bottom of before
        QCOMPARE(f().Image1[1]->top(), 135.f);
        // M leans 90 over 450 to the right on its way down, so 100 pixels further up it is 20 to
        // the left: 505 - 20 = 485.
        rt::LineItem* ext = f().Line2[2];
        QCOMPARE(QLineF(ext->X1(), ext->Y1(), ext->X2(), ext->Y2()), QLineF(505, 125, 485, 25));
        QCOMPARE(s.xBPrime, 550.0);
        // At p: 595 - 90 * 300 / 450 = 535. At r: 595 - 90 * 75 / 450 = 580. The labels on m stand
        // exactly at these crossings, without the shift that those on ell get.
        QCOMPARE(s.xAPrime, 535.0);
        QCOMPARE(s.xCPrime, 580.0);
        QCOMPARE(f().Label2[3]->left(), 535.f);
        QCOMPARE(f().Label2[4]->left(), 550.f);
        QCOMPARE(f().Label2[5]->left(), 580.f);
        // Neither ell nor its copy moves.
        QCOMPARE(s.ellBottomX, 100.0);
        QCOMPARE(s.copyTopX, 400.0);
        QCOMPARE(int(s.copyQX), 250);
        QCOMPARE(f().Line2[0]->X1(), 1000.f);

        // The initial screen puts the picture back where it stood.
        press(f(), 505, 140, Qt::RightButton);
        QCOMPARE(f().Image1[1]->left(), float(475 + 25 + 35 * 150 / 450.0));
    }

    // --- the copy and the parallel lines ----------------------------------------------------

    void slideOfTheCopy()
    {
        WindowState& s = f().st;
        rt::LineItem* copy = f().Line2[0];
        // The press is 10 below the grab point. The copy does not jump to the pointer; it moves by
        // how far the pointer travels.
        pressAt(f(), 250, 360);
        QCOMPARE(s.dragTarget, DragTarget::Copy);
        QCOMPARE(copy->color(), QColor(255, 0, 0));
        // The 30 pixels across move both ends by the same amount, which keeps the copy parallel to
        // ell. The 10 pixels down have no effect.
        move(f(), 280, 370);
        QCOMPARE(QLineF(copy->X1(), copy->Y1(), copy->X2(), copy->Y2()),
                 QLineF(430, 125, 130, 575));
        QCOMPARE(s.copyTopX, 430.0);
        QCOMPARE(s.copyBottomX, 130.0);
        QCOMPARE(int(s.copyQX), 280);
        move(f(), 281.5, 370);
        // The stored grab point is rounded after each move, so the next one starts from 282: going
        // back by 1.5 gives 280.5, which rounds to 280.
        QCOMPARE(int(s.copyQX), 282);  // 281.5: a half goes to the even neighbour
        move(f(), 280, 370);
        QCOMPARE(int(s.copyQX), 280);  // 280.5
        release(f(), 280, 370);
        QCOMPARE(copy->color(), QColor(0, 0, 0));
        QCOMPARE(copy->X1(), 430.f);  // stays where it was slid
        QCOMPARE(s.ellTopX, 400.0);

        // The grab point went along: 45 pixels from it grabs, 51 does not, where the old
        // grab point (250) would have.
        pressAt(f(), 325, 350);
        QCOMPARE(s.dragTarget, DragTarget::Copy);
        release(f(), 325, 350);
        pressAt(f(), 229, 350);
        QCOMPARE(s.dragTarget, DragTarget::Nothing);
        release(f(), 229, 350);

        // Dragging q leaves the grab point's x where it was.
        drag(f(), 30, 350, 30, 400);
        QCOMPARE(s.qY, 400.0);
        QCOMPARE(int(s.copyQX), 280);
        QCOMPARE(copy->X1(), 430.f);
        // The press region is centred on the stored x of 280 and on q's current height, so after q
        // has moved to 400 the copy is grabbed there.
        pressAt(f(), 325, 400);
        QCOMPARE(s.dragTarget, DragTarget::Copy);
    }

    void parallelDrag_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("pictureTop");
        // The picture's top is 36 above p and 34 above q. The last row takes q below r at 500 to
        // show that the lines do not stop each other.
        QTest::newRow("p down") << 0 << 275.0 << 315.0 << 279.0;
        QTest::newRow("q up") << 1 << 350.0 << 290.0 << 256.0;
        QTest::newRow("q past r") << 1 << 350.0 << 560.0 << 526.0;
    }
    void parallelDrag()
    {
        QFETCH(int, line);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, pictureTop);
        WindowState& s = f().st;
        const int otherLine = 1 - line;
        const float otherY = f().Line1[otherLine]->Y1();
        // x = 20 is inside the left strip where p and q are grabbed, and the two lines are 75
        // apart, so only the wanted one is hit.
        pressAt(f(), 20, from);
        // Four moves add up to the whole distance, so steps lost or counted twice would show. The
        // small drift in x must change nothing.
        for (int i = 1; i <= 4; ++i) move(f(), 20 + i, from + (to - from) * i / 4);
        QCOMPARE(line == 0 ? s.pY : s.qY, to);
        rt::LineItem* l = f().Line1[line];
        QCOMPARE(QLineF(l->X1(), l->Y1(), l->X2(), l->Y2()), QLineF(50, to, 750, to));
        QCOMPARE(f().Image1[2 + line]->top(), float(pictureTop));
        QCOMPARE(f().Image1[2 + line]->left(), 50.f);
        // Each parallel line has two marks in Line3, 0 and 1 for p, 2 and 3 for q. Both start at x
        // = 680 on the line and run 20 to the left, one going down and one up.
        rt::LineItem* m0 = f().Line3[2 * line];
        rt::LineItem* m1 = f().Line3[2 * line + 1];
        QCOMPARE(QLineF(m0->X1(), m0->Y1(), m0->X2(), m0->Y2()), QLineF(680, to, 660, to + 10));
        QCOMPARE(QLineF(m1->X1(), m1->Y1(), m1->X2(), m1->Y2()), QLineF(680, to, 660, to - 10));
        // The crossings on this line follow it; A or B on ell, A' or B' on m.
        const double xOnEll = 300 * (575 - to) / 450 + 100;
        const double xOnM = -150 * (575 - to) / 450 + 625;
        QCOMPARE(line == 0 ? s.xA : s.xB, xOnEll);
        QCOMPARE(line == 0 ? s.xAPrime : s.xBPrime, xOnM);
        QCOMPARE(f().Label2[line]->top(), float(to - 31));
        QCOMPARE(f().Label2[line]->left(), float(xOnEll + 62.0 / 3));
        QCOMPARE(f().Label2[3 + line]->top(), float(to - 31));
        QCOMPARE(f().Label2[3 + line]->left(), float(xOnM));
        // Nothing else moves.
        QCOMPARE(f().Line1[otherLine]->Y1(), otherY);
        QCOMPARE(f().Line1[2]->Y1(), 500.f);
        QCOMPARE(int(s.copyQX), 250);
        QCOMPARE(f().Line2[0]->X1(), 1000.f);
        QCOMPARE(s.ellTopX, 400.0);
        QCOMPARE(s.mTopX, 475.0);
    }

    // --- release, idle moves, right button --------------------------------------------------

    void releasePaintsTheSevenLinesBlack()
    {
        // Colour index 12 is the red that redLines looks for. With all eight lines red and nothing
        // grabbed, the release shows which lines it repaints and that this does not depend on a
        // drag.
        for (int bit = P; bit <= Copy; bit <<= 1) draggable(f(), bit)->setColorIndex(12);
        f().Line1[2]->setColorIndex(12);  // r is none of them
        QCOMPARE(f().st.dragTarget, DragTarget::Nothing);
        release(f(), 700, 600);
        QCOMPARE(redLines(f()), 0);
        QCOMPARE(f().Line1[2]->color(), QColor(255, 0, 0));
        QCOMPARE(f().st.dragTarget, DragTarget::Nothing);
    }

    void idleMoveReplacesTheLabels()
    {
        WindowState& s = f().st;
        // The stored crossings and the labels are spoilt first, so correct values afterwards must
        // come from the move. The tops of labels 2 and 5, those on r, are left alone and are
        // expected at 500 - 31 = 469.
        s.xA = s.xB = s.xC = s.xAPrime = s.xBPrime = s.xCPrime = 0;
        for (rt::LabelItem* l : f().Label2) l->setLeft(0);
        for (int i : {0, 1, 3, 4}) f().Label2[i]->setTop(0);
        moveTo(f(), 700, 600);
        QCOMPARE(s.xA, 300.0);
        QCOMPARE(s.xB, 250.0);
        QCOMPARE(s.xC, 150.0);
        QCOMPARE(s.xAPrime, 525.0);
        QCOMPARE(s.xBPrime, 550.0);
        QCOMPARE(s.xCPrime, 600.0);
        const float shift = 62.0f / 3;
        const QPointF expected[6] = {{300 + shift, 244}, {250 + shift, 319}, {150 + shift, 469},
                                     {525, 244},         {550, 319},         {600, 469}};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(QPointF(f().Label2[i]->left(), f().Label2[i]->top()), expected[i]);
        // A move with the button held but nothing grabbed moves no line either.
        move(f(), 100, 100);
        QCOMPARE(s.ellTopX, 400.0);
        QCOMPARE(s.pY, 275.0);
    }

    void rightButtonDuringADrag()
    {
        WindowState& s = f().st;
        pressAt(f(), 400, 125);
        move(f(), 450, 125);
        QCOMPARE(s.ellTopX, 450.0);
        // The left button is still down when the right one is pressed, so both are in the button
        // state. The press ends the drag and puts the initial figure back.
        canvasEvent(f(), QEvent::MouseButtonPress, 450, 125, Qt::RightButton,
                    Qt::LeftButton | Qt::RightButton);
        QCOMPARE(s.dragTarget, DragTarget::Nothing);
        QCOMPARE(s.ellTopX, 400.0);
        QCOMPARE(f().Line1[3]->X1(), 400.f);
        // Ell and its extension are still red from the left press. The copy is red because the
        // initial figure has it so until a release.
        QCOMPARE(redLines(f()), Ell | EllExt | Copy);  // red until the next release
        // The left button is still held, but nothing is grabbed any more, so the drag must not
        // start again from here.
        move(f(), 500, 125, Qt::LeftButton | Qt::RightButton);
        QCOMPARE(s.ellTopX, 400.0);
        // Letting go of the right button repaints the lines although the left one is still down.
        canvasEvent(f(), QEvent::MouseButtonRelease, 500, 125, Qt::RightButton, Qt::LeftButton);
        QCOMPARE(redLines(f()), 0);
        release(f(), 500, 125);
        QCOMPARE(s.ellTopX, 400.0);
    }

    // Only a left press in figure mode keeps the pointer position; a release never does.
    void recordedPosition_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("memo");
        QTest::addColumn<bool>("recorded");
        // `recorded` says whether the press replaces the stored position. Figure mode with the
        // left button is the one row where the earlier move's position stays.
        QTest::newRow("left, figure mode") << int(Qt::LeftButton) << false << false;
        QTest::newRow("left, memo mode") << int(Qt::LeftButton) << true << true;
        QTest::newRow("right") << int(Qt::RightButton) << false << true;
        QTest::newRow("middle") << int(Qt::MiddleButton) << false << true;
    }
    void recordedPosition()
    {
        QFETCH(int, button);
        QFETCH(bool, memo);
        QFETCH(bool, recorded);
        WindowState& s = f().st;
        // Stores a position different from that of the press and of the release, so that the three
        // can be told apart afterwards.
        moveTo(f(), 100, 200);
        s.memoOn = memo ? 1 : 0;
        press(f(), 400, 125, Qt::MouseButton(button));
        QCOMPARE(s.lastX, recorded ? 400.0 : 100.0);
        QCOMPARE(s.lastY, recorded ? 125.f : 200.f);
        release(f(), 420, 130, Qt::MouseButton(button));
        QCOMPARE(s.lastX, recorded ? 400.0 : 100.0);
        // A press on ell's top end and a release 20 pixels away, with no move between, does not
        // turn ell.
        QCOMPARE(s.ellTopX, 400.0);
    }

    // --- routing ----------------------------------------------------------------------------

    void pressOnEllsPictureClicksIt()
    {
        WindowState& s = f().st;
        // (410, 150) lies on the picture of ell and within the press region of its top end.
        pressAt(f(), 410, 150);
        QCOMPARE(s.dragTarget, DragTarget::Nothing);
        // The copy's red is that of the initial figure. Neither ell nor its extension was painted,
        // so the canvas did not handle this press.
        QCOMPARE(redLines(f()), Copy);
        move(f(), 450, 150);
        QCOMPARE(s.ellTopX, 400.0);
        release(f(), 410, 150);
        // The click comes with the release over the picture and switches the extension; the next
        // full click below switches it off again.
        QCOMPARE(s.ellExtShown, 1);
        QVERIFY(f().Line2[1]->visible());
        QCOMPARE(s.ellTopX, 400.0);
        // Let go off the picture: no click.
        pressAt(f(), 410, 150);
        release(f(), 450, 150);
        QCOMPARE(s.ellExtShown, 1);
        pressAt(f(), 410, 150);
        release(f(), 410, 150);
        QCOMPARE(s.ellExtShown, 0);
        QVERIFY(!f().Line2[1]->visible());
    }

    void pictureClicks_data()
    {
        QTest::addColumn<int>("mode");  // 0 figure, 1 memo, 2 straight line
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("ell");
        QTest::addColumn<int>("m");
        // The same five expectations in each of the three modes give 15 rows: the pictures of ell
        // and m work whatever tool is on, and those of p, q and r only take the press.
        for (int mode = 0; mode < 3; ++mode) {
            const char* name[3] = {"figure", "memo", "line"};
            QTest::addRow("%s, ell", name[mode]) << mode << 410.0 << 150.0 << 1 << 0;
            QTest::addRow("%s, m", name[mode]) << mode << 520.0 << 140.0 << 0 << 1;
            QTest::addRow("%s, p", name[mode]) << mode << 60.0 << 250.0 << 0 << 0;
            QTest::addRow("%s, q", name[mode]) << mode << 60.0 << 330.0 << 0 << 0;
            QTest::addRow("%s, r", name[mode]) << mode << 60.0 << 480.0 << 0 << 0;
        }
    }
    void pictureClicks()
    {
        QFETCH(int, mode);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, ell);
        QFETCH(int, m);
        WindowState& s = f().st;
        // Sets the mode fields directly and leaves the buttons out, so only the handling of the
        // click is tested.
        s.memoOn = mode == 1;
        s.lineModeOn = mode == 2;
        pressAt(f(), x, y);
        release(f(), x, y);
        QCOMPARE(s.ellExtShown, ell);
        QCOMPARE(int(s.mExtShown), m);
        QCOMPARE(f().Line2[1]->visible(), ell == 1);
        QCOMPARE(f().Line2[2]->visible(), m == 1);
        QCOMPARE(s.dragTarget, DragTarget::Nothing);
        QCOMPARE(s.pY, 275.0);
        QCOMPARE(s.qY, 350.0);
    }

    void pressOnALabelDoesNothing()
    {
        WindowState& s = f().st;
        // The point stored here is one pixel off the press in both directions, so a press that
        // reached the canvas handlers by mistake could be noticed.
        moveTo(f(), 281, 331);
        // (280, 330) is on the label B and within the copy's press region.
        press(f(), 280, 330);
        QCOMPARE(s.dragTarget, DragTarget::Nothing);
        QCOMPARE(f().Line2[0]->X1(), 1000.f);
        move(f(), 330, 380);
        QCOMPARE(s.lastX, 281.0);  // the canvas handlers got nothing
        release(f(), 330, 380);
        QCOMPARE(s.copyTopX, 400.0);
        QCOMPARE(int(s.copyQX), 250);
    }

    // --- degenerate and far-off turns and drags ---------------------------------------------

    void turnAtTheTopEndsHeight()
    {
        WindowState& s = f().st;
        // With q at the height of the top ends, the pivot is the top end itself. Finding the
        // bottom end would mean dividing by a height difference of 125 - 125 = 0, so the turn has
        // to be left out.
        drag(f(), 30, 350, 30, 125);
        QCOMPARE(s.qY, 125.0);
        // The line's index leads to the other arrays: ell is Line1[3] with Image1[0] and Line2[1],
        // and m is Line1[4] with Image1[1] and Line2[2].
        for (int line : {3, 4}) {
            const double topX = line == 3 ? 400 : 475;
            const double bottomX = line == 3 ? 100 : 625;
            rt::PictureItem* pic = f().Image1[line - 3];
            rt::LineItem* ext = f().Line2[line - 2];
            const float picLeft = pic->left(), extX2 = ext->X2();
            pressAt(f(), topX, 125);
            QCOMPARE(s.dragTarget, line == 3 ? DragTarget::EllTop : DragTarget::MTop);
            for (int x : {int(topX) + 50, int(topX) - 30}) {
                // Setting the label to 0 shows whether the move still places it although the turn
                // itself is left out.
                f().Label2[line == 3 ? 1 : 4]->setLeft(0);
                move(f(), x, 125);
                QCOMPARE(line == 3 ? s.ellTopX : s.mTopX, topX);
                QCOMPARE(line == 3 ? s.ellBottomX : s.mBottomX, bottomX);
                QCOMPARE(f().Line1[line]->X1(), float(topX));
                QCOMPARE(f().Line1[line]->X2(), float(bottomX));
                QCOMPARE(pic->left(), picLeft);
                QCOMPARE(ext->X2(), extX2);
                QCOMPARE(f().Line2[0]->X1(), 1000.f);
                QCOMPARE(s.copyTopX, 400.0);
                // Still re-placed: B and B' lie at the top ends now.
                QCOMPARE(f().Label2[line == 3 ? 1 : 4]->left(),
                         float(line == 3 ? 400 + 62.0 / 3 : 475));
                QCOMPARE(firstNonFinite(f()), QString());
            }
            release(f(), topX, 125);
        }
        // Away from that height the turn works again.
        drag(f(), 30, 125, 30, 350);
        drag(f(), 400, 125, 430, 125);
        QCOMPARE(s.ellBottomX, 70.0);
    }

    void farOff_data()
    {
        QTest::addColumn<double>("qY");  // where q stands during the drag
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("y0");
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::newRow("p a million down") << 350.0 << 20.0 << 275.0 << 20.0 << 1e6;
        QTest::newRow("q a million up") << 350.0 << 20.0 << 350.0 << 20.0 << -1e6;
        QTest::newRow("ell's top a million right") << 350.0 << 400.0 << 125.0 << 1e6 << 125.0;
        QTest::newRow("m's top a million left") << 350.0 << 475.0 << 125.0 << -1e6 << 3e5;
        QTest::newRow("copy a million right") << 350.0 << 250.0 << 350.0 << 1e6 << 350.0;
        // With q only 0.25 below the top end, each pixel at the top moves the bottom end by 449.75
        // / 0.25 = 1799 pixels, so a million becomes about 1.8e9. In the next row q is 0.25 above
        // the top end, so both ends move to the same side.
        QTest::newRow("ell's top next to q") << 125.25 << 400.0 << 125.0 << 1e6 << 125.0;
        QTest::newRow("m's top next to q") << 124.75 << 475.0 << 125.0 << -1e6 << 125.0;
        QTest::newRow("ell's top 1e30 right") << 125.25 << 400.0 << 125.0 << 1e30 << 125.0;
    }
    void farOff()
    {
        QFETCH(double, qY);
        QFETCH(double, x0);
        QFETCH(double, y0);
        QFETCH(double, x1);
        QFETCH(double, y1);
        WindowState& s = f().st;
        if (qY != 350) drag(f(), 30, 350, 30, qY);
        QCOMPARE(s.qY, qY);
        // A full copy of the state after q has been placed, so the comparison at the end is with
        // the start of this drag and not with the initial figure.
        const WindowState before = s;
        pressAt(f(), x0, y0);
        QVERIFY(s.dragTarget != DragTarget::Nothing);
        // Out there and back, in big steps and in small ones, painting as it goes.
        QElapsedTimer timer;
        timer.start();
        for (int i = 1; i <= 10; ++i) {
            move(f(), x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10);
            QCOMPARE(firstNonFinite(f()), QString());
            grabCanvas(f());
        }
        // Small steps far out are a case of their own: the line is already huge and is painted
        // again after each pixel. In the 1e30 row adding i changes nothing, since a double cannot
        // resolve it there.
        for (int i = 1; i <= 10; ++i) {
            move(f(), x1 + i, y1 + i);
            grabCanvas(f());
        }
        move(f(), x0, y0);
        grabCanvas(f());
        // Covers 21 moves, each followed by a paint. The limit fails the test if the cost of
        // drawing grows with the length of a line.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(firstNonFinite(f()), QString());
        release(f(), x0, y0);
        // Back where it began, up to what the far trip cost in precision.
        auto near = [](double a, double b) { return std::abs(a - b) < 1e-3 * (1 + std::abs(b)); };
        // The tolerance grows with the value: around 400 it is about 0.4. The 1e30 row is left out
        // because adding 400 to such a number loses the 400 altogether, so the start cannot be
        // recovered.
        if (x1 < 1e20) {
            QVERIFY2(near(s.pY, before.pY) && near(s.qY, before.qY), "p, q");
            QVERIFY2(near(s.ellTopX, before.ellTopX) && near(s.ellBottomX, before.ellBottomX),
                     qPrintable(QStringLiteral("ell %1 %2").arg(s.ellTopX).arg(s.ellBottomX)));
            QVERIFY2(near(s.mTopX, before.mTopX) && near(s.mBottomX, before.mBottomX), "m");
            QVERIFY2(near(s.copyTopX, before.copyTopX), "copy");
        }
        // And the figure still answers.
        ShowInitialScreen(f());
        drag(f(), 400, 125, 430, 125);
        QCOMPARE(s.ellBottomX, 70.0);
    }

    // --- touch ------------------------------------------------------------------------------

    void touchDrag()
    {
        WindowState& s = f().st;
        f().show();
        // The window has to be on the screen before touch events are sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(&f()));
        moveTo(f(), 700, 600);  // the last pointer position is far from where the finger lands
        // The test owns the device it registers; it goes at the end of this test.
        std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
        QPointingDevice* screen = device.get();
        // Touch positions are given in the widget's coordinates, which include the frame around
        // the canvas. Adding it makes (400, 125) land on ell's top end.
        const QPoint frame(rt::Canvas::kFrame, rt::Canvas::kFrame);
        // The touch sequence is a temporary and sends its event when the statement ends, so the
        // checks after it already see the result.
        QTest::touchEvent(f().gamen, screen).press(0, QPoint(400, 125) + frame);
        QCOMPARE(s.dragTarget, DragTarget::EllTop);
        QCOMPARE(f().Line1[3]->color(), QColor(255, 0, 0));
        QTest::touchEvent(f().gamen, screen).move(0, QPoint(420, 140) + frame);
        QTest::touchEvent(f().gamen, screen).move(0, QPoint(440, 150) + frame);
        // Measured from the old pointer position at x = 700, the first move would have thrown the
        // top end 280 pixels to the left. The two moves add 20 each, and the bottom end is 2 * 250
        // - 440 = 60.
        QCOMPARE(s.ellTopX, 440.0);  // no jump from the old pointer position
        QCOMPARE(s.ellBottomX, 60.0);
        QTest::touchEvent(f().gamen, screen).release(0, QPoint(440, 150) + frame);
        QCOMPARE(s.dragTarget, DragTarget::Nothing);
        QCOMPARE(f().Line1[3]->color(), QColor(0, 0, 0));
        // A tap on the picture of m shows its continuation.
        QTest::touchEvent(f().gamen, screen).press(0, QPoint(520, 140) + frame);
        QTest::touchEvent(f().gamen, screen).release(0, QPoint(520, 140) + frame);
        QCOMPARE(int(s.mExtShown), 1);
    }
};

QTEST_MAIN(TestDragging)
#include "test_dragging.moc"
