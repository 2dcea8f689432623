// SPDX-License-Identifier: GPL-3.0-or-later
// Pointer gestures on the real window: what makes a picture's click, and drags, strokes and
// straight lines that end without their button coming up on the canvas.
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "app/form1.h"
#include "runtime/ui/gestures.h"
#include "runtime/ui/pointer.h"
#include "testutil.h"

using namespace testutil;

namespace {

constexpr double kEllPicX = 410, kEllPicY = 150;  // on the picture of ell
constexpr double kMPicX = 520, kMPicY = 140;      // on the picture of m

// Any of the figure's lines red where it can be seen: the copy of ell is red while parked.
bool anythingRed(Form1& f)
{
    for (rt::LineItem* l : {f.Line1[0], f.Line1[1], f.Line1[3], f.Line1[4], f.Line2[1], f.Line2[2]})
        if (l->color() == QColor(255, 0, 0)) return true;
    rt::LineItem* copy = f.Line2[0];
    return copy->color() == QColor(255, 0, 0) && !testutil::parked(copy);
}

// Presses and releases the button on the canvas in the ways a user makes a click there.
enum Click { Left, Right, Middle, Double, Tap };

void clickAt(Form1& f, Click how, double x, double y, QPointingDevice* touch)
{
    switch (how) {
    case Left:
    case Right:
    case Middle: {
        const Qt::MouseButton b = how == Left    ? Qt::LeftButton
                                  : how == Right ? Qt::RightButton
                                                 : Qt::MiddleButton;
        move(f, x, y, Qt::NoButton);
        press(f, x, y, b);
        release(f, x, y, b);
        break;
    }
    case Double:
        // As the window hands a double click to a widget: the second press comes as the
        // double click event.
        move(f, x, y, Qt::NoButton);
        press(f, x, y);
        release(f, x, y);
        canvasEvent(f, QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton);
        release(f, x, y);
        break;
    case Tap: {
        const QPoint at = QPointF(x + rt::Canvas::kFrame, y + rt::Canvas::kFrame).toPoint();
        QTest::touchEvent(f.gamen, touch).press(0, at);
        QTest::touchEvent(f.gamen, touch).release(0, at);
        break;
    }
    }
}

// What interrupts a gesture in progress, the button still down or let go where the canvas
// cannot see it.
enum Interrupt { ModalDialog, PrintDialog, OtherWindow, ReleaseUnseen, MemoKey, LineKey };

}  // namespace

class TestGestures : public QObject {
    Q_OBJECT
    std::unique_ptr<Form1> form;
    std::unique_ptr<QPointingDevice> touch;
    Form1& f() { return *form; }

private slots:
    void initTestCase() { touch.reset(QTest::createTouchDevice()); }
    void init()
    {
        form = std::make_unique<Form1>();
        f().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f()));
    }
    void cleanup() { form.reset(); }

    // --- the gestures on their own ---------------------------------------------------------

    // A press whose release will not come ends as a release of its button where the window
    // last recorded the pointer, once: asked to end again, or a later event, adds none.
    void endedPressReleasesAtTheRecord_data()
    {
        QTest::addColumn<bool>("releaseUnseen");  // else ended by the canvas's owner
        QTest::newRow("ended") << false;
        QTest::newRow("button up elsewhere") << true;
    }
    void endedPressReleasesAtTheRecord()
    {
        QFETCH(bool, releaseUnseen);
        rt::PointerHandlers handlers;
        QStringList heard;
        auto note = [&](const char* what) {
            return [&heard, what](int b, int shift, float x, float y) {
                heard << QStringLiteral("%1 %2 %3 %4,%5")
                             .arg(QLatin1String(what))
                             .arg(b)
                             .arg(shift)
                             .arg(double(x))
                             .arg(double(y));
            };
        };
        handlers.onMouseDown = note("down");
        handlers.onMouseMove = note("move");
        handlers.onMouseUp = note("up");
        int released = 0;
        rt::Gestures g(handlers,
                       {[](QPointF) { return nullptr; }, [] {}, [] {}, [] {}, [&] { ++released; }},
                       QPointF(2, 2));
        rt::PointerRecord record;
        g.setPointerRecord(&record);
        const QMouseEvent press(QEvent::MouseButtonPress, QPointF(102, 52), QPointF(102, 52),
                                Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
        g.press(press);
        QVERIFY(g.held());
        record.lastX = 300.5;
        record.lastY = 200.25f;
        if (releaseUnseen) {
            g.move(QMouseEvent(QEvent::MouseMove, QPointF(12, 12), QPointF(12, 12), Qt::NoButton,
                               Qt::NoButton, Qt::NoModifier));
        } else {
            g.end();
        }
        g.end();
        QVERIFY(!g.held());
        // The release keeps the shift state of the last event before it.
        QStringList expected{QStringLiteral("down 2 1 100,50"),
                             QStringLiteral("up 2 1 300.5,200.25")};
        if (releaseUnseen) expected << QStringLiteral("move 0 0 10,10");
        QCOMPARE(heard, expected);
        QCOMPARE(released, 1);
    }

    // --- a picture's click --------------------------------------------------------------

    void pictureClick_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("picture");  // 0 ell, 1 m
        QTest::addColumn<int>("shown");    // the continuation afterwards
        const char* names[] = {"left", "right", "middle", "double click", "touch tap"};
        for (int pic = 0; pic < 2; ++pic) {
            for (int how = Left; how <= Tap; ++how) {
                const int shown = how == Left || how == Double || how == Tap ? 1 : 0;
                QTest::addRow("%s on %s", names[how], pic == 0 ? "ell" : "m")
                    << how << pic << shown;
            }
        }
    }
    void pictureClick()
    {
        QFETCH(int, how);
        QFETCH(int, picture);
        QFETCH(int, shown);
        WindowState& s = f().st;
        QPushButton* grid = f().Command4;
        QTest::mouseClick(grid, Qt::LeftButton);  // a reset would take the grid away
        QCOMPARE(s.gridOn, 1);
        const double x = picture == 0 ? kEllPicX : kMPicX, y = picture == 0 ? kEllPicY : kMPicY;
        clickAt(f(), Click(how), x, y, touch.get());
        QCOMPARE(picture == 0 ? s.ellExtShown : int(s.mExtShown), shown);
        QCOMPARE(f().Line2[picture + 1]->visible(), shown == 1);
        QCOMPARE(picture == 0 ? int(s.mExtShown) : s.ellExtShown, 0);
        QCOMPARE(s.gridOn, 1);
        QCOMPARE(s.dragTarget, figure::DragTarget::Nothing);
        QVERIFY(!anythingRed(f()));
        // Nothing was left holding the pointer: a move with no button moves nothing, and the
        // next left click on the same picture toggles it.
        move(f(), x + 40, y, Qt::NoButton);
        QCOMPARE(s.ellTopX, 400.0);
        QCOMPARE(s.mTopX, 475.0);
        clickAt(f(), Left, x, y, touch.get());
        QCOMPARE(picture == 0 ? s.ellExtShown : int(s.mExtShown), 1 - shown);
    }

    void rightPressBesideAPictureStillResets()
    {
        WindowState& s = f().st;
        QTest::mouseClick(f().Command4, Qt::LeftButton);
        QCOMPARE(s.gridOn, 1);
        // Just left of the picture of ell.
        const double x = f().Image1[0]->left() - 3;
        clickAt(f(), Right, x, kEllPicY, touch.get());
        QCOMPARE(s.gridOn, 0);
        QCOMPARE(s.ellExtShown, 0);
    }

    // A double click that begins beside the picture and ends on it is a press on the canvas and
    // then a press on the picture: the picture's share is one click of its own.
    void doubleClickBeginningBesideAPicture()
    {
        WindowState& s = f().st;
        const double x = f().Image1[1]->left() - 2;
        move(f(), x, kMPicY, Qt::NoButton);
        press(f(), x, kMPicY);
        release(f(), x, kMPicY);
        canvasEvent(f(), QEvent::MouseButtonDblClick, x + 4, kMPicY, Qt::LeftButton,
                    Qt::LeftButton);
        release(f(), x + 4, kMPicY);
        QCOMPARE(int(s.mExtShown), 1);
    }

    // A double click whose first press clicked a picture and whose second lands on ell's top
    // end: the second press is the canvas's, and starts the turn.
    void doubleClickFromAPictureToEllsTopEnd()
    {
        WindowState& s = f().st;
        clickAt(f(), Left, kEllPicX, kEllPicY, touch.get());
        QCOMPARE(s.ellExtShown, 1);
        move(f(), 400, 125, Qt::NoButton);
        canvasEvent(f(), QEvent::MouseButtonDblClick, 400, 125, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(s.dragTarget, figure::DragTarget::EllTop);
        move(f(), 420, 125);
        QCOMPARE(s.ellTopX, 420.0);
        release(f(), 420, 125);
        QCOMPARE(s.dragTarget, figure::DragTarget::Nothing);
        QCOMPARE(s.ellExtShown, 1);  // the picture made one click only
    }

    // --- gestures that end without their release ----------------------------------------

    void interruptedGesture_data()
    {
        QTest::addColumn<int>("mode");  // 0 figure drag, 1 pen stroke, 2 straight line
        QTest::addColumn<int>("interrupt");
        const char* modes[] = {"drag", "stroke", "line"};
        const char* why[] = {"modal dialog",   "print dialog",     "other window active",
                             "release unseen", "memo by keyboard", "line by keyboard"};
        for (int mode = 0; mode < 3; ++mode)
            for (int i = ModalDialog; i <= LineKey; ++i)
                QTest::addRow("%s, %s", modes[mode], why[i]) << mode << i;
    }
    void interruptedGesture()
    {
        QFETCH(int, mode);
        QFETCH(int, interrupt);
        WindowState& s = f().st;
        if (mode == 1) QTest::mouseClick(f().Command3, Qt::LeftButton);
        if (mode == 2) QTest::mouseClick(f().Command5, Qt::LeftButton);
        QCOMPARE(s.memoOn, mode == 1 ? 1 : 0);
        QCOMPARE(s.lineModeOn, mode == 2 ? 1 : 0);
        f().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f()));

        // The gesture: on ell's top end (a turn), or anywhere clear of the figure.
        const double x0 = mode == 0 ? 400 : 600, y0 = mode == 0 ? 125 : 450;
        move(f(), x0, y0, Qt::NoButton);
        press(f(), x0, y0);
        move(f(), x0 + 20, y0 + 10);
        move(f(), x0 + 40, y0 + 20);  // the last place the canvas sees with the button down
        const QPointF last(x0 + 40, y0 + 20);
        QVERIFY(s.dragTarget == figure::DragTarget::EllTop || s.penDown == 1 || s.lineDrawing == 1);

        std::unique_ptr<QWidget> other;
        switch (Interrupt(interrupt)) {
        case ModalDialog: {
            QDialog d(&f());
            d.setModal(true);
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.close();
            break;
        }
        case PrintDialog: {
            // The real name dialog, reached by the keyboard; cancelled when it is up.
            QTimer::singleShot(0, &f(), [] {
                if (QWidget* m = QApplication::activeModalWidget()) m->close();
            });
            f().Command6->setFocus();
            QTest::keyClick(f().Command6, Qt::Key_Space);
            QCOMPARE(f().Label5->caption(), QString());
            break;
        }
        case OtherWindow:
            other = std::make_unique<QWidget>();
            other->setGeometry(950, 700, 100, 50);
            other->show();
            other->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(other.get()));
            break;
        case ReleaseUnseen: break;  // the button comes up elsewhere; the next move shows it is up
        case MemoKey:
        case LineKey: {
            QPushButton* b = interrupt == MemoKey ? f().Command3 : f().Command5;
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
            break;
        }
        }
        const bool stillHeld = interrupt == MemoKey || interrupt == LineKey;
        if (interrupt == ReleaseUnseen) move(f(), last.x() + 5, last.y() + 5, Qt::NoButton);

        // Ended as a release at the last place seen: ell turned that far and black again, the
        // stroke inked up to there, the line finished there in slot 1 with its box ticked.
        QCOMPARE(s.dragTarget, figure::DragTarget::Nothing);
        QCOMPARE(s.penDown, 0);
        QCOMPARE(s.lineDrawing, 0);
        QVERIFY(!anythingRed(f()));
        if (mode == 0) QCOMPARE(s.ellTopX, last.x());
        if (mode == 1) QVERIFY(!isWhite(grabCanvas(f()).pixel(last.toPoint())));
        if (mode == 2) {
            QCOMPARE(f().Line4[0]->X1(), float(x0));
            QCOMPARE(f().Line4[0]->X2(), float(last.x()));
            QCOMPARE(f().Line4[0]->Y2(), float(last.y()));
            QVERIFY(f().Check1[0]->isChecked());
        }

        // From now on nothing follows the pointer: not with the button still down, not after
        // it comes up, nor once the user is back in the window with no button.
        const WindowState before = s;
        const float lineEnd = f().Line4[0]->X2();
        const QImage raster = f().gamen->raster().image();
        if (stillHeld) {
            move(f(), 700, 550);
            release(f(), 700, 550);
        }
        if (other) {
            f().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&f()));
        }
        move(f(), 300, 560, Qt::NoButton);
        move(f(), 200, 580, Qt::NoButton);
        QCOMPARE(s.ellTopX, before.ellTopX);
        QCOMPARE(s.pY, before.pY);
        QCOMPARE(s.qY, before.qY);
        QCOMPARE(f().Line4[0]->X2(), lineEnd);
        for (rt::LineItem* l : f().Line4)
            if (l != f().Line4[0]) QCOMPARE(l->X1(), 1000.f);
        QVERIFY(f().gamen->raster().image() == raster);
        QVERIFY(!anythingRed(f()));
        QCOMPARE(s.penDown, 0);
        QCOMPARE(s.lineDrawing, 0);
    }

    // A press on a picture that a modal dialog interrupts makes no click when the button comes
    // up later, and leaves nothing holding the pointer.
    void interruptedPictureClick()
    {
        WindowState& s = f().st;
        move(f(), kEllPicX, kEllPicY, Qt::NoButton);
        press(f(), kEllPicX, kEllPicY);
        QVERIFY(f().gamen->gestureHeld());
        {
            QDialog d(&f());
            d.setModal(true);
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
        }
        QVERIFY(!f().gamen->gestureHeld());
        release(f(), kEllPicX, kEllPicY);
        QCOMPARE(s.ellExtShown, 0);
        move(f(), 600, 450, Qt::NoButton);
        QCOMPARE(s.lastX, 600.0);  // the canvas's handlers have the pointer again
    }

    // The keyboard's mode change ends the gesture in the mode it began in, before the toggle's
    // own steps: a stroke in progress when 直線 comes stops inking and straight-line mode
    // starts clean with slot 1.
    void modeChangeEndsTheGestureFirst()
    {
        WindowState& s = f().st;
        QTest::mouseClick(f().Command5, Qt::LeftButton);
        move(f(), 600, 450, Qt::NoButton);
        press(f(), 600, 450);
        move(f(), 650, 470);
        f().Command3->setFocus();
        QTest::keyClick(f().Command3, Qt::Key_Space);  // メモ: the line ends, memo mode begins
        QCOMPARE(s.memoOn, 1);
        QCOMPARE(s.lineModeOn, 0);
        QVERIFY(f().Check1[0]->isChecked());
        QCOMPARE(f().Line4[0]->X2(), 650.f);
        QCOMPARE(s.penDown, 0);
        const QImage raster = f().gamen->raster().image();
        move(f(), 700, 500);  // the button still down: no stroke began without a press
        QVERIFY(f().gamen->raster().image() == raster);
        release(f(), 700, 500);
        QCOMPARE(s.lineSlot, 2);  // picked at the finish of line 1; untouched by memo mode
    }
};

QTEST_MAIN(TestGestures)
#include "test_gestures.moc"
