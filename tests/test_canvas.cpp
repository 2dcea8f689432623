// The canvas's own machinery: partial repaints, dirty areas, far-off items.
#include <QPainter>

#include "testutil.h"
#include "tools/tools.h"

namespace {

QImage paintAll(Form1& f, qreal dpr)
{
    QImage img(QSize(802, 626) * dpr, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::magenta);
    QPainter p(&img);
    p.setClipRect(QRect(0, 0, 802, 626));
    f.gamen->paintContents(p, QRect(0, 0, 802, 626));
    return img;
}

}  // namespace

class TestCanvas : public QObject {
    Q_OBJECT
private slots:
    // A repaint of a few small areas gives the pixels a full paint gives there, with
    // the dotted grid lines' dots in the same places.
    void partialRepaintMatchesFull_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }
    void partialRepaintMatchesFull()
    {
        QFETCH(qreal, dpr);
        Form1 f;
        tools::gridToggle(f.toolView());
        f.Line4[0]->setEnds(30, 600, 780, 40);
        f.Line2[1]->setVisible(true);
        f.gamen->setDrawWidth(6);
        f.gamen->paintSegment(100, 100, 700, 500, QColor(0, 255, 0));
        const QImage full = paintAll(f, dpr);

        const QRegion area = QRegion(13, 7, 40, 31) + QRegion(301, 263, 57, 19) +
                             QRegion(640, 330, 90, 90) + QRegion(777, 590, 25, 36);
        // Each small area alone, as one paint event of its own, then all of them at once.
        std::vector<QRegion> repaints;
        for (const QRect& r : area) repaints.emplace_back(r);
        repaints.push_back(area);
        for (const QRegion& region : repaints) {
            QImage part(full.size(), QImage::Format_RGB32);
            part.setDevicePixelRatio(dpr);
            part.fill(Qt::magenta);
            {
                QPainter p(&part);
                p.setClipRegion(region);
                f.gamen->paintContents(p, region);
            }
            for (const QRect& r : region) {
                const QRect dev(r.topLeft() * dpr, r.size() * dpr);
                const QImage a = part.copy(dev), b = full.copy(dev);
                int worst = 0;
                QPoint at;
                for (int y = 0; y < a.height(); ++y)
                    for (int x = 0; x < a.width(); ++x) {
                        const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
                        const int d = std::max({std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                                                std::abs(qBlue(pa) - qBlue(pb))});
                        if (d > worst) { worst = d; at = QPoint(x, y) + dev.topLeft(); }
                    }
                // Slanted anti-aliased lines clipped at another place may differ by a few levels.
                QVERIFY2(worst <= 8, qPrintable(QString("rect %1,%2 %3x%4: %5 at %6,%7").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(worst).arg(at.x()).arg(at.y())));
            }
        }
    }

    // Every change is repainted, also those made after the repaint was asked for, and the
    // part of the canvas that did not change is left alone.
    void changesAreRepainted()
    {
        Form1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QApplication::processEvents();
        QRegion painted;
        struct Spy : QObject {
            QRegion* out;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint) *out += static_cast<QPaintEvent*>(e)->region();
                return false;
            }
        } spy;
        spy.out = &painted;
        f.gamen->installEventFilter(&spy);
        f.Label2[5]->setLeft(640);  // C' moves first: this change asks for the repaint
        f.Line1[3]->setX1(430);     // then ell's top end moves 30 to the right
        QApplication::processEvents();
        QTRY_VERIFY(!painted.isEmpty());
        const QPoint frame(rt::Canvas::kFrame, rt::Canvas::kFrame);
        QVERIFY(painted.contains(QPoint(650, 480) + frame));  // C' at its new place
        QVERIFY(painted.contains(QPoint(610, 480) + frame));  // and where it was
        QVERIFY(painted.contains(QPoint(415, 150) + frame));  // the new ell
        QVERIFY(painted.contains(QPoint(110, 560) + frame));  // the old ell, near its bottom
        QVERIFY(!painted.contains(QPoint(780, 600) + frame)); // nothing changed here
        QVERIFY(!painted.contains(QPoint(60, 60) + frame));
    }

    void farOffItemsAreSafe()
    {
        Form1 f;
        f.Line1[3]->setEnds(1e30, -1e30, -3e38, 1e9);
        f.Label2[0]->setLeft(4e9);
        f.Label2[1]->setTop(-1e20);
        f.Image1[2]->setLeft(std::nan(""));  // refused
        QCOMPARE(f.Image1[2]->left(), 50.f);
        f.Line1[4]->setX2(std::numeric_limits<double>::infinity());  // refused
        QCOMPARE(f.Line1[4]->X2(), 625.f);
        f.Line1[0]->setY1(1e300);  // finite, beyond what a float holds: saturates
        QVERIFY(std::isfinite(f.Line1[0]->Y1()));
        const QImage img = testutil::grabCanvas(f);
        QCOMPARE(img.size(), QSize(802, 626));
    }
};

QTEST_MAIN(TestCanvas)
#include "test_canvas.moc"
