// SPDX-License-Identifier: GPL-3.0-or-later
// The scale the window is drawn at on a projector or a large screen (--scale), and the
// values the option takes.
#include <QTest>
#include <optional>

#include "app/form1.h"
#include "app/scale.h"

Q_DECLARE_METATYPE(std::optional<double>)

class TestScale : public QObject {
    Q_OBJECT
private slots:
    // Where the window manager tells its frame and the desktop its panels (X11).
    void chooseScale_data()
    {
        QTest::addColumn<double>("availableWidth");
        QTest::addColumn<double>("availableHeight");
        QTest::addColumn<double>("frameHeight");  // title bar and borders
        QTest::addColumn<std::optional<double>>("asked");
        QTest::addColumn<double>("used");
        const std::optional<double> fit;
        QTest::newRow("full HD, no frame, fit") << 1920.0 << 1080.0 << 0.0 << fit << 1.5;
        QTest::newRow("full HD, title bar, fit") << 1920.0 << 1080.0 << 30.0 << fit << 1.5;
        QTest::newRow("full HD with a panel, fit") << 1920.0 << 1040.0 << 37.0 << fit << 1.25;
        QTest::newRow("full HD, 2 asked") << 1920.0 << 1080.0 << 30.0 << std::optional(2.0) << 1.5;
        QTest::newRow("full HD, 1.5 asked")
            << 1920.0 << 1080.0 << 30.0 << std::optional(1.5) << 1.5;
        QTest::newRow("full HD with a panel, 1.5 asked")
            << 1920.0 << 1040.0 << 37.0 << std::optional(1.5) << 1.25;
        QTest::newRow("1.6 asked, lowered to a step")
            << 1920.0 << 1080.0 << 0.0 << std::optional(1.6) << 1.5;
        QTest::newRow("1.3 asked, fits as asked")
            << 1920.0 << 1080.0 << 0.0 << std::optional(1.3) << 1.3;
        QTest::newRow("width decides") << 1280.0 << 1024.0 << 0.0 << fit << 1.25;
        QTest::newRow("laptop, fit") << 1366.0 << 768.0 << 30.0 << fit << 1.0;
        QTest::newRow("smaller than the window, fit") << 1024.0 << 600.0 << 30.0 << fit << 1.0;
        QTest::newRow("smaller than the window, 1.5 asked")
            << 1024.0 << 600.0 << 30.0 << std::optional(1.5) << 1.0;
        QTest::newRow("4K, fit") << 3840.0 << 2160.0 << 30.0 << fit << 3.0;
        QTest::newRow("4K, 2 asked") << 3840.0 << 2160.0 << 30.0 << std::optional(2.0) << 2.0;
        QTest::newRow("fits exactly at 1.75")
            << 889 * 1.75 + 4 << 687 * 1.75 + 20 << 20.0 << fit << 1.75;
        QTest::newRow("a pixel short of 1.75")
            << 889 * 1.75 + 4 << 687 * 1.75 + 19 << 20.0 << fit << 1.5;
        QTest::newRow("nothing measured") << 0.0 << 0.0 << 0.0 << std::optional(1.5) << 1.0;
    }
    void chooseScale()
    {
        QFETCH(double, availableWidth);
        QFETCH(double, availableHeight);
        QFETCH(double, frameHeight);
        QFETCH(std::optional<double>, asked);
        QFETCH(double, used);
        const double got = scale::chooseScale({availableWidth, availableHeight},
                                              {Form1::kInsideWidth, Form1::kInsideHeight},
                                              {4, frameHeight}, asked);
        QCOMPARE(got, used);
        // Whatever was chosen, at any scale above 1 the window with its frame is on the screen.
        if (got > 1) {
            QVERIFY(Form1::kInsideWidth * got + 4 <= availableWidth + 1e-6);
            QVERIFY(Form1::kInsideHeight * got + frameHeight <= availableHeight + 1e-6);
        }
    }

    // Where only the output's size is known (Wayland): the whole output is given, panels and
    // frame unknown.
    void chooseScaleUnknownFrame_data()
    {
        QTest::addColumn<double>("outputWidth");
        QTest::addColumn<double>("outputHeight");
        QTest::addColumn<std::optional<double>>("asked");
        QTest::addColumn<double>("used");
        const std::optional<double> fit;
        // 1.5 would be 1334 x 1031: with a 25-pixel title bar that leaves no room for a
        // 32-pixel panel.
        QTest::newRow("full HD, fit") << 1920.0 << 1080.0 << fit << 1.25;
        QTest::newRow("full HD, 1.5 asked") << 1920.0 << 1080.0 << std::optional(1.5) << 1.25;
        QTest::newRow("full HD, 1.25 asked") << 1920.0 << 1080.0 << std::optional(1.25) << 1.25;
        QTest::newRow("full HD, 1.4 asked, fits") << 1920.0 << 1080.0 << std::optional(1.4) << 1.4;
        QTest::newRow("1920 x 1200, fit") << 1920.0 << 1200.0 << fit << 1.5;
        QTest::newRow("2560 x 1440, fit") << 2560.0 << 1440.0 << fit << 1.75;
        QTest::newRow("4K, fit") << 3840.0 << 2160.0 << fit << 2.75;
        QTest::newRow("4K, 3 asked") << 3840.0 << 2160.0 << std::optional(3.0) << 2.75;
        QTest::newRow("portrait, width decides") << 1200.0 << 1920.0 << fit << 1.25;
        QTest::newRow("laptop, fit") << 1366.0 << 768.0 << fit << 1.0;
        QTest::newRow("smaller than the window, 2 asked")
            << 1024.0 << 600.0 << std::optional(2.0) << 1.0;
        QTest::newRow("nothing measured") << 0.0 << 0.0 << std::optional(1.5) << 1.0;
    }
    void chooseScaleUnknownFrame()
    {
        QFETCH(double, outputWidth);
        QFETCH(double, outputHeight);
        QFETCH(std::optional<double>, asked);
        QFETCH(double, used);
        const double got = scale::chooseScaleUnknownFrame(
            {outputWidth, outputHeight}, {Form1::kInsideWidth, Form1::kInsideHeight}, asked);
        QCOMPARE(got, used);
        if (got == 1) return;
        // Above 1, the whole window stays on the output with a 32-pixel panel above or below
        // it, under either kind of frame seen on Wayland desktops:
        const double panel = 32;
        // a title bar and borders the compositor draws, 30 + 4 pixels whatever the scale;
        QVERIFY(Form1::kInsideHeight * got + 34 + panel <= outputHeight + 1e-6);
        QVERIFY(Form1::kInsideWidth * got + 8 <= outputWidth + 1e-6);
        // Qt's own title bar (30 pixels) and borders (3), which grow with the scale.
        QVERIFY((Form1::kInsideHeight + 33) * got + panel <= outputHeight + 1e-6);
        QVERIFY((Form1::kInsideWidth + 6) * got <= outputWidth + 1e-6);
    }

    // The same screen gives a smaller scale when its frame and panels are not known.
    void unknownFrameNeverLarger_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        for (double h : {768.0, 900.0, 1080.0, 1200.0, 1440.0, 2160.0})
            QTest::addRow("%g high", h) << h * 16 / 9 << h;
    }
    void unknownFrameNeverLarger()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        const scale::Size window{Form1::kInsideWidth, Form1::kInsideHeight};
        const double known = scale::chooseScale({width, height}, window, {0, 0}, std::nullopt);
        const double unknown =
            scale::chooseScaleUnknownFrame({width, height}, window, std::nullopt);
        QVERIFY2(unknown <= known, qPrintable(QStringLiteral("%1 > %2").arg(unknown).arg(known)));
    }

    void parseScale_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");  // 0: fit
        QTest::newRow("fit") << "fit" << true << 0.0;
        QTest::newRow("1.5") << "1.5" << true << 1.5;
        QTest::newRow("1") << "1" << true << 1.0;
        QTest::newRow("4") << "4" << true << 4.0;
        QTest::newRow("below 1") << "0.5" << false << 0.0;
        QTest::newRow("above 4") << "5" << false << 0.0;
        QTest::newRow("word") << "big" << false << 0.0;
        QTest::newRow("FIT") << "FIT" << false << 0.0;
        QTest::newRow("trailing") << "1.5x" << false << 0.0;
        QTest::newRow("decimal comma") << "1,5" << false << 0.0;
        QTest::newRow("space") << " 1.5" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
    }
    void parseScale()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        std::optional<double> asked = 7.0;
        QCOMPARE(scale::parseScale(text, asked), ok);
        if (!ok) return;
        if (value == 0)
            QVERIFY(!asked.has_value());
        else
            QCOMPARE(asked, std::optional<double>(value));
    }
};

QTEST_APPLESS_MAIN(TestScale)
#include "test_scale.moc"
