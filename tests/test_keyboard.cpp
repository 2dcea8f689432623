// SPDX-License-Identifier: GPL-3.0-or-later
// The figure by keyboard, the keys of the window and its picture on the clipboard: each key
// moves exactly what a pointer drag by the same displacement moves; the other controls keep
// their Tab order; Ctrl+C gives the layout's picture.
#include <QClipboard>
#include <QTest>

#include "testutil.h"
#include "undo_testutil.h"
#include "window_test.h"

Q_DECLARE_METATYPE(QList<int>)

namespace {

struct Move {
    Qt::Key key;
    bool shift;
};

QPointF step(const Move& m)
{
    const double d = m.shift ? 10 : 1;
    switch (m.key) {
    case Qt::Key_Left: return {-d, 0};
    case Qt::Key_Right: return {d, 0};
    case Qt::Key_Up: return {0, -d};
    case Qt::Key_Down: return {0, d};
    default: return {};
    }
}

void keys(QWidget* w, const QList<int>& list)
{
    // Each entry: a Qt::Key, or the negative of one for the key with Shift.
    for (int k : list)
        QTest::keyClick(w, Qt::Key(std::abs(k)), k < 0 ? Qt::ShiftModifier : Qt::NoModifier);
}

}  // namespace

class TestKeyboard : public testutil::WindowTest {
    Q_OBJECT
    std::unique_ptr<Form1> g;  // the same window driven by the pointer

    void focusCanvas(Form1& w)
    {
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The canvas has the focus from the start; brought by Tab it shows its frame too.
        w.gamen->clearFocus();
        w.gamen->setFocus(Qt::TabFocusReason);
        QVERIFY(w.gamen->hasFocus());
    }

private Q_SLOTS:
    void init() { WindowTest::init(); }
    void cleanup()
    {
        g.reset();
        WindowTest::cleanup();
    }

    void keyMovesAsADrag_data()
    {
        QTest::addColumn<int>("choose");
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<QList<int>>("moves");
        const int sh = -1;  // times a key: with Shift
        QTest::newRow("p down and up")
            << int(Qt::Key_P) << QPointF(30, 275)
            << QList<int>{Qt::Key_Down, Qt::Key_Down, sh * Qt::Key_Down, Qt::Key_Up, Qt::Key_Left};
        QTest::newRow("q up past p")
            << int(Qt::Key_Q) << QPointF(30, 350)
            << QList<int>{sh * Qt::Key_Up, sh * Qt::Key_Up, sh * Qt::Key_Up, sh * Qt::Key_Up,
                          sh * Qt::Key_Up, sh * Qt::Key_Up, sh * Qt::Key_Up, sh * Qt::Key_Up,
                          sh * Qt::Key_Up, Qt::Key_Up};
        QTest::newRow("ell's top end turns")
            << int(Qt::Key_L) << QPointF(400, 125)
            << QList<int>{Qt::Key_Right, sh * Qt::Key_Right, Qt::Key_Left, Qt::Key_Down};
        QTest::newRow("m's top end turns, its picture moves")
            << int(Qt::Key_M) << QPointF(475, 125)
            << QList<int>{Qt::Key_Left, Qt::Key_Left, sh * Qt::Key_Left};
        QTest::newRow("the copy of ell slides")
            << int(Qt::Key_C) << QPointF(250, 350)
            << QList<int>{Qt::Key_Right, sh * Qt::Key_Right, sh * Qt::Key_Right, Qt::Key_Up};
        QTest::newRow("chosen, not moved") << int(Qt::Key_L) << QPointF(400, 125) << QList<int>{};
    }
    void keyMovesAsADrag()
    {
        QFETCH(int, choose);
        QFETCH(QPointF, press);
        QFETCH(QList<int>, moves);
        g = std::make_unique<Form1>();
        g->move(f->pos());
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));

        // By keyboard.
        focusCanvas(*f);
        QTest::keyClick(f->gamen, Qt::Key(choose));
        keys(f->gamen, moves);
        // The keyboard's focus frame is the one thing the pointer's window does not show.
        f->gamen->setFocusFrameAllowed(false);
        undotest::Look byKey = undotest::look(*f);

        // By the pointer: the same displacements as single moves, from a press on the target.
        testutil::move(*g, press.x(), press.y(), Qt::NoButton);
        testutil::press(*g, press.x(), press.y());
        QPointF at = press;
        for (int k : moves) {
            at += step({Qt::Key(std::abs(k)), k < 0});
            testutil::move(*g, at.x(), at.y());
        }
        const undotest::Look byPointer = undotest::look(*g);
        // While held, only what is held differs: the pointer's drag holds its target, the
        // keyboard holds it between its moves only, so that the pointer cannot drag it.
        QCOMPARE(int(byKey.state.figure.dragTarget), 0);
        QCOMPARE(int(f->st.keyboard.chosen), int(byPointer.state.figure.dragTarget));
        byKey.state.figure.dragTarget = byPointer.state.figure.dragTarget;
        COMPARE_LOOK(byKey, byPointer);

        // Escape lets go as the release does.
        QTest::keyClick(f->gamen, Qt::Key_Escape);
        testutil::release(*g, at.x(), at.y());
        COMPARE_LOOK(undotest::look(*f), undotest::look(*g));
        QCOMPARE(int(f->st.keyboard.chosen), 0);
    }

    void choosingAnotherLetsGo()
    {
        focusCanvas(*f);
        QTest::keyClick(f->gamen, Qt::Key_L);
        QCOMPARE(f->Line1[figure::Line::Ell]->color(), QColor(Qt::red));
        QTest::keyClick(f->gamen, Qt::Key_P);
        QCOMPARE(f->Line1[figure::Line::Ell]->color(), QColor(Qt::black));
        QCOMPARE(f->Line1[figure::Line::P]->color(), QColor(Qt::red));
        QVERIFY(f->gamen->accessibleName().contains(QStringLiteral("平行線 p")));
        // A move of the pointer over the canvas drags nothing chosen by key.
        const double pY = f->st.pY;
        testutil::move(*f, 30, 200, Qt::NoButton);
        testutil::move(*f, 30, 260, Qt::NoButton);
        QCOMPARE(f->st.pY, pY);
        QTest::keyClick(f->gamen, Qt::Key_Escape);
        QCOMPARE(f->Line1[figure::Line::P]->color(), QColor(Qt::black));
        QVERIFY(!f->gamen->accessibleName().contains(QStringLiteral("平行線 p")));
        QVERIFY(f->gamen->accessibleDescription().contains(QStringLiteral("Ctrl+Z")));
    }

    // The figure's keys never move it while the pointer holds a press on the canvas, be it a
    // line's drag or a line chosen by key before the press.
    void keysWaitForAPointerDrag_data()
    {
        QTest::addColumn<int>("before");  // a key that chooses before the press, or 0
        QTest::addColumn<int>("during");  // a key that would choose during the press, or 0
        QTest::addColumn<int>("key");
        QTest::newRow("p held, Up") << 0 << 0 << int(Qt::Key_Up);
        QTest::newRow("ell chosen, then p held, Right")
            << int(Qt::Key_L) << 0 << int(Qt::Key_Right);
        QTest::newRow("p held, ell chosen, Right") << 0 << int(Qt::Key_L) << int(Qt::Key_Right);
        QTest::newRow("p held, m chosen, Down") << 0 << int(Qt::Key_M) << int(Qt::Key_Down);
        QTest::newRow("p held, q chosen, Up") << 0 << int(Qt::Key_Q) << int(Qt::Key_Up);
    }
    void keysWaitForAPointerDrag()
    {
        QFETCH(int, before);
        QFETCH(int, during);
        QFETCH(int, key);
        focusCanvas(*f);
        if (before) QTest::keyClick(f->gamen, Qt::Key(before));
        const int y = int(f->st.pY);
        testutil::move(*f, 30, y, Qt::NoButton);
        testutil::press(*f, 30, y);
        QVERIFY(f->gamen->gestureHeld());
        const figure::State held = f->st;
        if (during) QTest::keyClick(f->gamen, Qt::Key(during));
        for (int i = 0; i < 3; ++i) QTest::keyClick(f->gamen, Qt::Key(key));
        // Nothing moved, nothing chosen, and the press still drags p.
        QCOMPARE(static_cast<const figure::State&>(f->st), held);
        QCOMPARE(int(f->st.keyboard.chosen), 0);
        QVERIFY(f->gamen->gestureHeld());
        testutil::move(*f, 30, y + 20);
        testutil::release(*f, 30, y + 20);
        QCOMPARE(f->st.pY, held.pY + 20);
    }

    void keyDragIsOneStep()
    {
        focusCanvas(*f);
        const undotest::Look start = undotest::look(*f);
        QTest::keyClick(f->gamen, Qt::Key_Q);
        keys(f->gamen, {Qt::Key_Down, -int(Qt::Key_Down)});
        QTest::keyClick(f->gamen, Qt::Key_M);  // q let go: one step
        QTest::keyClick(f->gamen, Qt::Key_Right);
        QTest::keyClick(f->gamen, Qt::Key_Escape);
        QCOMPARE(f->history.undoSteps(), size_t(2));
        QTest::keyClick(f.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(f.get(), Qt::Key_Z, Qt::ControlModifier);
        COMPARE_LOOK(undotest::look(*f), start);
    }

    void continuationsByKey_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("figure mode") << QString();
        QTest::newRow("memo mode") << QStringLiteral("memo");
    }
    void continuationsByKey()
    {
        QFETCH(QString, mode);
        if (!mode.isEmpty()) f->Command3->click();
        focusCanvas(*f);
        QTest::keyClick(f->gamen, Qt::Key_L, Qt::ShiftModifier);
        QCOMPARE(f->st.ellExtShown, 1);
        QVERIFY(f->Line2[figure::Line2Slot::EllExt]->visible());
        QTest::keyClick(f->gamen, Qt::Key_M, Qt::ShiftModifier);
        QCOMPARE(f->st.mExtShown, 1);
        QTest::keyClick(f->gamen, Qt::Key_L, Qt::ShiftModifier);
        QCOMPARE(f->st.ellExtShown, 0);
        QVERIFY(!f->Line2[figure::Line2Slot::EllExt]->visible());
        // Only figure mode drags: in memo mode the letters choose nothing.
        QTest::keyClick(f->gamen, Qt::Key_P);
        QCOMPARE(int(f->st.keyboard.chosen), mode.isEmpty() ? int(figure::DragTarget::P) : 0);
    }

    void copyIsTheLayoutsPicture()
    {
        f->Command4->click();  // something to see: the grid
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->resize(1000, 800);  // a larger window: the picture is still the layout's area
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(f.get(), Qt::Key_C, Qt::ControlModifier);
        const QImage copied = QGuiApplication::clipboard()->image();
        const QImage grabbed = f->grab(QRect(0, 0, 889, 687)).toImage();
        const qreal dpr = f->devicePixelRatioF();
        QCOMPARE(copied.size(), QSize(qRound(889 * dpr), qRound(687 * dpr)));
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
                 grabbed.convertToFormat(QImage::Format_RGB32));
    }

    void focusFrameOnlyByKeyboard()
    {
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->Command1->setFocus(Qt::OtherFocusReason);
        const QImage rest = f->gamen->grab().toImage();
        const QImage area = testutil::grabCanvas(*f);
        // A click does not focus the canvas and shows no frame.
        QTest::mouseClick(f->gamen, Qt::LeftButton, Qt::NoModifier, QPoint(600, 600));
        QVERIFY(!f->gamen->hasFocus());
        QCOMPARE(f->gamen->grab().toImage(), rest);
        // Tab does, and the frame shows in the border only: the drawing area is as it was.
        f->Command6->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(f->Command6, Qt::Key_Tab);
        QVERIFY(f->gamen->hasFocus());
        QVERIFY(f->gamen->focusFrameShown());
        QVERIFY(f->gamen->grab().toImage() != rest);
        QCOMPARE(testutil::grabCanvas(*f), area);
        // The copy is the window's picture without the frame.
        QTest::keyClick(f->gamen, Qt::Key_C, Qt::ControlModifier);
        f->gamen->setFocusFrameAllowed(false);
        const QImage unframed = undotest::windowPicture(*f);
        f->gamen->setFocusFrameAllowed(true);
        QVERIFY(undotest::windowPicture(*f) != unframed);
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 unframed.convertToFormat(QImage::Format_RGB32));
        QVERIFY(f->gamen->focusFrameShown());
        // A press of the pointer takes the frame away; a key brings it back.
        QTest::mouseClick(f->gamen, Qt::LeftButton, Qt::NoModifier, QPoint(600, 600));
        QVERIFY(!f->gamen->focusFrameShown());
        QCOMPARE(f->gamen->grab().toImage(), rest);
        QTest::keyClick(f->gamen, Qt::Key_Escape);
        QVERIFY(f->gamen->focusFrameShown());
    }

    void copyOfAWindowSmallerThanItsLayout()
    {
        // The window made smaller than its layout: the copy is still the whole layout, as the
        // window showed it at its own size.
        f->Command4->click();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        const QImage whole = undotest::windowPicture(*f);
        f->resize(600, 400);
        QApplication::processEvents();
        QTest::keyClick(f.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 whole.convertToFormat(QImage::Format_RGB32));
    }

    void tabOrderOfTheOtherControls()
    {
        // From the print button round the window by Tab: the canvas first, then the controls in
        // the window's own order (the options are disabled at the initial screen).
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->Command6->setFocus(Qt::TabFocusReason);
        const QList<QWidget*> expected = {f->gamen,    f->Command1,  f->Command2,  f->Command3,
                                          f->Command4, f->Command5,  f->Check1[0], f->Check1[1],
                                          f->Check1[2], f->Check1[3], f->Check1[4], f->Command6};
        QList<QWidget*> seen;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget();
        }
        QCOMPARE(seen, expected);
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
