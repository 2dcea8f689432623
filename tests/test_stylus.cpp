// SPDX-License-Identifier: GPL-3.0-or-later
// A pen display's stylus turned round: its eraser end erases in memo mode with the eraser of
// the chosen pen's row, and acts as the pen end in the other modes.
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>

#include "testutil.h"
#include "undo_testutil.h"
#include "window_test.h"

namespace {

const QPointingDevice& eraserDevice()
{
    static const QPointingDevice d(QStringLiteral("stylus eraser"), 4711,
                                   QInputDevice::DeviceType::Stylus,
                                   QPointingDevice::PointerType::Eraser,
                                   QInputDevice::Capability::Position |
                                       QInputDevice::Capability::Pressure,
                                   1, 3);
    return d;
}

// A tablet event of the eraser end at canvas pixel (x, y), sent as the window system sends it.
bool tablet(Form1& f, QEvent::Type type, double x, double y, Qt::MouseButtons held)
{
    rt::Canvas* c = f.gamen;
    const QPointF local(x + rt::Canvas::kFrame, y + rt::Canvas::kFrame);
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent e(type, &eraserDevice(), local, c->mapToGlobal(local),
                   held == Qt::NoButton ? 0.0 : 0.6, 0, 0, 0, 0, 0, Qt::NoModifier, button, held);
    QApplication::sendEvent(c, &e);
    return e.isAccepted();
}

void eraserStroke(Form1& f, QPointF from, QPointF to, const std::function<void()>& midway = {})
{
    tablet(f, QEvent::TabletMove, from.x(), from.y(), Qt::NoButton);
    tablet(f, QEvent::TabletPress, from.x(), from.y(), Qt::LeftButton);
    for (int i = 1; i <= 8; ++i) {
        const QPointF p = from + (to - from) * i / 8.0;
        tablet(f, QEvent::TabletMove, p.x(), p.y(), Qt::LeftButton);
        if (i == 4 && midway) midway();
    }
    tablet(f, QEvent::TabletRelease, to.x(), to.y(), Qt::NoButton);
}

QRgb rasterAt(Form1& f, int x, int y)
{
    const QImage& r = f.gamen->raster().image();
    const qreal dpr = r.devicePixelRatio();
    return r.pixel(int(x * dpr), int(y * dpr));
}

}  // namespace

class TestStylus : public testutil::WindowTest {
    Q_OBJECT
private Q_SLOTS:
    void eraserEndErasesInMemoMode_data()
    {
        QTest::addColumn<int>("pen");
        QTest::addColumn<int>("width");
        QTest::newRow("thin red") << 0 << 15;
        QTest::newRow("thin blue") << 2 << 15;
        QTest::newRow("thick green") << 5 << 25;
        QTest::newRow("thick eraser") << 7 << 25;
        QTest::newRow("thin eraser") << 3 << 15;
    }
    void eraserEndErasesInMemoMode()
    {
        QFETCH(int, pen);
        QFETCH(int, width);
        f->Command3->click();  // memo mode, the thin red pen
        testutil::drag(*f, 100, 450, 700, 450);  // a red stroke below q
        QVERIFY(!testutil::isWhite(rasterAt(*f, 400, 450)));
        f->Option1[size_t(pen)]->click();
        const WindowSnapshot before = captureWindow(*f);

        bool shown = false;
        int drawn = 0;
        eraserStroke(*f, {300, 450}, {500, 450}, [&] {
            shown = f->Shape1->visible() && f->Shape1->width() == float(width);
            drawn = f->gamen->raster().drawWidth();
        });
        QVERIFY2(shown, "the eraser circle of the row's width shows while erasing");
        QCOMPARE(drawn, width);
        // Erased along the eraser's path, the pen stroke left outside it.
        for (int x : {300, 400, 500}) QVERIFY(testutil::isWhite(rasterAt(*f, x, 450)));
        for (int x : {150, 650}) QVERIFY(!testutil::isWhite(rasterAt(*f, x, 450)));
        // The pen is as it was, and so is everything but the raster: the figure is left whole.
        WindowSnapshot after = captureWindow(*f);
        after.raster = before.raster;
        QVERIFY(sameWindow(after, before));
        // One step, undone.
        QTest::keyClick(f.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!testutil::isWhite(rasterAt(*f, 400, 450)));
    }

    void eraserEndAboveTheCanvas()
    {
        // Above the canvas the eraser end shows the circle of the row's eraser; the mouse
        // brings the pen back. An undo meanwhile gives the pen's own settings back.
        f->Command3->click();
        f->Option1[4]->click();  // thick red
        tablet(*f, QEvent::TabletMove, 300, 300, Qt::NoButton);
        QVERIFY(f->Shape1->visible());
        QCOMPARE(f->Shape1->width(), 25.f);
        QCOMPARE(f->Shape1->left(), 300.f - 12.5f);
        testutil::move(*f, 310, 300, Qt::NoButton);
        QVERIFY(!f->Shape1->visible());
        QCOMPARE(f->st.penColor, 12);
        QCOMPARE(f->gamen->raster().drawWidth(), 6);

        testutil::drag(*f, 100, 450, 700, 450);
        const undotest::Look drawn = undotest::look(*f);
        eraserStroke(*f, {300, 450}, {500, 450});
        tablet(*f, QEvent::TabletMove, 520, 450, Qt::NoButton);  // still above the canvas
        QTest::keyClick(f.get(), Qt::Key_Z, Qt::ControlModifier);
        COMPARE_LOOK(undotest::look(*f), drawn);
        QCOMPARE(f->st.penColor, 12);
        QCOMPARE(f->gamen->raster().drawWidth(), 6);
    }

    void eraserEndIsThePenElsewhere()
    {
        // In figure mode the eraser end drags as the pen end does; with a line tool it draws a
        // line.
        const double ellTop = f->st.ellTopX;
        eraserStroke(*f, {400, 125}, {440, 125});
        QCOMPARE(f->st.ellTopX, ellTop + 40);
        QCOMPARE(f->Line1[figure::Line::Ell]->color(), QColor(Qt::black));
        f->Command5->click();
        eraserStroke(*f, {100, 600}, {300, 560});
        QCOMPARE(testutil::ends(f->Line4[0]), QLineF(100, 600, 300, 560));
        QVERIFY(testutil::rasterIsWhite(*f));
    }

    void penEndIsLeftToTheMouseEvents()
    {
        // The pen end's tablet events are not taken: Qt makes them the mouse events they are
        // today.
        const QPointingDevice pen(QStringLiteral("stylus"), 4712, QInputDevice::DeviceType::Stylus,
                                  QPointingDevice::PointerType::Pen,
                                  QInputDevice::Capability::Position, 1, 3);
        const QPointF local(100, 100);
        QTabletEvent e(QEvent::TabletPress, &pen, local, f->gamen->mapToGlobal(local), 0.5, 0, 0,
                       0, 0, 0, Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
        QApplication::sendEvent(f->gamen, &e);
        QVERIFY(!e.isAccepted());
        QVERIFY(tablet(*f, QEvent::TabletMove, 100, 100, Qt::NoButton));
    }
};

QTEST_MAIN(TestStylus)
#include "test_stylus.moc"
