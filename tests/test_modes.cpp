// SPDX-License-Identifier: GPL-3.0-or-later
// The tool modes and their toolbar, driven through real clicks on the controls.
#include <QAccessible>
#include <QRandomGenerator>
#include <QTest>
#include <memory>

#include "tools_testutil.h"

using testutil::enabledPattern;
using testutil::rasterIsWhite;
using toolstest::Driver;

namespace {

// The index is the digit in an "Option1(n)" name. Entries 3 and 7, the two eraser options, share
// 15, so penColor alone cannot tell which of the two is selected.
constexpr int kPenColours[8] = {12, 10, 9, 15, 12, 10, 9, 15};
// The index is the digit in an "Option2(n)" name. Entry 3, the value 0, is both the colour at the
// start and the one line mode takes each time it is switched on.
constexpr int kLineColours[4] = {12, 10, 9, 0};

// What the state and the toolbar show after a row's event.
struct Toolbar {
    int memoOn;
    int lineModeOn;
    // From 1 to 5 while line mode is on. It may keep its number after the mode goes off, so a
    // value other than 0 does not mean that line mode is on.
    int lineSlot;
    // Pens are enabled all together or not at all: the check expands this one flag to a string of
    // eight equal digits.
    bool pens;             // the eight pen options enabled
    bool colours;          // the four colour options enabled
    // Has to keep the form "Option1(7)", since modeTable cuts the digit out by its position.
    const char* selected;  // the selected option, as selectedOption names it
    bool memoBold;         // 「メモ」 bold
    bool lineBold;         // 「直線」 bold
    bool circle;           // the eraser circle shown
};

// The values are streamed in the order in which modeTable_data adds its columns: setup, event,
// after. A column added there needs its value here at the same place.
void row(const char* name, const char* setup, const char* event, const Toolbar& after)
{
    QTest::newRow(name) << QString::fromUtf8(setup) << QString::fromUtf8(event) << after;
}

}  // namespace

// Lets a Toolbar travel through QTest's data table to QFETCH. The macro specializes a Qt template,
// so it has to stand outside the unnamed namespace, after the struct is complete.
Q_DECLARE_METATYPE(Toolbar)

class TestModes : public testutil::WindowTest {
    Q_OBJECT

private slots:

    // Figure mode has no flag of its own: it is the state with memoOn and lineModeOn both 0. An
    // option is selected even here, although both groups are disabled, and penColor is already 12
    // with no pen selected.
    void startsInFigureMode()
    {
        QCOMPARE(f->st.memoOn, 0);
        QCOMPARE(f->st.lineModeOn, 0);
        QCOMPARE(f->st.lineSlot, 0);
        QCOMPARE(enabledPattern(f->Option1), QStringLiteral("00000000"));
        QCOMPARE(enabledPattern(f->Option2), QStringLiteral("0000"));
        QCOMPARE(toolstest::selectedOption(*f), QStringLiteral("Option2(3)"));
        QCOMPARE(f->st.penColor, 12);
        QCOMPARE(f->st.lineColor, int16_t(0));
        QVERIFY(!f->Shape1->visible());
        QVERIFY(!rt::isBold(f->Command3));
        QVERIFY(!rt::isBold(f->Command5));
    }

    // Every from / event / to of the mode table, with what is enabled, what is selected and which
    // caption is bold afterwards.
    void modeTable_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("event");
        QTest::addColumn<Toolbar>("after");
        // The options a tool selects when it goes on: the first pen for メモ, the black colour for
        // 直線. The second is also what the window starts with, so figure rows expect it as well.
        const char *o10 = "Option1(0)", *o23 = "Option2(3)";

        // One row to a case, every expected value by its name.
        // clang-format off
        row("figure, メモ", "", "M",
            {.memoOn = 1, .lineModeOn = 0, .lineSlot = 0, .pens = true, .colours = false,
             .selected = o10, .memoBold = true, .lineBold = false, .circle = false});
        // Leaving memo mode hides the eraser circle but keeps the pen's selection, which is why
        // selected is not o23 here.
        row("memo with the eraser, メモ", "M P7", "M",
            {.memoOn = 0, .lineModeOn = 0, .lineSlot = 0, .pens = false, .colours = false,
             .selected = "Option1(7)", .memoBold = false, .lineBold = false, .circle = false});
        // L takes slot 1, the finished line moves lineSlot on to 2, and メモ then turns line mode
        // off without setting it back to 0.
        row("line, メモ: lineSlot stays", "L C1 D", "M",
            {.memoOn = 1, .lineModeOn = 0, .lineSlot = 2, .pens = true, .colours = false,
             .selected = o10, .memoBold = true, .lineBold = false, .circle = false});
        row("figure, 直線", "", "L",
            {.memoOn = 0, .lineModeOn = 1, .lineSlot = 1, .pens = false, .colours = true,
             .selected = o23, .memoBold = false, .lineBold = true, .circle = false});
        row("memo with the eraser, 直線", "M P3", "L",
            {.memoOn = 0, .lineModeOn = 1, .lineSlot = 1, .pens = false, .colours = true,
             .selected = o23, .memoBold = false, .lineBold = true, .circle = false});
        // Boxes 1 and 2 count as used slots even with no line drawn, so the lowest free one is 3.
        row("boxes 1 and 2 ticked by hand, 直線", "T1 T2", "L",
            {.memoOn = 0, .lineModeOn = 1, .lineSlot = 3, .pens = false, .colours = true,
             .selected = o23, .memoBold = false, .lineBold = true, .circle = false});
        // With no slot free the click is refused: the mode stays off, lineSlot is 0 and the
        // options remain disabled.
        row("figure, all slots used, 直線", "T1 T2 T3 T4 T5", "L",
            {.memoOn = 0, .lineModeOn = 0, .lineSlot = 0, .pens = false, .colours = false,
             .selected = o23, .memoBold = false, .lineBold = false, .circle = false});
        // The refusal comes before memo mode is given up: memo stays on with its pen 5, where a
        // free slot would have ended it.
        row("memo, all slots used, 直線", "T1 T2 T3 T4 T5 M P5", "L",
            {.memoOn = 1, .lineModeOn = 0, .lineSlot = 0, .pens = true, .colours = false,
             .selected = "Option1(5)", .memoBold = true, .lineBold = false, .circle = false});
        // The same refusal must not hide the eraser circle either. This is the one row that
        // expects the circle to be visible.
        row("memo with the eraser, all used, 直線", "T1 T2 T3 T4 T5 M P7", "L",
            {.memoOn = 1, .lineModeOn = 0, .lineSlot = 0, .pens = true, .colours = false,
             .selected = "Option1(7)", .memoBold = true, .lineBold = false, .circle = true});
        row("line, 直線: lineSlot stays", "L C2 D", "L",
            {.memoOn = 0, .lineModeOn = 0, .lineSlot = 2, .pens = false, .colours = false,
             .selected = "Option2(2)", .memoBold = false, .lineBold = false, .circle = false});
        // Only slot 5 is free, so finishing its line leaves nowhere to draw: line mode switches
        // itself off and lineSlot returns to 0, while colour 1 stays selected.
        row("line, the last free slot finished", "T1 T2 T3 T4 L C1", "D",
            {.memoOn = 0, .lineModeOn = 0, .lineSlot = 0, .pens = false, .colours = false,
             .selected = "Option2(1)", .memoBold = false, .lineBold = false, .circle = false});
        row("memo off and on: thin red again", "M P6 M", "M",
            {.memoOn = 1, .lineModeOn = 0, .lineSlot = 0, .pens = true, .colours = false,
             .selected = o10, .memoBold = true, .lineBold = false, .circle = false});
        // The first line uses slot 1 and ticks its box, leaving lineSlot at 2. T1 then unticks box
        // 1, so the next 直線 has to search again and take 1, not go on with the old 2. The colour
        // also goes from C0 back to black.
        row("line off and on: black, lowest free slot", "L C0 D L T1", "L",
            {.memoOn = 0, .lineModeOn = 1, .lineSlot = 1, .pens = false, .colours = true,
             .selected = o23, .memoBold = false, .lineBold = true, .circle = false});
        row("memo with the eraser, 初期画面", "M P7 D", "I",
            {.memoOn = 0, .lineModeOn = 0, .lineSlot = 0, .pens = false, .colours = false,
             .selected = "Option1(7)", .memoBold = false, .lineBold = false, .circle = false});
        row("line, 初期画面", "L C0 D D", "I",
            {.memoOn = 0, .lineModeOn = 0, .lineSlot = 0, .pens = false, .colours = false,
             .selected = "Option2(0)", .memoBold = false, .lineBold = false, .circle = false});
        // A right click on the canvas ends the tool as 初期画面 does, and likewise leaves the chosen
        // pen selected.
        row("memo, right click on the canvas", "M P3", "R",
            {.memoOn = 0, .lineModeOn = 0, .lineSlot = 0, .pens = false, .colours = false,
             .selected = "Option1(3)", .memoBold = false, .lineBold = false, .circle = false});
        row("line, right click on the canvas", "L D", "R",
            {.memoOn = 0, .lineModeOn = 0, .lineSlot = 0, .pens = false, .colours = false,
             .selected = o23, .memoBold = false, .lineBold = false, .circle = false});
        // Clicks on a disabled option must change nothing: this row and the next two expect
        // exactly what their setup alone gives.
        row("figure, a disabled pen is clicked", "", "P4",
            {.memoOn = 0, .lineModeOn = 0, .lineSlot = 0, .pens = false, .colours = false,
             .selected = o23, .memoBold = false, .lineBold = false, .circle = false});
        row("memo, a disabled colour is clicked", "M", "C0",
            {.memoOn = 1, .lineModeOn = 0, .lineSlot = 0, .pens = true, .colours = false,
             .selected = o10, .memoBold = true, .lineBold = false, .circle = false});
        row("line, a disabled pen is clicked", "L", "P3",
            {.memoOn = 0, .lineModeOn = 1, .lineSlot = 1, .pens = false, .colours = true,
             .selected = o23, .memoBold = false, .lineBold = true, .circle = false});
        // clang-format on
    }
    // Runs the setup and the event as two scripts, so that a failure in the setup shows on a line
    // of its own, and then compares the whole toolbar, not only what the event should change.
    void modeTable()
    {
        QFETCH(QString, setup);
        QFETCH(QString, event);
        QFETCH(Toolbar, after);
        Driver d(*f);
        QCOMPARE(d.run(setup), QString());
        QCOMPARE(d.run(event), QString());

        QCOMPARE(f->st.memoOn, after.memoOn);
        QCOMPARE(f->st.lineModeOn, after.lineModeOn);
        QCOMPARE(f->st.lineSlot, after.lineSlot);
        QCOMPARE(enabledPattern(f->Option1), QString(8, after.pens ? '1' : '0'));
        QCOMPARE(enabledPattern(f->Option2), QString(4, after.colours ? '1' : '0'));
        const QString selected = QString::fromUtf8(after.selected);
        QCOMPARE(toolstest::selectedOption(*f), selected);
        QCOMPARE(rt::isBold(f->Command3), after.memoBold);
        QCOMPARE(rt::isBold(f->Command5), after.lineBold);
        QCOMPARE(f->Shape1->visible(), after.circle);

        // The selected option's handler ran: its colour is the current one.
        const int index = selected.mid(8, 1).toInt();
        // Only the selected option's group is checked; the other group's colour keeps whatever an
        // earlier choice left there.
        if (selected.startsWith("Option1"))
            QCOMPARE(f->st.penColor, kPenColours[index]);
        else
            QCOMPARE(int(f->st.lineColor), kLineColours[index]);
    }

    // A tool switched on or off from code, with no click and no font set by hand: its caption
    // and what assistive technology reads of its button follow the one value.
    void toggleShowsWhereverItIsSet_data()
    {
        QTest::addColumn<int>("tool");  // 0 メモ, 1 直線, 2 方眼
        QTest::newRow("memoOn") << 0;
        QTest::newRow("lineModeOn") << 1;
        QTest::newRow("gridOn") << 2;
    }
    void toggleShowsWhereverItIsSet()
    {
        QFETCH(int, tool);
        // Pointers to the window's own toggles, in the same order as the buttons below: a copied
        // toggle would show its value on no button. The grid's button is Command4 and the line
        // tool's Command5, so the numbers do not follow the tools' order.
        rt::Toggle* toggles[3] = {&f->st.memoOn, &f->st.lineModeOn, &f->st.gridOn};
        QPushButton* buttons[3] = {f->Command3, f->Command5, f->Command4};
        rt::Toggle& t = *toggles[tool];
        QPushButton* b = buttons[tool];

        // Each value is set twice in a row to show that setting it again neither flips nor loses
        // the display; the last 1 switches it on again after an off.
        for (int on : {1, 1, 0, 0, 1}) {
            t = on;
            QCOMPARE(int(t), on);
            QCOMPARE(rt::isBold(b), on == 1);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
            QVERIFY(a);
            QVERIFY(a->state().checkable);
            QCOMPARE(bool(a->state().checked), on == 1);
            // The description is checked besides the checked state because it is a text of its own
            // and could fall out of step with it.
            QCOMPARE(a->text(QAccessible::Description),
                     on ? QStringLiteral("オン") : QStringLiteral("オフ"));
            // The other two tools stay as they were.
            for (int k = 0; k < 3; ++k)
                if (k != tool) QVERIFY(!rt::isBold(buttons[k]));
        }
    }

    // Only the tool's value says it is on: a bold caption font from elsewhere (a desktop whose
    // font is bold) turns no tool on for a screen reader.
    void boldFontAloneTurnsNoToolOn()
    {
        // Starts from the button's own font so that only the weight differs from what the window
        // set.
        QFont bold = f->Command3->font();
        bold.setBold(true);
        f->Command3->setFont(bold);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f->Command3);
        QVERIFY(a);
        QVERIFY(!a->state().checked);
        QCOMPARE(a->text(QAccessible::Description), QStringLiteral("オフ"));
        QCOMPARE(f->st.memoOn, 0);
    }

    // A copy of the window state keeps the values and shows them on no button.
    void aCopyOfTheStateShowsNothing()
    {
        // The copy takes the numbers but not the tie to the buttons. Were the tie copied too,
        // setting memoOn on a saved state would change the toolbar of the live window.
        WindowState copy = f->st;
        copy.memoOn = 1;
        copy.gridOn = 1;
        QCOMPARE(copy.memoOn, 1);
        QCOMPARE(f->st.memoOn, 0);
        QVERIFY(!rt::isBold(f->Command3));
        QVERIFY(!rt::isBold(f->Command4));

        // Assigned back, the window's own toggles take the values and show them.
        f->st = copy;
        // Assignment must carry the values over while each toggle of the window keeps its own
        // button. lineModeOn was 0 in the copy, so Command5 stays plain.
        QCOMPARE(f->st.memoOn, 1);
        QVERIFY(rt::isBold(f->Command3));
        QVERIFY(rt::isBold(f->Command4));
        QVERIFY(!rt::isBold(f->Command5));
    }

    // A check changed by anything but the tool (Qt's own toggle for assistive technology calls
    // setChecked) is asked for as a click: the tool's handler decides, and the button, the
    // state and the tool agree afterwards, also where the handler refuses.
    void aCheckFromElsewhereRunsTheTool_data()
    {
        QTest::addColumn<int>("tool");  // 0 メモ, 1 直線, 2 方眼
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("onBefore");
        QTest::addColumn<bool>("slotsFull");  // all five slot boxes ticked
        QTest::addColumn<bool>("onAfter");
        QTest::newRow("memo on by toggle()") << 0 << "toggle" << false << false << true;
        QTest::newRow("memo off by toggle()") << 0 << "toggle" << true << false << false;
        QTest::newRow("memo on by setChecked") << 0 << "setChecked" << false << false << true;
        QTest::newRow("memo on by accessible toggle") << 0 << "toggleAction" << false << false << true;
        QTest::newRow("line on by toggle()") << 1 << "toggle" << false << false << true;
        QTest::newRow("line refused, slots full") << 1 << "toggle" << false << true << false;
        QTest::newRow("line refused by accessible toggle") << 1 << "toggleAction" << false << true << false;
        QTest::newRow("grid on by toggle()") << 2 << "toggle" << false << false << true;
        QTest::newRow("grid off by setChecked") << 2 << "setChecked" << true << false << false;
        QTest::newRow("grid on by accessible press") << 2 << "pressAction" << false << false << true;
    }
    void aCheckFromElsewhereRunsTheTool()
    {
        QFETCH(int, tool);
        QFETCH(QString, how);
        QFETCH(bool, onBefore);
        QFETCH(bool, slotsFull);
        QFETCH(bool, onAfter);
        QPushButton* buttons[3] = {f->Command3, f->Command5, f->Command4};
        rt::Toggle* toggles[3] = {&f->st.memoOn, &f->st.lineModeOn, &f->st.gridOn};
        QPushButton* b = buttons[tool];
        if (slotsFull)
            for (QCheckBox* c : f->Check1) rt::setCheckValue(c, 1);
        if (onBefore) b->click();
        QCOMPARE(int(*toggles[tool]), onBefore ? 1 : 0);

        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        QVERIFY(a && a->actionInterface());
        if (how == QLatin1String("toggle"))
            b->toggle();
        else if (how == QLatin1String("setChecked"))
            b->setChecked(!onBefore);
        else if (how == QLatin1String("toggleAction"))
            a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        else
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

        QCOMPARE(int(*toggles[tool]), onAfter ? 1 : 0);
        QCOMPARE(b->isChecked(), onAfter);
        QCOMPARE(bool(a->state().checked), onAfter);
        QCOMPARE(rt::isBold(b), onAfter);
        QCOMPARE(a->text(QAccessible::Description),
                 onAfter ? QStringLiteral("オン") : QStringLiteral("オフ"));
        // What the tool does when it is on.
        if (tool == 0) QCOMPARE(enabledPattern(f->Option1), QString(8, onAfter ? '1' : '0'));
        if (tool == 1) QCOMPARE(enabledPattern(f->Option2), QString(4, onAfter ? '1' : '0'));
        if (tool == 2)
            for (const rt::LineItem* l : f->Line5) QCOMPARE(l->visible(), onAfter);
    }

    // A tool that is on shows it by the bold caption alone: its button's face is drawn as an
    // unchecked button's, not pressed in.
    void aCheckedButtonIsDrawnAsAnUncheckedOne_data()
    {
        QTest::addColumn<int>("tool");  // 0 メモ, 1 直線, 2 方眼
        QTest::newRow("memo") << 0;
        QTest::newRow("line") << 1;
        QTest::newRow("grid") << 2;
    }
    void aCheckedButtonIsDrawnAsAnUncheckedOne()
    {
        QFETCH(int, tool);
        QPushButton* b = (tool == 0 ? f->Command3 : tool == 1 ? f->Command5 : f->Command4);
        b->click();
        QVERIFY(b->isChecked());
        const QImage checked = b->grab().toImage();
        b->click();
        QVERIFY(!b->isChecked());
        const QImage plain = b->grab().toImage();
        QVERIFY(checked != plain);  // the caption's weight differs
        rt::setBold(b, true);
        QCOMPARE(b->grab().toImage(), checked);
    }

    // A long run of random user actions never has both modes on, and the toolbar always shows
    // the mode that is on.
    void noSequenceMakesBothModesOn()
    {
        // M, L and D stand twice among the 22 entries and so come up twice as often as the others,
        // which gives more mode changes and more finished strokes and lines.
        const QStringList alphabet = {"M",  "L",  "M",  "L",  "G",  "I",  "R",  "D",
                                      "D",  "K",  "P0", "P3", "P5", "P7", "C0", "C2",
                                      "C3", "T1", "T2", "T3", "T4", "T5"};
        // The fixed seed gives the same sequence on every run, so a failure can be repeated.
        QRandomGenerator rng(4711);
        Driver d(*f);
        QString script;
        for (int i = 0; i < 1500; ++i) {
            const QString a = alphabet[int(rng.bounded(alphabet.size()))];
            script += a + ' ';
            QCOMPARE(d.run(a), QString());
            const WindowState& s = f->st;
            // The last 60 characters of the script go into the failure message. The byte array has
            // to be a named variable, because w points into it for the rest of the pass.
            const QByteArray where = ("after: " + script.right(60)).toUtf8();
            const char* w = where.constData();
            QVERIFY2(!(s.memoOn == 1 && s.lineModeOn == 1), w);
            QVERIFY2(s.memoOn == 0 || s.memoOn == 1, w);
            // Checked in one direction only: line mode on requires a slot from 1 to 5, but with
            // the mode off lineSlot may still hold an old number.
            QVERIFY2(s.lineModeOn == 0 || (s.lineSlot >= 1 && s.lineSlot <= 5), w);
            QVERIFY2(rt::isBold(f->Command3) == (s.memoOn == 1), w);
            QVERIFY2(rt::isBold(f->Command5) == (s.lineModeOn == 1), w);
            QVERIFY2(rt::isBold(f->Command4) == (s.gridOn == 1), w);
            QVERIFY2(enabledPattern(f->Option1) == QString(8, s.memoOn ? '1' : '0'), w);
            QVERIFY2(enabledPattern(f->Option2) == QString(4, s.lineModeOn ? '1' : '0'), w);
            const QString sel = toolstest::selectedOption(*f);
            const bool eraser = sel == "Option1(3)" || sel == "Option1(7)";
            // Both conditions are needed, since an eraser option stays selected after memo mode is
            // left and the circle must then be gone.
            QVERIFY2(f->Shape1->visible() == (s.memoOn == 1 && eraser), w);
            // Each action is complete in itself, so no stroke or rubber band may still be open
            // between two of them.
            QVERIFY2(s.penDown == 0 && s.lineDrawing == 0, w);
            // A line away from its parking place must have its box ticked. The reverse is not
            // required: a box ticked by hand may belong to a line never drawn. Line4 counts from
            // 0, so slot 1 is index 0.
            for (int k = 0; k < 5; ++k)
                QVERIFY2(testutil::parked(f->Line4[k]) || rt::checkValue(f->Check1[size_t(k)]) == 1,
                         w);
        }
    }

    // The tools' share of the initial screen, from a window with every tool in use.
    void initialScreenSwitchesEverythingOff_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("初期画面") << "I";
        QTest::newRow("right click") << "R";
        QTest::newRow("twice") << "I I";
    }
    void initialScreenSwitchesEverythingOff()
    {
        QFETCH(QString, how);
        Driver d(*f);
        QCOMPARE(d.run("G L C0 D D D M P4 D P7"), QString());
        QVERIFY(!rasterIsWhite(*f));
        QCOMPARE(toolstest::boxes(*f), QStringLiteral("11100"));

        QCOMPARE(d.run(how), QString());
        const WindowState& s = f->st;
        QCOMPARE(s.memoOn, 0);
        QCOMPARE(s.lineModeOn, 0);
        QCOMPARE(s.lineSlot, 0);
        QCOMPARE(s.gridOn, 0);
        QVERIFY(rasterIsWhite(*f));
        QVERIFY(!f->Shape1->visible());
        QCOMPARE(f->gamen->raster().drawWidth(), 3);
        QVERIFY(!rt::isBold(f->Command3));
        QVERIFY(!rt::isBold(f->Command4));
        QVERIFY(!rt::isBold(f->Command5));
        QCOMPARE(enabledPattern(f->Option1), QStringLiteral("00000000"));
        QCOMPARE(enabledPattern(f->Option2), QStringLiteral("0000"));
        QCOMPARE(toolstest::boxes(*f), QStringLiteral("00000"));
        for (rt::LineItem* l : f->Line4) QVERIFY(testutil::parked(l));
        for (rt::LineItem* l : f->Line5) QVERIFY(!l->visible());
        for (rt::LineItem* l : f->Line6) QVERIFY(!l->visible());
        // What it leaves: the pen and colour chosen last.
        QCOMPARE(s.penColor, 15);
        QCOMPARE(s.lineColor, int16_t(12));
        QCOMPARE(toolstest::selectedOption(*f), QStringLiteral("Option1(7)"));

        // From there the tools start afresh.
        QCOMPARE(d.run("L"), QString());
        QCOMPARE(s.lineSlot, 1);
        QCOMPARE(toolstest::selectedOption(*f), QStringLiteral("Option2(3)"));
        QCOMPARE(d.run("G"), QString());
        QVERIFY(f->Line5[0]->visible());
        QVERIFY(rt::isBold(f->Command4));
    }

    // A right click in the middle of a stroke or a line: once the left button is let go elsewhere,
    // no pen or rubber band follows the pointer when the tool is switched on again.
    void rightClickDuringADragLeavesNothingFollowing_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("stroke") << "M";
        QTest::newRow("line") << "L";
    }
    // Sends the button events one by one, since the case depends on their order: left press, drag,
    // right press with the left still held, right release, left release. Only then is the tool
    // switched on again and the pointer moved.
    void rightClickDuringADragLeavesNothingFollowing()
    {
        QFETCH(QString, mode);
        Driver d(*f);
        QCOMPARE(d.run(mode), QString());
        testutil::move(*f, 600, 560, Qt::NoButton);
        testutil::press(*f, 600, 560);
        testutil::move(*f, 650, 570);
        // A press event reports its own button among those held, so the right press carries both.
        const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;
        testutil::canvasEvent(*f, QEvent::MouseButtonPress, 650, 570, Qt::RightButton, both);
        // The right press itself has to end the stroke or line, before either button is released.
        QCOMPARE(f->st.penDown, 0);
        QCOMPARE(f->st.lineDrawing, 0);
        // A release event no longer counts its own button, so only the left one is still reported
        // as held.
        testutil::canvasEvent(*f, QEvent::MouseButtonRelease, 650, 570, Qt::RightButton,
                              Qt::LeftButton);
        testutil::release(*f, 650, 570);
        QVERIFY(rasterIsWhite(*f));

        // The right click switched the tool off, so the same script switches it on again and does
        // not toggle it off.
        QCOMPARE(d.run(mode), QString());
        // Two moves with no button held: a pen or line left active would join the first point to
        // the second and show in the raster or on the first slot's line.
        testutil::move(*f, 700, 580, Qt::NoButton);
        testutil::move(*f, 760, 600, Qt::NoButton);
        QVERIFY(rasterIsWhite(*f));
        QVERIFY(testutil::parked(f->Line4[0]));
    }
};

// QTEST_MAIN creates the application object that the widgets need before the first test runs.
QTEST_MAIN(TestModes)
#include "test_modes.moc"
