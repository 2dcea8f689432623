// SPDX-License-Identifier: GPL-3.0-or-later
// The tool modes and their toolbar, driven through real clicks on the controls.
#include <QRandomGenerator>
#include <QTest>
#include <memory>

#include "tools_testutil.h"

using testutil::enabledPattern;
using testutil::rasterIsWhite;
using toolstest::Driver;

namespace {

constexpr int kPenColours[8] = {12, 10, 9, 15, 12, 10, 9, 15};
constexpr int kLineColours[4] = {12, 10, 9, 0};

}  // namespace

class TestModes : public testutil::WindowTest {
    Q_OBJECT

private slots:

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
        QTest::addColumn<int>("memoOn");
        QTest::addColumn<int>("lineModeOn");
        QTest::addColumn<int>("lineSlot");
        QTest::addColumn<bool>("pens");
        QTest::addColumn<bool>("colours");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("memoBold");
        QTest::addColumn<bool>("lineBold");
        QTest::addColumn<bool>("circle");

        const QString o10 = "Option1(0)", o23 = "Option2(3)";
        // name                                           setup              event  memo line slot
        // pens  cols  selected       memoB  lineB  circle
        QTest::newRow("figure, メモ")
            << ""
            << "M" << 1 << 0 << 0 << true << false << o10 << true << false << false;
        QTest::newRow("memo with the eraser, メモ")
            << "M P7"
            << "M" << 0 << 0 << 0 << false << false << "Option1(7)" << false << false << false;
        QTest::newRow("line, メモ: lineSlot stays")
            << "L C1 D"
            << "M" << 1 << 0 << 2 << true << false << o10 << true << false << false;
        QTest::newRow("figure, 直線")
            << ""
            << "L" << 0 << 1 << 1 << false << true << o23 << false << true << false;
        QTest::newRow("memo with the eraser, 直線")
            << "M P3"
            << "L" << 0 << 1 << 1 << false << true << o23 << false << true << false;
        QTest::newRow("boxes 1 and 2 ticked by hand, 直線")
            << "T1 T2"
            << "L" << 0 << 1 << 3 << false << true << o23 << false << true << false;
        QTest::newRow("figure, all slots used, 直線")
            << "T1 T2 T3 T4 T5"
            << "L" << 0 << 0 << 0 << false << false << o23 << false << false << false;
        QTest::newRow("memo, all slots used, 直線")
            << "T1 T2 T3 T4 T5 M P5"
            << "L" << 1 << 0 << 0 << true << false << "Option1(5)" << true << false << false;
        QTest::newRow("memo with the eraser, all used, 直線")
            << "T1 T2 T3 T4 T5 M P7"
            << "L" << 1 << 0 << 0 << true << false << "Option1(7)" << true << false << true;
        QTest::newRow("line, 直線: lineSlot stays")
            << "L C2 D"
            << "L" << 0 << 0 << 2 << false << false << "Option2(2)" << false << false << false;
        QTest::newRow("line, the last free slot finished")
            << "T1 T2 T3 T4 L C1"
            << "D" << 0 << 0 << 0 << false << false << "Option2(1)" << false << false << false;
        QTest::newRow("memo off and on: thin red again")
            << "M P6 M"
            << "M" << 1 << 0 << 0 << true << false << o10 << true << false << false;
        QTest::newRow("line off and on: black, lowest free slot")
            << "L C0 D L T1"
            << "L" << 0 << 1 << 1 << false << true << o23 << false << true << false;
        QTest::newRow("memo with the eraser, 初期画面")
            << "M P7 D"
            << "I" << 0 << 0 << 0 << false << false << "Option1(7)" << false << false << false;
        QTest::newRow("line, 初期画面")
            << "L C0 D D"
            << "I" << 0 << 0 << 0 << false << false << "Option2(0)" << false << false << false;
        QTest::newRow("memo, right click on the canvas")
            << "M P3"
            << "R" << 0 << 0 << 0 << false << false << "Option1(3)" << false << false << false;
        QTest::newRow("line, right click on the canvas")
            << "L D"
            << "R" << 0 << 0 << 0 << false << false << o23 << false << false << false;
        QTest::newRow("figure, a disabled pen is clicked")
            << ""
            << "P4" << 0 << 0 << 0 << false << false << o23 << false << false << false;
        QTest::newRow("memo, a disabled colour is clicked")
            << "M"
            << "C0" << 1 << 0 << 0 << true << false << o10 << true << false << false;
        QTest::newRow("line, a disabled pen is clicked")
            << "L"
            << "P3" << 0 << 1 << 1 << false << true << o23 << false << true << false;
    }
    void modeTable()
    {
        QFETCH(QString, setup);
        QFETCH(QString, event);
        Driver d(*f);
        QCOMPARE(d.run(setup), QString());
        QCOMPARE(d.run(event), QString());

        QTEST(f->st.memoOn, "memoOn");
        QTEST(f->st.lineModeOn, "lineModeOn");
        QTEST(f->st.lineSlot, "lineSlot");
        QFETCH(bool, pens);
        QFETCH(bool, colours);
        QCOMPARE(enabledPattern(f->Option1), QString(8, pens ? '1' : '0'));
        QCOMPARE(enabledPattern(f->Option2), QString(4, colours ? '1' : '0'));
        QFETCH(QString, selected);
        QCOMPARE(toolstest::selectedOption(*f), selected);
        QTEST(rt::isBold(f->Command3), "memoBold");
        QTEST(rt::isBold(f->Command5), "lineBold");
        QTEST(f->Shape1->visible(), "circle");

        // The selected option's handler ran: its colour is the current one.
        const int index = selected.mid(8, 1).toInt();
        if (selected.startsWith("Option1"))
            QCOMPARE(f->st.penColor, kPenColours[index]);
        else
            QCOMPARE(int(f->st.lineColor), kLineColours[index]);
    }

    // A long run of random user actions never has both modes on, and the toolbar always shows
    // the mode that is on.
    void noSequenceMakesBothModesOn()
    {
        const QStringList alphabet = {"M",  "L",  "M",  "L",  "G",  "I",  "R",  "D",
                                      "D",  "K",  "P0", "P3", "P5", "P7", "C0", "C2",
                                      "C3", "T1", "T2", "T3", "T4", "T5"};
        QRandomGenerator rng(4711);
        Driver d(*f);
        QString script;
        for (int i = 0; i < 1500; ++i) {
            const QString a = alphabet[int(rng.bounded(alphabet.size()))];
            script += a + ' ';
            QCOMPARE(d.run(a), QString());
            const WindowState& s = f->st;
            const QByteArray where = ("after: " + script.right(60)).toUtf8();
            const char* w = where.constData();
            QVERIFY2(!(s.memoOn == 1 && s.lineModeOn == 1), w);
            QVERIFY2(s.memoOn == 0 || s.memoOn == 1, w);
            QVERIFY2(s.lineModeOn == 0 || (s.lineSlot >= 1 && s.lineSlot <= 5), w);
            QVERIFY2(rt::isBold(f->Command3) == (s.memoOn == 1), w);
            QVERIFY2(rt::isBold(f->Command5) == (s.lineModeOn == 1), w);
            QVERIFY2(rt::isBold(f->Command4) == (s.gridOn == 1), w);
            QVERIFY2(enabledPattern(f->Option1) == QString(8, s.memoOn ? '1' : '0'), w);
            QVERIFY2(enabledPattern(f->Option2) == QString(4, s.lineModeOn ? '1' : '0'), w);
            const QString sel = toolstest::selectedOption(*f);
            const bool eraser = sel == "Option1(3)" || sel == "Option1(7)";
            QVERIFY2(f->Shape1->visible() == (s.memoOn == 1 && eraser), w);
            QVERIFY2(s.penDown == 0 && s.lineDrawing == 0, w);
            for (int k = 0; k < 5; ++k)
                QVERIFY2(testutil::parked(f->Line4[k]) || rt::checkValue(f->Check1[k]) == 1, w);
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
        QCOMPARE(f->gamen->drawWidth(), 3);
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
    void rightClickDuringADragLeavesNothingFollowing()
    {
        QFETCH(QString, mode);
        Driver d(*f);
        QCOMPARE(d.run(mode), QString());
        testutil::move(*f, 600, 560, Qt::NoButton);
        testutil::press(*f, 600, 560);
        testutil::move(*f, 650, 570);
        const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;
        testutil::canvasEvent(*f, QEvent::MouseButtonPress, 650, 570, Qt::RightButton, both);
        QCOMPARE(f->st.penDown, 0);
        QCOMPARE(f->st.lineDrawing, 0);
        testutil::canvasEvent(*f, QEvent::MouseButtonRelease, 650, 570, Qt::RightButton,
                              Qt::LeftButton);
        testutil::release(*f, 650, 570);
        QVERIFY(rasterIsWhite(*f));

        QCOMPARE(d.run(mode), QString());
        testutil::move(*f, 700, 580, Qt::NoButton);
        testutil::move(*f, 760, 600, Qt::NoButton);
        QVERIFY(rasterIsWhite(*f));
        QVERIFY(testutil::parked(f->Line4[0]));
    }
};

QTEST_MAIN(TestModes)
#include "test_modes.moc"
