// SPDX-License-Identifier: GPL-3.0-or-later
// The grid: its lines, the toggle, and how it looks on the canvas.
#include <QAccessible>
#include <QAction>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <memory>

#include "tools_testutil.h"

using toolstest::Driver;

namespace {

const QRgb kGrey = qRgb(192, 192, 192);
const QRgb kWhite = qRgb(255, 255, 255);

bool allVisible(const Form1& f, bool v)
{
    for (const rt::LineItem* l : f.Line5)
        if (l->visible() != v) return false;
    for (const rt::LineItem* l : f.Line6)
        if (l->visible() != v) return false;
    return true;
}

}  // namespace

class TestGrid : public testutil::WindowTest {
    Q_OBJECT

private slots:
    // A dotted line on the screen is one fill of dots, not the painter's dashes: the dots must
    // fall on exactly the pixels the dashes cover (the page still gets the dashes), whichever
    // way the line runs, at each width, at whole pixel ratios, and where only a part is painted.
    void dotsMatchTheDashes_data()
    {
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QRect>("clip");
        const QRect all(0, 0, 120, 90);
        QTest::newRow("across 1x") << QLineF(3, 40, 111, 40) << 1 << 1.0 << all;
        QTest::newRow("across 2x") << QLineF(3, 40, 111, 40) << 1 << 2.0 << all;
        QTest::newRow("across 3x") << QLineF(3, 40, 111, 40) << 1 << 3.0 << all;
        QTest::newRow("backwards 2x") << QLineF(111, 40, 4, 40) << 1 << 2.0 << all;
        QTest::newRow("down 2x") << QLineF(50, 2, 50, 87) << 1 << 2.0 << all;
        QTest::newRow("up 1x") << QLineF(50, 87, 50, 2) << 1 << 1.0 << all;
        QTest::newRow("width 2 at 2x") << QLineF(5, 30, 100, 30) << 2 << 2.0 << all;
        QTest::newRow("width 3 up at 2x") << QLineF(61, 80, 61, 9) << 3 << 2.0 << all;
        QTest::newRow("part at 2x") << QLineF(0, 25, 120, 25) << 1 << 2.0 << QRect(37, 13, 21, 30);
        QTest::newRow("part, backwards, 3x") << QLineF(119, 60, 0, 60) << 1 << 3.0 << QRect(50, 50, 9, 20);
        // Longer than the strip the dots are copied from.
        QTest::newRow("across 3x, whole canvas") << QLineF(0, 50, 800, 50) << 1 << 3.0 << QRect(0, 0, 800, 90);
        QTest::newRow("up 4x, whole canvas") << QLineF(75, 624, 75, 0) << 1 << 4.0 << QRect(0, 0, 120, 625);
    }
    void dotsMatchTheDashes()
    {
        QFETCH(QLineF, line);
        QFETCH(int, width);
        QFETCH(qreal, dpr);
        QFETCH(QRect, clip);
        rt::Canvas canvas;
        rt::LineItem* l = canvas.addLine(0, 0);
        l->setStyle(rt::LineItem::Dotted);
        l->setWidth(width);
        l->setColor(QColor(kGrey));
        l->setEnds(line.x1(), line.y1(), line.x2(), line.y2());
        auto paint = [&](rt::PaintTarget::Medium medium) {
            const QRect area = QRect(0, 0, 120, 90) | clip;
            QImage img(int(area.width() * dpr), int(area.height() * dpr), QImage::Format_RGB32);
            img.setDevicePixelRatio(dpr);
            img.fill(Qt::white);
            QPainter p(&img);
            // From an origin off the image's, as the canvas paints inside its frame.
            p.translate(-2, -2);
            p.setClipRect(clip.translated(2, 2));
            p.translate(2, 2);
            l->paint(p, {medium, dpr});
            return img;
        };
        const QImage dots = paint(rt::PaintTarget::Screen);
        const QImage dashes = paint(rt::PaintTarget::Page);
        QVERIFY(dashes != QImage(dashes.size(), dashes.format()));
        int inked = 0;
        for (int y = 0; y < dots.height(); ++y)
            for (int x = 0; x < dots.width(); ++x) {
                QVERIFY2(dots.pixel(x, y) == dashes.pixel(x, y),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                inked += dots.pixel(x, y) == kGrey;
            }
        QVERIFY(inked > 0);
    }

    void linesAfterStartUp()
    {
        QCOMPARE(f->Line5.size(), 26);
        QCOMPARE(f->Line6.size(), 33);
        for (int k = 0; k <= 25; ++k) {
            const rt::LineItem* l = f->Line5[k];
            const QByteArray what = "Line5(" + QByteArray::number(k) + ")";
            QVERIFY2(QLineF(l->X1(), l->Y1(), l->X2(), l->Y2()) == QLineF(0, 25 * k, 800, 25 * k),
                     what);
            QVERIFY2(l->style() == (k % 2 ? 3 : 1), what);
            QVERIFY2(l->color() == QColor(kGrey) && l->width() == 1 && !l->visible(), what);
        }
        for (int k = 0; k <= 32; ++k) {
            const rt::LineItem* l = f->Line6[k];
            const QByteArray what = "Line6(" + QByteArray::number(k) + ")";
            QVERIFY2(QLineF(l->X1(), l->Y1(), l->X2(), l->Y2()) == QLineF(25 * k, 0, 25 * k, 625),
                     what);
            QVERIFY2(l->style() == (k % 2 ? 3 : 1), what);
            QVERIFY2(l->color() == QColor(kGrey) && l->width() == 1 && !l->visible(), what);
        }
        QCOMPARE(f->st.gridOn, 0);
        QVERIFY(!rt::isBold(f->Command4));
    }

    // The screen paints what changed and keeps the rest: after the grid's switch over strokes
    // and the figure, what it shows must be what a whole paint gives.
    void screenShowsWhatAWholePaintGives_data()
    {
        QTest::addColumn<QString>("actions");
        QTest::newRow("grid on") << "grid";
        QTest::newRow("grid on and off") << "grid grid";
        QTest::newRow("strokes, then the grid") << "strokes grid";
        QTest::newRow("strokes under the grid, grid off") << "grid strokes grid";
        QTest::newRow("p dragged over the grid") << "grid p";
        QTest::newRow("ell turned over the grid, grid off") << "grid ell grid";
        QTest::newRow("the initial screen over the grid") << "grid strokes initial";
    }
    void screenShowsWhatAWholePaintGives()
    {
        QFETCH(QString, actions);
        auto shown = [&] {
            // The update request, and a held move's pair if one waits.
            for (int i = 0; i < 3; ++i) {
                QApplication::processEvents();
                QTest::qWait(5);
            }
        };
        // What the window's backing store holds of the canvas, as the screen has it.
        auto screen = [&] {
            const QPoint at = f->gamen->mapTo(f.get(), QPoint(0, 0));
            return f->screen()
                ->grabWindow(f->winId(), at.x(), at.y(), f->gamen->width(), f->gamen->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        shown();
        for (const QString& a : actions.split(u' ')) {
            if (a == u"grid") {
                QVERIFY(toolstest::click(f->Command4));
            } else if (a == u"strokes") {
                if (!f->Command3->isChecked()) QVERIFY(toolstest::click(f->Command3));
                testutil::drag(*f, 40, 60, 500, 400, 12);
                testutil::drag(*f, 700, 80, 120, 560, 12);
            } else if (a == u"p" || a == u"ell") {
                if (f->Command3->isChecked()) QVERIFY(toolstest::click(f->Command3));
                const QLineF l =
                    testutil::ends(f->Line1[a == u"p" ? figure::Line::P : figure::Line::Ell]);
                const QPointF from = a == u"p" ? l.center() : l.p1();
                testutil::drag(*f, from.x(), from.y(), from.x() + 60, from.y() + 35, 8);
            } else if (a == u"initial") {
                QVERIFY(toolstest::click(f->Command1));
            }
            shown();
            const QImage whole = f->gamen->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage now = screen();
            QCOMPARE(now.size(), whole.size());
            // An antialiased edge painted in parts rounds a level or three otherwise than in
            // one piece; a pixel left from before is off by far more.
            int differ = 0;
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x)
                    differ += testutil::channelDifference(now.pixel(x, y), whole.pixel(x, y)) > 4;
            QVERIFY2(differ == 0,
                     qPrintable(QStringLiteral("after %1: %2 pixels differ").arg(a).arg(differ)));
        }
    }

    // The grid's switch is a step: undo gives back the button's check and what assistive
    // technology reads of it with the lines, redo the same again.
    void undoAndRedoGiveBackTheCheck()
    {
        QVERIFY(toolstest::click(f->Command4));
        QVERIFY(f->Command4->isChecked());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f->Command4);
        QVERIFY(a);
        for (bool on : {false, true, false}) {
            (on ? f->redoAction : f->undoAction)->trigger();
            QCOMPARE(f->st.gridOn, on ? 1 : 0);
            QCOMPARE(f->Command4->isChecked(), on);
            QCOMPARE(bool(a->state().checked), on);
            QCOMPARE(rt::isBold(f->Command4), on);
            QVERIFY(allVisible(*f, on));
        }
    }

    void twoClicksGiveBackTheStart()
    {
        const QImage start = testutil::grabCanvas(*f);
        QVERIFY(toolstest::click(f->Command4));
        QCOMPARE(f->st.gridOn, 1);
        QVERIFY(rt::isBold(f->Command4));
        QVERIFY(allVisible(*f, true));
        QVERIFY(testutil::grabCanvas(*f) != start);

        QVERIFY(toolstest::click(f->Command4));
        QCOMPARE(f->st.gridOn, 0);
        QVERIFY(!rt::isBold(f->Command4));
        QVERIFY(allVisible(*f, false));
        QCOMPARE(testutil::grabCanvas(*f), start);
    }

    // On screen: a line every 25 pixels, solid at multiples of 50 and dotted between, from the
    // canvas's top and left edges to x = 800 and y = 625.
    void pitchStylesAndEdges()
    {
        QVERIFY(toolstest::click(f->Command4));
        const QImage img = testutil::grabCanvas(*f);
        const int w = rt::Canvas::kWidth, h = rt::Canvas::kHeight;

        // Rows 12 and 13 and columns 12 and 13 are clear of the figure. A dotted line is on at
        // even positions along it, so row and column 12 meet every grid line, 13 only the solid.
        for (int x = 0; x < w; ++x) {
            const bool line = x % 25 == 0 && x <= 800;
            QVERIFY2(img.pixel(x, 12) == (line ? kGrey : kWhite), qPrintable(QString::number(x)));
            QVERIFY2(img.pixel(x, 13) == (line && x % 50 == 0 ? kGrey : kWhite),
                     qPrintable(QString::number(x)));
        }
        for (int y = 0; y < h; ++y) {
            const bool line = y % 25 == 0;
            QVERIFY2(img.pixel(12, y) == (line ? kGrey : kWhite), qPrintable(QString::number(y)));
            QVERIFY2(img.pixel(13, y) == (line && y % 50 == 0 ? kGrey : kWhite),
                     qPrintable(QString::number(y)));
        }

        // The edges: top row and left column solid, bottom row dotted, column 800 solid, and
        // nothing in the last column.
        for (int x = 0; x < 800; ++x) {
            QVERIFY2(img.pixel(x, 0) == kGrey, qPrintable(QString::number(x)));
            QVERIFY2(img.pixel(x, 625) == (x % 2 == 0 ? kGrey : kWhite),
                     qPrintable(QString::number(x)));
        }
        for (int y = 0; y < 625; ++y) {
            QVERIFY2(img.pixel(0, y) == kGrey, qPrintable(QString::number(y)));
            QVERIFY2(img.pixel(800, y) == kGrey, qPrintable(QString::number(y)));
        }
        for (int y = 0; y < h; ++y)
            QVERIFY2(img.pixel(801, y) == kWhite, qPrintable(QString::number(y)));
    }

    // The grid does not depend on the mode; the initial screen hides it.
    void modesAndInitialScreen_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("gridOn");
        QTest::newRow("memo and line mode leave it") << "M G M L" << 1;
        QTest::newRow("shown in line mode, hidden in memo mode") << "L G M G" << 0;
        QTest::newRow("initial screen hides it") << "G I" << 0;
        QTest::newRow("right click hides it") << "G R" << 0;
        QTest::newRow("shown again after the initial screen") << "G I G" << 1;
    }
    void modesAndInitialScreen()
    {
        QFETCH(QString, script);
        QFETCH(int, gridOn);
        QCOMPARE(Driver(*f).run(script), QString());
        QCOMPARE(f->st.gridOn, gridOn);
        QCOMPARE(rt::isBold(f->Command4), gridOn == 1);
        QVERIFY(allVisible(*f, gridOn == 1));
    }
};

QTEST_MAIN(TestGrid)
#include "test_grid.moc"
