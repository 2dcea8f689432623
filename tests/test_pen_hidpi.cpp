// SPDX-License-Identifier: GPL-3.0-or-later
// Strokes on a screen with two device pixels to the canvas pixel stay sharp.
#include <QApplication>
#include <QPainter>
#include <QTest>
#include <memory>

#include "tools_testutil.h"

class TestPenHiDpi : public testutil::WindowTest {
    Q_OBJECT

private slots:
    void init()
    {
        WindowTest::init();
        if (QTest::currentTestFailed()) return;
        QApplication::processEvents();  // the first paint gives the raster the screen's ratio
        QCOMPARE(toolstest::Driver(*f).run("M"), QString());
    }

    // A thin stroke along y = 600 covers 598.5 … 601.5, which are whole device pixels: six rows
    // of pure colour with white on either side, on the raster and on the painted canvas alike.
    void thinStrokeIsSharp()
    {
        const QImage& raster = f->gamen->raster().image();
        QCOMPARE(raster.devicePixelRatio(), 2.0);
        QCOMPARE(raster.size(), QSize(2 * rt::Canvas::kWidth, 2 * rt::Canvas::kHeight));

        testutil::move(*f, 300, 600, Qt::NoButton);
        testutil::press(*f, 300, 600);
        testutil::move(*f, 400, 600);
        testutil::move(*f, 500, 600);
        testutil::release(*f, 500, 600);

        QImage painted(raster.size(), QImage::Format_RGB32);
        painted.setDevicePixelRatio(2);
        {
            QPainter p(&painted);
            f->gamen->paintContents(p, QRect(0, 0, rt::Canvas::kWidth, rt::Canvas::kHeight),
                                    {rt::PaintTarget::Screen, 2});
        }
        const QImage* images[] = {&raster, &painted};
        for (const QImage* img : images) {
            for (int x : {700, 900}) {
                QCOMPARE(img->pixel(x, 1196), qRgb(255, 255, 255));
                for (int y = 1197; y <= 1202; ++y) QCOMPARE(img->pixel(x, y), qRgb(255, 0, 0));
                QCOMPARE(img->pixel(x, 1203), qRgb(255, 255, 255));
            }
            // The round cap at the press point: 1.5 canvas pixels, three device pixels.
            QCOMPARE(img->pixel(596, 1199), qRgb(255, 255, 255));
            QCOMPARE(img->pixel(598, 1199), qRgb(255, 0, 0));
        }
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestPenHiDpi t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_pen_hidpi.moc"
