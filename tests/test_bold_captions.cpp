// SPDX-License-Identifier: GPL-3.0-or-later
// The heading and the bold captions of tools that are on keep, at the window's scale (its
// device pixel ratio, set by QT_SCALE_FACTOR in the CTest entries), the weight they have at
// scale 1; at scale 1 they are the platform's own drawing, pixel for pixel.
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>

#include "runtime/page/bold_outline.h"
#include "window_test.h"

namespace {

// The control as the platform draws it with no style of this program's: same caption, font,
// colours and size.
std::unique_ptr<QWidget> twin(const QWidget& w, const QString& text)
{
    std::unique_ptr<QWidget> t;
    if (auto* l = qobject_cast<const QLabel*>(&w)) {
        auto* label = new QLabel(text);
        label->setTextFormat(l->textFormat());
        label->setAlignment(l->alignment());
        label->setAutoFillBackground(l->autoFillBackground());
        t.reset(label);
    } else {
        auto* b = new QPushButton(text);
        b->setAutoDefault(false);
        t.reset(b);
    }
    t->setFont(w.font());
    // Every colour set on it, so that none falls back to the application's while the
    // control has it from its window.
    QPalette pal;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            pal.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r),
                         w.palette().color(QPalette::ColorGroup(g), QPalette::ColorRole(r)));
    t->setPalette(pal);
    t->resize(w.size());
    return t;
}

// The widget drawn at a pixel ratio of 1 on a picture of its own. Under a scale the toolkit
// lays out text unhinted, so this comes within about 3 % of the window at scale 1, not to the
// pixel; at scale 1 it is the window's own drawing.
QImage atScaleOne(QWidget& w)
{
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(1);
    img.fill(Qt::transparent);
    w.render(&img);
    return img;
}

// How much of the picture the caption covers: each pixel's share of the way from the
// picture without the caption to the caption's colour, averaged over the picture.
double ink(const QImage& with, const QImage& without, const QColor& color)
{
    const QImage a = with.convertToFormat(QImage::Format_RGB32);
    const QImage b = without.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size() || a.isNull()) return -1;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const double d[3] = {double(qRed(p) - qRed(q)), double(qGreen(p) - qGreen(q)),
                                 double(qBlue(p) - qBlue(q))};
            const double e[3] = {double(color.red() - qRed(q)), double(color.green() - qGreen(q)),
                                 double(color.blue() - qBlue(q))};
            const double ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
            if (ee == 0) continue;
            sum += std::clamp((d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / ee, 0.0, 1.0);
        }
    return sum / (double(a.width()) * a.height());
}

}  // namespace

class TestBoldCaptions : public testutil::WindowTest {
    Q_OBJECT

private slots:
    void init() { WindowTest::init(); }
    void cleanup() { WindowTest::cleanup(); }

    void keepsItsWeightAtTheWindowsScale_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("bold");
        QTest::newRow("heading") << QStringLiteral("Label1") << false << true;
        QTest::newRow("memo on") << QStringLiteral("Command3") << true << true;
        QTest::newRow("memo off") << QStringLiteral("Command3") << false << false;
        QTest::newRow("grid on") << QStringLiteral("Command4") << true << true;
    }

    void keepsItsWeightAtTheWindowsScale()
    {
        QFETCH(QString, control);
        QFETCH(bool, on);
        QFETCH(bool, bold);
        QWidget* w = control == QLatin1String("Label1")     ? static_cast<QWidget*>(f->Label1)
                     : control == QLatin1String("Command3") ? f->Command3
                                                            : f->Command4;
        if (on) static_cast<QPushButton*>(w)->click();
        QCOMPARE(w->font().bold(), bold);
        // A face with a bold of its own would leave nothing here to test.
        QCOMPARE(rt::madeUpBold(w->font()), bold);

        const QString text = w->property("text").toString();
        const QColor color =
            w->palette().color(w->foregroundRole() == QPalette::ButtonText ? QPalette::ButtonText
                                                                           : QPalette::WindowText);
        const std::unique_ptr<QWidget> plain = twin(*w, text), empty = twin(*w, QString());
        const double one = ink(atScaleOne(*plain), atScaleOne(*empty), color);
        QVERIFY2(one > 0.01, qPrintable(QString::number(one)));

        const qreal scale = f->devicePixelRatioF();
        const QImage shown = w->grab().toImage();
        QCOMPARE(shown.devicePixelRatio(), scale);
        const QImage bare = empty->grab().toImage();
        QCOMPARE(bare.devicePixelRatio(), scale);
        const double here = ink(shown, bare, color);
        qInfo("%s at scale %g: %.4f, at scale 1: %.4f", qPrintable(control), scale, here, one);
        QVERIFY2(
            std::abs(here / one - 1) < 0.05,
            qPrintable(QStringLiteral("scale 1: %1, scale %2: %3").arg(one).arg(scale).arg(here)));
        // At scale 1 the window keeps the platform's own pixels.
        if (scale == 1)
            QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                     plain->grab().toImage().convertToFormat(QImage::Format_ARGB32));
    }
};

QTEST_MAIN(TestBoldCaptions)

#include "test_bold_captions.moc"
