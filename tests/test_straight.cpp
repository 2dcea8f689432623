// SPDX-License-Identifier: GPL-3.0-or-later
// The straight-line tool: five slots with their boxes, driven by real clicks and drags.
#include <QTest>
#include <memory>

#include "tools_testutil.h"

using testutil::enabledPattern;
using testutil::ends;
using toolstest::Driver;

class TestStraight : public testutil::WindowTest {
    Q_OBJECT

private slots:

    // Press, rubber band, and a release outside the canvas.
    void pressMoveRelease()
    {
        QCOMPARE(Driver(*f).run("L C1"), QString());
        rt::LineItem* l = f->Line4[0];
        // Moving without a button must not start a line: slot 1 is chosen by now, yet its line
        // stays parked until the press.
        testutil::move(*f, 720, 90, Qt::NoButton);
        QVERIFY(testutil::parked(l));
        testutil::press(*f, 720, 90);
        QCOMPARE(f->st.lineDrawing, 1);
        QCOMPARE(l->color(), QColor(0, 255, 0));
        // The press puts both ends on the same point, so the line starts with no length and in the
        // colour chosen before.
        QCOMPARE(ends(l), QLineF(720, 90, 720, 90));

        testutil::move(*f, 600, 100);
        QCOMPARE(ends(l), QLineF(720, 90, 600, 100));
        testutil::move(*f, 300, 60);
        // The second move replaces the free end instead of adding to the first, and the pressed
        // end stays where it was.
        QCOMPARE(ends(l), QLineF(720, 90, 300, 60));
        // The box is still unticked during the drag; the release ticks it and moves lineSlot on.
        QCOMPARE(rt::checkValue(f->Check1[0]), 0);

        testutil::move(*f, 900, -50);
        testutil::release(*f, 950, -60);
        // The end is taken from the release, not from the last move at (900, -50), and is not cut
        // to the canvas of 802 by 626.
        QCOMPARE(ends(l), QLineF(720, 90, 950, -60));
        QCOMPARE(toolstest::boxes(*f), QStringLiteral("10000"));
        QCOMPARE(f->st.lineDrawing, 0);
        QCOMPARE(f->st.lineSlot, 2);
        QCOMPARE(f->st.lineModeOn, 1);
        // Moves after the release leave the line alone.
        testutil::move(*f, 100, 100, Qt::NoButton);
        QCOMPARE(ends(l), QLineF(720, 90, 950, -60));

        // On screen up to the canvas's edge: 60 to the right, 39 up from the press point.
        const QImage img = testutil::grabCanvas(*f);
        // The line goes 230 right and 150 up, so 60 to the right it has risen 60 * 150 / 230 =
        // 39.1: from y = 90 to 51.
        QCOMPARE(img.pixel(780, 51), qRgb(0, 255, 0));
    }

    void clickWithoutMovementUsesTheSlot()
    {
        QCOMPARE(Driver(*f).run("L K"), QString());
        // A click leaves a line of no length, but it still ticks the box and uses up the slot like
        // a drag.
        QCOMPARE(ends(f->Line4[0]), QLineF(740, 580, 740, 580));
        QCOMPARE(toolstest::boxes(*f), QStringLiteral("10000"));
        QCOMPARE(f->st.lineSlot, 2);
    }

    // Which slot each line goes into, in the orders that ticking and unticking give.
    // lines: for each slot, the number of the drag whose line stands there, or '.' when parked.
    void slotOrders_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("lineSlot");
        QTest::addColumn<int>("lineModeOn");

        // Drags are numbered through the whole script, so 16345 means that the sixth one went into
        // slot 2. A lineSlot of 0 goes with the mode being off once no box is free.
        QTest::newRow("five in a row end the mode") << "L D D D D D"
                                                    << "11111"
                                                    << "12345" << 0 << 0;
        QTest::newRow("then 直線 changes nothing") << "L D D D D D L"
                                                   << "11111"
                                                   << "12345" << 0 << 0;
        QTest::newRow("all used, box 2 unticked, 直線 picks 2") << "L D D D D D T2 L"
                                                                << "10111"
                                                                << "1.345" << 2 << 1;
        QTest::newRow("... and its line ends the mode") << "L D D D D D T2 L D"
                                                        << "11111"
                                                        << "16345" << 0 << 0;
        // The next slot is chosen when a line is finished, not when a box changes: the fourth line
        // chose 5, and freeing 2 afterwards does not alter that. Slot 2 gets its turn after 5 is
        // used.
        QTest::newRow("1 to 4 used, box 2 unticked: 5 stays next") << "L D D D D T2"
                                                                   << "10110"
                                                                   << "1.34." << 5 << 1;
        QTest::newRow("... the next line goes into 5, then 2") << "L D D D D T2 D"
                                                               << "10111"
                                                               << "1.345" << 2 << 1;
        QTest::newRow("... and the one after ends the mode") << "L D D D D T2 D D"
                                                             << "11111"
                                                             << "16345" << 0 << 0;
        QTest::newRow("boxes ticked by hand are passed over") << "T1 T2 L D"
                                                              << "11100"
                                                              << "..1.." << 4 << 1;
        QTest::newRow("a reserved slot is passed over all along") << "T3 L D D D"
                                                                  << "11110"
                                                                  << "12.3." << 5 << 1;
        // Slot 1 was already chosen by 直線, so ticking its box by hand does not turn the line away;
        // it still lands in 1 and the next slot is 2.
        QTest::newRow("the next slot's box ticked by hand") << "L T1 D"
                                                            << "10000"
                                                            << "1...." << 2 << 1;
        QTest::newRow("ticked and unticked by hand: free again") << "L T3 T3 D D D"
                                                                 << "11100"
                                                                 << "123.." << 4 << 1;
        QTest::newRow("unticking a used box removes its line") << "L D D T1"
                                                               << "01000"
                                                               << ".2..." << 3 << 1;
        // The memo switches the line mode off, so a second L is needed to go on. The first line
        // and its tick survive, and the new line goes into slot 2.
        QTest::newRow("memo in between keeps the lines") << "L D M L D"
                                                         << "11000"
                                                         << "12..." << 3 << 1;
        QTest::newRow("off and on keeps the lines") << "L D L L D"
                                                    << "11000"
                                                    << "12..." << 3 << 1;
        // The initial screen parks the two lines and clears their boxes, so the third drag starts
        // again in slot 1.
        QTest::newRow("initial screen in between") << "L D D I L D"
                                                   << "10000"
                                                   << "3...." << 2 << 1;
        QTest::newRow("all ticked by hand: 直線 does nothing") << "T1 T2 T3 T4 T5 L"
                                                               << "11111"
                                                               << "....." << 0 << 0;
    }
    void slotOrders()
    {
        QFETCH(QString, script);
        QFETCH(QString, lines);
        QCOMPARE(Driver(*f).run(script), QString());
        // QTEST compares with the column of that name in the current row, which is why boxes,
        // lineSlot and lineModeOn are not fetched above.
        QTEST(toolstest::boxes(*f), "boxes");
        for (int i = 0; i < 5; ++i) {
            const QChar c = lines.at(i);
            if (c == '.')
                QVERIFY2(testutil::parked(f->Line4[i]),
                         qPrintable(QStringLiteral("slot %1").arg(i + 1)));
            else
                QCOMPARE(ends(f->Line4[i]), toolstest::lineOfDrag(c.digitValue()));
        }
        QTEST(f->st.lineSlot, "lineSlot");
        QTEST(f->st.lineModeOn, "lineModeOn");
        // The button's bold caption and the four colour buttons have to follow the mode in every
        // row, also where the fifth line ended it without a click on 直線.
        QCOMPARE(rt::isBold(f->Command5), f->st.lineModeOn == 1);
        QCOMPARE(enabledPattern(f->Option2), QString(4, f->st.lineModeOn ? '1' : '0'));
    }

    // The colour chosen applies to the lines pressed afterwards; every switch-on starts from black.
    void colours_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("colours");  // of the lines in slots 1, 2, 3: r g b k
        QTest::newRow("black by default") << "L D"
                                          << "k";
        QTest::newRow("changed between two lines") << "L C0 D C2 D"
                                                   << "rb";
        QTest::newRow("kept for the next line") << "L C1 D D"
                                                << "gg";
        // The second L switches the mode off and the third on again. That resets the colour for
        // new lines, while the line already drawn stays red.
        QTest::newRow("off and on: black again") << "L C0 D L L D"
                                                 << "rk";
        QTest::newRow("memo and back: black again") << "L C2 D M L D"
                                                    << "bk";
        QTest::newRow("after the initial screen: black again") << "L C0 I L D"
                                                               << "k";
        // The mode is off when C0 is clicked, so red must not be remembered: the line after
        // switching on again is black.
        QTest::newRow("a colour clicked while disabled") << "L C1 D L C0 L D"
                                                         << "gk";
    }
    void colours()
    {
        QFETCH(QString, script);
        QFETCH(QString, colours);
        QCOMPARE(Driver(*f).run(script), QString());
        const QHash<QChar, QColor> names = {{'r', QColor(255, 0, 0)},
                                            {'g', QColor(0, 255, 0)},
                                            {'b', QColor(0, 0, 255)},
                                            {'k', QColor(0, 0, 0)}};
        // Reading from slot 1 on is enough, because the scripts tick no boxes by hand and so fill
        // the slots in order.
        for (int i = 0; i < colours.size(); ++i) QCOMPARE(f->Line4[i]->color(), names[colours[i]]);
    }

    // A straight line lies over the grid and over the figure's lines.
    void linesLieOverTheFigureAndGrid()
    {
        QCOMPARE(Driver(*f).run("G L C0"), QString());
        testutil::drag(*f, 700, 420, 200, 420);
        const QImage img = testutil::grabCanvas(*f);
        // m crosses y = 420 at x = 573.3, ell at 203.3; the grid's vertical at 575 is dotted.
        QCOMPARE(img.pixel(573, 420), qRgb(255, 0, 0));
        QCOMPARE(img.pixel(204, 420), qRgb(255, 0, 0));
        // Four rows around y = 420 make up the line's width of 4, and in this column they cover
        // the grid's vertical.
        for (int y = 418; y <= 421; ++y) QCOMPARE(img.pixel(575, y), qRgb(255, 0, 0));
        // Just above the red line the grid's grey must show, which proves that there was something
        // to cover. m is at 475 + 291/3 = 572 at this height and leaves the pixel free.
        QCOMPARE(img.pixel(575, 416), qRgb(192, 192, 192));
    }
};

QTEST_MAIN(TestStraight)
#include "test_straight.moc"
