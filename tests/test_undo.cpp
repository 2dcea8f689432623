// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo in the real window: each kind of step undone and redone by its keys, compared
// with the state it must return to, pixel for pixel and field for field.
#include <QTemporaryDir>
#include <QTest>

#include "printutil.h"

#include "testutil.h"
#include "tools_testutil.h"
#include "undo_testutil.h"
#include "window_test.h"

using undotest::look;

class TestUndo : public testutil::WindowTest {
    Q_OBJECT

    // A script as the tool tests write it, with one more action: F drags ell's top end 40
    // pixels to the right, Q drags q 30 pixels down. Each script gets a driver of its own, so
    // its n-th D follows the n-th line of the drags.
    QString run(const QString& script)
    {
        toolstest::Driver d(*f);
        for (const QString& t : script.split(u' ', Qt::SkipEmptyParts)) {
            if (t == QStringLiteral("F"))
                testutil::drag(*f, 400, 125, 440, 125);
            else if (t == QStringLiteral("Q"))
                testutil::drag(*f, 30, 350, 30, 380);
            else if (const QString e = d.run(t); !e.isEmpty())
                return e;
        }
        return {};
    }

    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        QTest::keyClick(f.get(), k, mods);
    }

private Q_SLOTS:
    void init()
    {
        WindowTest::init();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
    }

    void undoRedoEachStep_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("step");
        QTest::newRow("stroke") << "M" << "D";
        QTest::newRow("stroke with the thick blue pen") << "M P6" << "D";
        QTest::newRow("erase") << "M D P3" << "D";
        QTest::newRow("straight line") << "L" << "D";
        QTest::newRow("fifth line ends the mode") << "L D D D D" << "D";
        QTest::newRow("untick a box") << "L D D" << "T1";
        QTest::newRow("figure drag") << "" << "F";
        QTest::newRow("drag q") << "G" << "Q";
        QTest::newRow("grid on") << "" << "G";
        QTest::newRow("grid off") << "G" << "G";
        QTest::newRow("initial screen, button") << "M D G L D" << "I";
        QTest::newRow("initial screen, right press") << "F M D L D" << "R";
        QTest::newRow("initial screen, right press in memo mode") << "L D M P7 D" << "R";
    }
    void undoRedoEachStep()
    {
        QFETCH(QString, setup);
        QFETCH(QString, step);
        QCOMPARE(run(setup), QString());
        const undotest::Look before = look(*f);
        QCOMPARE(run(step), QString());
        const undotest::Look after = look(*f);
        QVERIFY2(!undotest::differences(after, before).isEmpty(), "the step changed nothing");

        key(Qt::Key_Z);
        COMPARE_LOOK(look(*f), before);
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        COMPARE_LOOK(look(*f), after);
        key(Qt::Key_Z);
        COMPARE_LOOK(look(*f), before);
        key(Qt::Key_Y);
        COMPARE_LOOK(look(*f), after);
        // Nothing more to redo: the keys change nothing.
        key(Qt::Key_Y);
        COMPARE_LOOK(look(*f), after);
    }

    void walkBackToTheStart()
    {
        // Steps of every kind with mode switches between them (no steps themselves): each undo
        // gives back the window as it was just before its step, back to the start; each redo
        // the window as it was before that undo.
        std::vector<undotest::Look> before;
        toolstest::Driver d(*f);
        for (const char* t : {"M", "D", "P6", "D", "L", "D", "D", "F", "G", "T1", "M", "D", "I",
                              "G", "R"}) {
            const bool isStep = QByteArray("D F G T1 I R").split(' ').contains(QByteArray(t));
            if (isStep) before.push_back(look(*f));
            const QString token = QString::fromLatin1(t);
            if (token == QStringLiteral("F"))
                testutil::drag(*f, 400, 125, 440, 125);
            else
                QCOMPARE(d.run(token), QString());
        }
        const undotest::Look last = look(*f);
        for (size_t i = before.size(); i-- > 0;) {
            key(Qt::Key_Z);
            COMPARE_LOOK(look(*f), before[i]);
        }
        key(Qt::Key_Z);  // nothing before the start
        COMPARE_LOOK(look(*f), before[0]);
        for (size_t i = 1; i <= before.size(); ++i) {
            key(Qt::Key_Y);
            COMPARE_LOOK(look(*f), i < before.size() ? before[i] : last);
        }
    }

    void aNewStepClearsRedo()
    {
        QCOMPARE(run("M D D"), QString());
        const undotest::Look one = look(*f);
        key(Qt::Key_Z);
        QCOMPARE(run("P2 D"), QString());
        const undotest::Look other = look(*f);
        key(Qt::Key_Y);
        COMPARE_LOOK(look(*f), other);
        key(Qt::Key_Z);
        QVERIFY(!undotest::differences(look(*f), one).isEmpty());
    }

    void actionsFollowTheHistory_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("undos");
        QTest::addColumn<bool>("held");  // a drag of ell's top under way at the end
        QTest::addColumn<bool>("undoOn");
        QTest::addColumn<bool>("redoOn");
        QTest::newRow("the start") << "" << 0 << false << false << false;
        QTest::newRow("a click that changed nothing") << "M K" << 0 << false << false << false;
        QTest::newRow("a stroke") << "M D" << 0 << false << true << false;
        QTest::newRow("a stroke undone") << "M D" << 1 << false << false << true;
        QTest::newRow("two strokes, one undone") << "M D D" << 1 << false << true << true;
        QTest::newRow("a drag under way") << "" << 0 << true << true << false;
        QTest::newRow("a drag after an undo") << "F" << 1 << true << true << true;
    }
    void actionsFollowTheHistory()
    {
        QFETCH(QString, setup);
        QFETCH(int, undos);
        QFETCH(bool, held);
        QCOMPARE(run(setup), QString());
        for (int i = 0; i < undos; ++i) key(Qt::Key_Z);
        if (held) {
            testutil::move(*f, 400, 125, Qt::NoButton);
            testutil::press(*f, 400, 125);
            testutil::move(*f, 420, 125);
        }
        QTEST(f->undoAction->isEnabled(), "undoOn");
        QTEST(f->redoAction->isEnabled(), "redoOn");
        if (held) testutil::release(*f, 420, 125);
    }

    void nothingChangedIsNoStep_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("idle");
        QTest::newRow("a click in memo mode") << "M" << "K";
        QTest::newRow("a press on nothing in figure mode") << "" << "K";
        QTest::newRow("a second initial screen") << "M D I" << "I";
    }
    void nothingChangedIsNoStep()
    {
        QFETCH(QString, setup);
        QFETCH(QString, idle);
        QCOMPARE(run(setup), QString());
        const size_t steps = f->history.undoSteps();
        QCOMPARE(run(idle), QString());
        QCOMPARE(f->history.undoSteps(), steps);
    }

    void rightPressDuringADrag()
    {
        // The drag so far is a step, the initial screen another; undone, the figure stands
        // where the right press found it, and nothing is held any more: its lines black, as
        // a release leaves them.
        auto colours = [this] {
            QList<QColor> c;
            for (rt::LineItem* l : f->Line1) c << l->color();
            for (rt::LineItem* l : f->Line2) c << l->color();
            return c;
        };
        testutil::move(*f, 400, 125, Qt::NoButton);
        testutil::press(*f, 400, 125);  // a click that moves nothing: no step
        testutil::release(*f, 400, 125);
        const QList<QColor> released = colours();
        testutil::press(*f, 400, 125);
        testutil::move(*f, 420, 125);
        testutil::move(*f, 450, 125);
        testutil::canvasEvent(*f, QEvent::MouseButtonPress, 450, 125, Qt::RightButton,
                              Qt::LeftButton | Qt::RightButton);
        QCOMPARE(f->st.ellTopX, 400.0);
        testutil::canvasEvent(*f, QEvent::MouseButtonRelease, 450, 125, Qt::RightButton,
                              Qt::LeftButton);
        testutil::release(*f, 450, 125);
        key(Qt::Key_Z);
        QCOMPARE(f->st.ellTopX, 450.0);
        QCOMPARE(int(f->st.dragTarget), 0);
        QCOMPARE(colours(), released);
        testutil::move(*f, 500, 200, Qt::NoButton);
        QCOMPARE(f->st.ellTopX, 450.0);
        key(Qt::Key_Z);
        QCOMPARE(f->st.ellTopX, 400.0);
        QVERIFY(!f->history.canUndo());
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(colours(), released);
    }

    void undoDuringAHeldStroke()
    {
        // The stroke under way ends where the pointer was last seen and is the step undone.
        QCOMPARE(run("M"), QString());
        const undotest::Look before = look(*f);
        testutil::move(*f, 100, 500, Qt::NoButton);
        testutil::press(*f, 100, 500);
        testutil::move(*f, 200, 520);
        testutil::move(*f, 300, 540);
        key(Qt::Key_Z);
        QCOMPARE(f->st.penDown, 0);
        COMPARE_LOOK(look(*f), before);
        testutil::move(*f, 400, 560);  // the button is still down, but the stroke is over
        testutil::release(*f, 400, 560);
        COMPARE_LOOK(look(*f), before);
    }

    // What a print leaves, the name label and the printed strokes, stays through undo and
    // redo: a state from before the print comes back over the printed picture, the rest of
    // the window as it was.
    void printedStrokesStayThroughUndo_data()
    {
        QTest::addColumn<QString>("before");  // the steps before the print
        QTest::addColumn<QString>("after");   // and after it
        QTest::addColumn<int>("steps");       // the undo steps those make
        QTest::newRow("two strokes, then one") << "M D D"
                                               << "D" << 1;
        QTest::newRow("a drag, a stroke, then the grid") << "F M D"
                                                         << "D G" << 2;
        QTest::newRow("erased after the print") << "M D D"
                                                << "P3 D" << 2;
    }
    void printedStrokesStayThroughUndo()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, steps);
        const undotest::Look start = look(*f);
        QCOMPARE(run(before), QString());
        QTemporaryDir dir;
        printutil::script(*f, {QStringLiteral("山田")});
        printutil::pdfPrinter(*f, dir.filePath(QStringLiteral("page.pdf")));
        f->Command6->click();
        QVERIFY(printutil::printDone(*f));
        const undotest::Look printed = look(*f);
        QVERIFY(!testutil::rasterIsWhite(*f));
        QCOMPARE(run(after), QString());
        const undotest::Look last = look(*f);

        // Back to the start and beyond: the printed pixels every time, the figure as it was.
        while (f->history.canUndo()) key(Qt::Key_Z);
        key(Qt::Key_Z);  // and once more with nothing left to undo
        QCOMPARE(f->gamen->raster().image(), printed.raster);
        QCOMPARE(f->Label5->caption(), QStringLiteral("名前：山田"));
        QCOMPARE(captureWindow(*f).figure, start.state.figure);
        // One redo at a time to the last step: never fewer than the printed strokes.
        while (f->history.canRedo()) {
            key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            const QImage now = f->gamen->raster().image();
            QVERIFY(now == printed.raster || now == last.raster);
        }
        COMPARE_LOOK(look(*f), last);
        // The undo just after the print gives the window as printed.
        for (int i = 0; i < steps; ++i) key(Qt::Key_Z);
        COMPARE_LOOK(look(*f), printed);
        QCOMPARE(run("I"), QString());  // the initial screen brings the printed strokes too
        QCOMPARE(f->gamen->raster().image(), printed.raster);
    }

    void boundedOverManySteps()
    {
        // Ten thousand steps, grid switches with a stroke among every fifty: the list keeps the
        // newest 100, and the bytes it holds stay within the budget and flat.
        QCOMPARE(run("M"), QString());
        size_t most = 0, atTwoThousand = 0;
        for (int i = 0; i < 10000; ++i) {
            if (i % 50 == 0) {
                const double y = 60 + (i / 50 % 50) * 11;
                testutil::drag(*f, 100 + i % 7, y, 700 - i % 5, y + 3, 2);
            } else {
                f->Command4->click();
            }
            most = std::max(most, f->history.bytes());
            if (i == 2000) atTwoThousand = most;
            QVERIFY(f->history.undoSteps() <= 100);
        }
        QCOMPARE(f->history.undoSteps(), size_t(100));
        QVERIFY(most <= f->history.maxBytes());
        // What still grows is the raster's own record of its segments, shared by the steps kept
        // and bounded by the raster: less than a hundredth over eight thousand steps, beside
        // the lists of the record's pieces the kept steps hold (one more piece a stroke, 160
        // strokes).
        const size_t lists = 100 * 160 * sizeof(rt::Raster::State::pieces[0]);
        QVERIFY2(most - atTwoThousand < atTwoThousand / 100 + lists,
                 qPrintable(QStringLiteral("%1 -> %2 bytes").arg(atTwoThousand).arg(most)));
        for (int i = 0; i < 150; ++i) key(Qt::Key_Z);
        QVERIFY(!f->history.canUndo());
        QCOMPARE(f->st.memoOn, 1);  // memo mode was on before every step still kept
    }

    void packedStepsComeBackWhole()
    {
        // Strokes only, each on a raster of its own: past the budget the older pictures are
        // kept compressed, and an undo to the oldest kept step gives its raster back pixel for
        // pixel.
        QCOMPARE(run("M"), QString());
        QImage oldestKept;
        const int strokes = 160;
        for (int i = 0; i < strokes; ++i) {
            if (i == strokes - 100) oldestKept = f->gamen->raster().image().copy();
            const double y = 60 + (i % 50) * 11;
            testutil::drag(*f, 100 + i % 7, y, 700 - i % 5, y + 3 + i % 3, 3);
            QVERIFY(f->history.bytes() <= f->history.maxBytes());
            QTRY_VERIFY(f->history.idle());  // the packing runs on its worker
        }
        QCOMPARE(f->history.undoSteps(), size_t(100));
        for (int i = 0; i < 100; ++i) key(Qt::Key_Z);
        QVERIFY(!f->history.canUndo());
        QCOMPARE(f->gamen->raster().image(), oldestKept);
        for (int i = 0; i < 100; ++i) key(Qt::Key_Y);
        QVERIFY(!f->history.canRedo());
    }
};

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
