// SPDX-License-Identifier: GPL-3.0-or-later
// The window after start-up and after the initial screen: layout, state, items, pixels, exit.
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "figure/placement.h"
#include "runtime/ui/palette.h"
#include "testutil.h"
#include "tools/tools.h"
#include "undo_testutil.h"

using testutil::grabCanvas;

namespace {

// Everything a user or a handler can observe of the window, for comparing two moments.
QString snapshot(Form1& f)
{
    // The window is flattened into one string so that a single QCOMPARE covers it and prints both
    // versions on a mismatch. The pixels of the raster are not part of it; initialScreenRestores()
    // compares a grab of the canvas beside it.
    QString out;
    // Writing goes straight into out, and numbers take QTextStream's default of six significant
    // digits: 466.6667 is written as 466.667, so rounding noise beyond that does not count as a
    // difference.
    QTextStream s(&out);
    const WindowState& w = f.st;
    s << w.pY << ' ' << w.qY << ' ' << w.rY << ' ' << w.ellTopX << ' ' << w.ellBottomX << ' '
      << w.mTopX << ' ' << w.mBottomX << ' ' << w.copyTopX << ' ' << w.copyBottomX << ' '
      << w.copyTopY << ' ' << w.copyBottomY << ' ' << w.xA << ' ' << w.xB << ' ' << w.xC << ' '
      << w.xAPrime << ' ' << w.xBPrime << ' ' << w.xCPrime << ' ' << w.copyQX << ' '
      << w.ellExtShown << ' ' << w.mExtShown << ' ' << int(w.dragTarget) << ' ' << w.memoOn << ' '
      << w.lineModeOn << ' ' << w.lineSlot << ' ' << w.penColor << ' ' << w.lineColor << ' '
      << w.gridOn << ' ' << w.penDown << ' ' << w.lineDrawing << '\n';
    // Hidden lines are written too, with their places, so a line that was moved and then hidden
    // still makes a difference.
    auto lines = [&](const ControlArray<rt::LineItem>& arr) {
        for (auto* l : arr)
            s << l->X1() << ',' << l->Y1() << ',' << l->X2() << ',' << l->Y2() << ','
              << l->color().name() << ',' << l->width() << ',' << l->style() << ',' << l->visible()
              << ';';
        // A semicolon ends a line item and a newline ends the array, so items cannot slip from one
        // array to the next unnoticed.
        s << '\n';
    };
    lines(f.Line1);
    lines(f.Line2);
    lines(f.Line3);
    lines(f.Line4);
    lines(f.Line5);
    lines(f.Line6);
    for (auto* l : f.Label2) s << l->left() << ',' << l->top() << ';';
    for (auto* p : f.Image1) s << p->left() << ',' << p->top() << ';';
    s << f.Label5->caption() << f.Shape1->visible() << f.gamen->raster().drawWidth() << '\n';
    for (auto* o : f.Option1) s << o->isEnabled() << o->isChecked();
    for (auto* o : f.Option2) s << o->isEnabled() << o->isChecked();
    for (auto* c : f.Check1) s << c->isChecked();
    for (auto* b : {f.Command3, f.Command4, f.Command5}) s << rt::isBold(b);
    return out;
}

}  // namespace

// Slots that look at the window build a Form1 of their own, so no slot depends on what another
// left behind. The display and platform slots at the end start the built program as a separate
// process, because the platform is chosen before there is a window to test. A slot whose name ends
// in _data supplies the rows for the slot of the same name without it.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // The name column is the key by which layout() finds the control, so a name here has to match
    // one entered there. A width of 0 marks a control whose size is not fixed.
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        auto row = [](const char* name, int x, int y, int w, int h, const char* caption) {
            QTest::newRow(name) << QString::fromLatin1(name) << QRect(x, y, w, h)
                                << QString::fromUtf8(caption);
        };
        row("Command5", 216, 8, 49, 33, "直線");
        row("Option2(0)", 280, 8, 33, 17, "赤");
        row("Option2(1)", 320, 8, 33, 17, "緑");
        row("Option2(2)", 360, 8, 33, 17, "青");
        row("Option2(3)", 400, 8, 33, 17, "黒");
        row("Check1(0)", 280, 24, 25, 17, "1");
        row("Check1(1)", 312, 24, 25, 17, "2");
        row("Check1(2)", 344, 24, 25, 17, "3");
        row("Check1(3)", 376, 24, 25, 17, "4");
        row("Check1(4)", 408, 24, 25, 17, "5");
        row("Command3", 464, 8, 49, 33, "メモ");
        // The boxes in a row of Option1 overlap on purpose of the expected numbers: 560 + 57 = 617
        // reaches past the next one's left edge at 600. A change that makes them disjoint fails
        // here.
        row("Option1(4)", 560, 8, 57, 17, "赤");
        row("Option1(5)", 600, 8, 57, 17, "緑");
        row("Option1(6)", 640, 8, 57, 17, "青");
        row("Option1(7)", 680, 8, 81, 17, "消しゴム");
        row("Option1(0)", 560, 24, 57, 17, "赤");
        row("Option1(1)", 600, 24, 57, 17, "緑");
        row("Option1(2)", 640, 24, 57, 17, "青");
        row("Option1(3)", 680, 24, 81, 17, "消しゴム");
        row("Command1", 816, 8, 65, 33, "初期画面");
        row("Command4", 824, 56, 57, 33, "方眼");
        row("Command6", 824, 592, 57, 33, "印刷");
        row("Command2", 824, 640, 57, 33, "終了");
        // The outer size includes the frame of 2 pixels on each side: 806 - 4 = 802 and 630 - 4 =
        // 626, the drawing area that window() checks.
        row("gamen", 8, 48, 806, 630, "");
        // auto-sized labels: their places; their sizes follow their captions
        row("Label1", 8, 8, 0, 0, "Sovanti");
        row("Label4(0)", 528, 10, 0, 0, "太字");
        row("Label4(1)", 528, 27, 0, 0, "細字");
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        Form1 f;
        // Maps the row names of layout_data() to the live controls. Members of control arrays are
        // entered as "Option1(3)", index in parentheses.
        QHash<QString, QWidget*> controls;
        controls["Command1"] = f.Command1;
        controls["Command2"] = f.Command2;
        controls["Command3"] = f.Command3;
        controls["Command4"] = f.Command4;
        controls["Command5"] = f.Command5;
        controls["Command6"] = f.Command6;
        controls["gamen"] = f.gamen;
        controls["Label1"] = f.Label1;
        for (size_t i = 0; i < 8; ++i) controls[QString("Option1(%1)").arg(i)] = f.Option1[i];
        for (size_t i = 0; i < 4; ++i) controls[QString("Option2(%1)").arg(i)] = f.Option2[i];
        for (size_t i = 0; i < 5; ++i) controls[QString("Check1(%1)").arg(i)] = f.Check1[i];
        for (size_t i = 0; i < 2; ++i) controls[QString("Label4(%1)").arg(i)] = f.Label4[i];
        // value() gives a null pointer for an unknown name, so a row without a matching entry
        // fails at the next line instead of crashing further down.
        QWidget* w = controls.value(name);
        QVERIFY(w);

        // The layout stays put whatever the window's size.
        for (QSize size : {QSize(889, 687), QSize(1200, 900), QSize(400, 300)}) {
            f.resize(size);
            if (geometry.width() > 0) {
                QCOMPARE(w->geometry(), geometry);
            } else {
                // For a row of width 0 just the corner is fixed. The size has to equal the label's
                // own hint, which depends on the font found on the machine and so cannot be
                // written as a number.
                QCOMPARE(w->pos(), geometry.topLeft());
                auto* label = qobject_cast<QLabel*>(w);
                QVERIFY(label);
                QCOMPARE(w->size(), label->sizeHint());
            }
        }
        // The cast covers push buttons, radio buttons and check boxes alike. A control that is
        // neither a button nor a label, such as the canvas, has its caption column left unread.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) QCOMPARE(b->text(), caption);
        if (auto* l = qobject_cast<QLabel*>(w)) QCOMPARE(l->text(), caption);
    }

    void window()
    {
        Form1 f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Trelvane (by Ostrevik)"));
        QCOMPARE(f.size(), QSize(889, 687));
        QCOMPARE(f.palette().color(QPalette::Window), QColor(192, 255, 192));
        QCOMPARE(f.gamen->contentsRect().size(), QSize(802, 626));
        QCOMPARE(f.gamen->contentsRect().topLeft(), QPoint(2, 2));
        QCOMPARE(f.gamen->frameShadow(), QFrame::Sunken);
        QCOMPARE(f.Label1->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        QCOMPARE(f.Label1->palette().color(QPalette::Window), QColor(0, 128, 0));
        QVERIFY(f.Label1->autoFillBackground());
        QVERIFY(f.Label1->font().bold());
        QCOMPARE(f.Label1->font().pixelSize(), 32);
        // A Japanese face must have been found for the heading and the labels.
        const QFontInfo heading(f.Label1->font());
        // QFontInfo names the face that was really picked, where the QFont would just repeat what
        // was asked for. Both the Latin and the Japanese spelling are accepted, since a font
        // system may report either.
        QVERIFY2(heading.family().contains("Gothic") || heading.family().contains("Sans") ||
                     heading.family().contains(QStringLiteral("ゴシック")),
                 qPrintable(heading.family()));
        const QFontInfo mincho(f.Label2[0]->font());
        QVERIFY2(mincho.family().contains("Mincho") || mincho.family().contains("Serif") ||
                     mincho.family().contains(QStringLiteral("明朝")),
                 qPrintable(mincho.family()));
        // The proportional faces: in a fixed-pitch one the point labels overflow their boxes.
        for (const QFont& font : {f.Label1->font(), f.Label2[0]->font()}) {
            // In a fixed-pitch face 'i' and 'M' advance equally, so the strict comparison fails
            // there and holds in a proportional face.
            const QFontMetrics m(font);
            QVERIFY2(m.horizontalAdvance(QLatin1Char('i')) < m.horizontalAdvance(QLatin1Char('M')),
                     qPrintable(QFontInfo(font).family()));
        }
        QVERIFY(f.Label2[0]->font().bold());
    }

    void stateAfterStartUp()
    {
        Form1 f;
        QCOMPARE(f.st.lineColor, int16_t(0));
        QCOMPARE(f.st.penColor, 12);
        QCOMPARE(f.gamen->raster().drawWidth(), 3);
        QVERIFY(!f.Shape1->visible());
        // The group has a selected button from the start although the buttons themselves are still
        // disabled, as the loops below check.
        QCOMPARE(f.options->selected(), f.Option2[3]);
        QVERIFY(!f.Option1[0]->isChecked());
        for (auto* o : f.Option1) QVERIFY(!o->isEnabled());
        for (auto* o : f.Option2) QVERIFY(!o->isEnabled());
        for (auto* c : f.Check1) QVERIFY(!c->isChecked());
        QCOMPARE(f.Line5.size(), 26);
        QCOMPARE(f.Line6.size(), 33);
        for (auto* l : f.Line5) QVERIFY(!l->visible());
        for (auto* l : f.Line6) QVERIFY(!l->visible());
        QVERIFY(f.Label5->caption().isEmpty());
        QCOMPARE(f.Label5->left(), 16.f);
        QCOMPARE(f.Label5->top(), 16.f);
        QVERIFY(!f.gamen->raster().hasBackground());
        const QImage& raster = f.gamen->raster().image();
        // Samples every seventh pixel each way instead of reading the whole image. The bounds come
        // from the image itself, so the loop holds at whatever pixel ratio the raster has.
        for (int y = 0; y < raster.height(); y += 7)
            for (int x = 0; x < raster.width(); x += 7)
                QVERIFY(testutil::isWhite(raster.pixel(x, y)));
    }

    // The figure's items where the initial screen puts them.
    void figureAtRest()
    {
        Form1 f;
        const WindowState& s = f.st;
        // These are the crossings of ell with the three parallel lines. Ell runs from (400, 125)
        // to (100, 575), 2/3 to the left per pixel down: at y = 275 that is 400 - 150 * 2/3 = 300,
        // at 350 it is 250, at 500 it is 150.
        QCOMPARE(s.xA, 300.0);
        QCOMPARE(s.xB, 250.0);
        QCOMPARE(s.xC, 150.0);
        // The same for m, from (475, 125) to (625, 575), 1/3 to the right per pixel down: 475 +
        // 150/3 = 525 at y = 275, then 550 and 600.
        QCOMPARE(s.xAPrime, 525.0);
        QCOMPARE(s.xBPrime, 550.0);
        QCOMPARE(s.xCPrime, 600.0);
        QCOMPARE(s.copyQX, int16_t(250));
        QCOMPARE(s.memoOn, 0);
        QCOMPARE(s.lineModeOn, 0);
        QCOMPARE(s.lineSlot, 0);
        QCOMPARE(s.dragTarget, figure::DragTarget::Nothing);
        QCOMPARE(s.gridOn, 0);

        // A label's top is 31 above its line, and ell leans right as it rises, by 300/450 per
        // pixel. Over 31 pixels that is about 20.67, so the box of Ａ starts at 320.67, clear of
        // ell. The labels on m need no shift: m leans left as it rises, away from a box that
        // starts at the crossing.
        const float shift = 31.f * 300 / 450;
        const QPointF labels[6] = {{300 + shift, 244}, {250 + shift, 319}, {150 + shift, 469},
                                   {525, 244},         {550, 319},         {600, 469}};
        const QSizeF sizes[6] = {{24, 29}, {22, 29}, {23, 29}, {34, 29}, {32, 29}, {33, 29}};
        // The letters are full-width and the prime is a plain apostrophe. The captions are
        // compared exactly, so half-width letters would fail.
        const char16_t* captions[6] = {u"Ａ", u"Ｂ", u"Ｃ", u"Ａ'", u"Ｂ'", u"Ｃ'"};
        for (int i = 0; i < 6; ++i) {
            // The expected place is worked out in double and narrowed to float last, since
            // QCOMPARE wants both sides of one type.
            QCOMPARE(f.Label2[i]->left(), float(labels[i].x()));
            QCOMPARE(f.Label2[i]->top(), float(labels[i].y()));
            QCOMPARE(f.Label2[i]->size(), sizes[i]);
            QCOMPARE(f.Label2[i]->caption(), QString::fromUtf16(captions[i]));
        }
        // In the order ell, m, p, q, r. The last three stand just above their lines: 239 + 34 =
        // 273, 316 + 31 = 347 and 470 + 27 = 497, against lines at 275, 350 and 500.
        const QPointF pictures[5] = {
            {400, 135}, {475 + 25 + 35.0 / 3, 135}, {50, 239}, {50, 316}, {50, 470}};
        const QSize pictureSizes[5] = {{24, 34}, {35, 24}, {24, 34}, {24, 31}, {24, 27}};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(f.Image1[i]->left(), float(pictures[i].x()));
            QCOMPARE(f.Image1[i]->top(), float(pictures[i].y()));
            QCOMPARE(f.Image1[i]->size(), QSizeF(pictureSizes[i]));
            QVERIFY(f.Image1[i]->visible());
        }
        auto ends = [](rt::LineItem* l) { return QLineF(l->X1(), l->Y1(), l->X2(), l->Y2()); };
        QCOMPARE(ends(f.Line1[0]), QLineF(50, 275, 750, 275));
        QCOMPARE(ends(f.Line1[1]), QLineF(50, 350, 750, 350));
        QCOMPARE(ends(f.Line1[2]), QLineF(50, 500, 750, 500));
        QCOMPARE(ends(f.Line1[3]), QLineF(400, 125, 100, 575));
        QCOMPARE(ends(f.Line1[4]), QLineF(475, 125, 625, 575));
        for (auto* l : f.Line1) {
            QCOMPARE(l->color(), QColor(0, 0, 0));
            QCOMPARE(l->width(), 4);
            QVERIFY(l->visible());
        }
        // The continuations of ell and m up to y = 25 keep the slopes of their lines: 100 pixels
        // up move ell 200/3 to the right, to 466.67, and m 100/3 to the left, to 441.67. They are
        // in place but hidden, so both the place and the visibility are checked.
        QCOMPARE(ends(f.Line2[1]), QLineF(400, 125, float(400 + 200.0 / 3), 25));
        QCOMPARE(ends(f.Line2[2]), QLineF(475, 125, float(475 - 100.0 / 3), 25));
        QVERIFY(!f.Line2[1]->visible());
        QVERIFY(!f.Line2[2]->visible());
        // An x of 1000 lies right of the canvas, which is 802 wide, so a line parked there is out
        // of sight without being hidden.
        QCOMPARE(f.Line2[0]->X1(), 1000.f);
        QCOMPARE(f.Line2[0]->X2(), 1000.f);
        QCOMPARE(f.Line2[0]->color(), QColor(255, 0, 0));
        // At rest these four values match the ends of ell in Line1[3], (400, 125) and (100, 575).
        QCOMPARE(s.copyTopX, 400.0);
        QCOMPARE(s.copyBottomX, 100.0);
        QCOMPARE(s.copyTopY, 125.0);
        QCOMPARE(s.copyBottomY, int16_t(575));
        const double ys[3] = {275, 350, 500};
        // Two strokes make an arrowhead on each parallel line, its tip at x = 680 and its arms 20
        // to the left. The even index is the arm going down, the odd one the arm going up; i = 2
        // checks Line3[4] and Line3[5] on the line at 500.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(ends(f.Line3[2 * i]), QLineF(680, ys[i], 660, ys[i] + 10));
            QCOMPARE(ends(f.Line3[2 * i + 1]), QLineF(680, ys[i], 660, ys[i] - 10));
            QCOMPARE(f.Line3[2 * i]->color(), QColor(0, 0, 255));
            QCOMPARE(f.Line3[2 * i]->width(), 2);
        }
        // Just the x's are compared, because parking a line leaves its y's as they were.
        for (auto* l : f.Line4) {
            QCOMPARE(l->X1(), 1000.f);
            QCOMPARE(l->X2(), 1000.f);
        }
    }

    // The initial screen undoes what the tools and the figure changed, and twice is as once.
    void initialScreenRestores()
    {
        Form1 f;
        // Two records are taken, as neither sees everything: the string holds state that does not
        // show, such as the drag target, and the picture holds the raster's pixels.
        const QString atStart = snapshot(f);
        const QImage startImage = grabCanvas(f);

        // Disturb what the initial screen owns, directly, as the tools and drags would.
        f.st.memoOn = 1;
        f.st.lineSlot = 3;
        f.st.dragTarget = figure::DragTarget::EllTop;
        // The state and the items are disturbed separately and no longer agree: pY says 100 while
        // Line1[0] has one end moved and the other still at 275. A reset that trusted one to be
        // right and worked out the other from it would fail.
        f.st.pY = 100;
        f.st.ellTopX = 600;
        f.st.penDown = 1;
        f.st.lineDrawing = 1;
        f.Line1[0]->setY1(100);
        f.Label2[0]->setLeft(10);
        f.Image1[1]->setLeft(20);
        f.Line2[1]->setVisible(true);
        f.st.ellExtShown = 1;
        f.Line2[0]->setX1(200);
        f.Shape1->setVisible(true);
        for (auto* o : f.Option1) o->setEnabled(true);
        rt::setBold(f.Command3, true);
        tools::gridToggle(f.toolView());
        f.Line4[2]->setX1(10);  // a standing straight line; its y's stay when parked
        f.Line4[2]->setX2(300);
        rt::setCheckValue(f.Check1[2], 1);
        f.gamen->raster().setDrawWidth(25);
        // The draw width set before this appears in the snapshot, but the painted segment leaves
        // its mark in the pixels alone, so it takes the comparison of the grabs to notice it.
        f.gamen->raster().paintSegment(100, 100, 400, 400, rt::paletteColor(10));

        // click() runs the handler before it returns, so the window can be compared at once with
        // no event loop.
        f.Command1->click();
        QCOMPARE(snapshot(f), atStart);
        QCOMPARE(grabCanvas(f), startImage);

        // The second press starts from the restored window. It would show a handler that toggles
        // something or moves an item relative to where it stands.
        f.Command1->click();
        QCOMPARE(snapshot(f), atStart);
        QCOMPARE(grabCanvas(f), startImage);
    }

    // A grab of the canvas at rest shows the lines and labels where the rules put them.
    void pixelsAtRest()
    {
        Form1 f;
        const QImage img = grabCanvas(f);
        // The grab leaves out the frame, so its pixels are canvas coordinates. The fixed points
        // below depend on this size.
        QCOMPARE(img.size(), QSize(802, 626));
        using testutil::isDark;
        using testutil::isWhite;
        // The points on the parallel lines lie away from the crossings, so the dark pixel comes
        // from that line: on p, x = 400 is between ell at 300 and m at 525.
        QVERIFY(isDark(img.pixel(400, 275)));  // p
        QVERIFY(isDark(img.pixel(600, 350)));  // q
        QVERIFY(isDark(img.pixel(400, 500)));  // r
        // Ell at y = 200 is at 400 - 75 * 2/3 = 350, and m below it at 475 + 75/3 = 500.
        QVERIFY(isDark(img.pixel(350, 200)));  // ell at y = 200
        QVERIFY(isDark(img.pixel(500, 200)));  // m at y = 200
        QVERIFY(isWhite(img.pixel(700, 100)));
        QVERIFY(isWhite(img.pixel(440, 60)));  // the continuation of ell is hidden
        QVERIFY(isWhite(img.pixel(30, 400)));  // left of the parallel lines
        // The middle of the lower arm of p's arrowhead, which runs from (680, 275) to (660, 285).
        // Limits instead of an exact blue leave room for a blend with the white behind it.
        const QRgb mark = img.pixel(670, 280);
        QVERIFY(qBlue(mark) > 150 && qRed(mark) < 120);
        // Each label box shows dark text on white, right of its crossing.
        for (int i = 0; i < 6; ++i) {
            // Rounds outward to whole pixels: 320.67 to 344.67 becomes columns 320 to 344. QRect's
            // right() and bottom() are the last pixels inside, hence the <= in the loops.
            const QRect box = f.Label2[i]->rect().toAlignedRect();
            int dark = 0, white = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) {
                    if (isDark(img.pixel(x, y))) ++dark;
                    if (isWhite(img.pixel(x, y))) ++white;
                }
            // Enough dark pixels prove that text was drawn, and more white than dark that the box
            // was not simply filled. The message gives the index of the label.
            QVERIFY2(dark > 20 && white > dark, qPrintable(QString::number(i)));
        }
        // Each picture shows a dark letter on white.
        for (int i = 0; i < 5; ++i) {
            const QRect box = f.Image1[i]->rect().toAlignedRect();
            int dark = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (isDark(img.pixel(x, y))) ++dark;
            QVERIFY2(dark > 15, qPrintable(QString::number(i)));
        }
    }

    void hiDpiPictures()
    {
        Form1 f;
        for (auto* p : f.Image1) {
            QVERIFY(!p->picture().isNull());
        }
        // 1604 by 1252 device pixels. With the ratio of 2 set before the painter opens, the
        // painter works in the canvas's own 802 by 626 units.
        QImage page(802 * 2, 626 * 2, QImage::Format_RGB32);
        page.setDevicePixelRatio(2);
        // A new QImage has undefined contents, and the pixel counts and the comparison below need
        // a white ground.
        page.fill(Qt::white);
        QPainter painter(&page);
        f.gamen->paintContents(painter, QRect(0, 0, 802, 626), {rt::PaintTarget::Screen, 2});
        painter.end();
        // At twice the pixels the line p is 8 device pixels thick and sharp-edged.
        int dark = 0;
        // The line p is centred on y = 275 and 4 wide, so it covers 273 to 277, which is device
        // rows 546 to 553. The window of 20 rows holds it whole, and x = 800 is canvas x = 400,
        // away from the crossings.
        for (int y = 540; y < 560; ++y)
            if (testutil::isDark(page.pixel(800, y))) ++dark;
        QCOMPARE(dark, 8);
        // The pictures are drawn from their 2x artwork, not from the 1x one scaled up.
        const QImage p2 = QImage(":/pictures/p@2x.png").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(p2.size(), QSize(48, 68));
        // The picture of p stands at (50, 239), which is (100, 478) in device pixels. Its 68 rows
        // end at 545, just before the line starts at 546, so the copied piece holds the picture
        // alone.
        QCOMPARE(page.copy(QRect(100, 478, 48, 68)).convertToFormat(QImage::Format_RGB32), p2);
    }

    void picturesAreTheArtwork()
    {
        // The 1x pictures are decoded while building; they must be the PNG files' pixels.
        Form1 f;
        // The order has to be that of Image1, as the index i is used for both.
        static const char* names[5] = {"ell", "m", "p", "q", "r"};
        for (int i = 0; i < 5; ++i) {
            const QImage png(QStringLiteral(TRELVANE_SOURCE_DIR "/assets/pictures/%1.png")
                                 .arg(QLatin1String(names[i])));
            // Checked first because a file that cannot be read gives a null image, which says
            // nothing about the picture it is compared with.
            QVERIFY2(!png.isNull(), names[i]);
            const QImage& shown = f.Image1[i]->picture();
            // QImage's comparison also fails when the formats differ. Testing the format on its
            // own tells that case apart from differing pixels.
            QCOMPARE(shown.format(), png.format());
            QCOMPARE(shown, png);
        }
    }

    void focusOrder()
    {
        Form1 f;
        // The expected Tab order, 24 controls from the canvas to Command6. Disabled option buttons
        // belong to it, since the walk below looks at the focus policy and not at whether a
        // control is enabled.
        QList<QWidget*> expected = {f.gamen, f.Command1, f.Command2, f.Command3};
        for (auto* o : f.Option1) expected << o;
        expected << f.Command4 << f.Command5;
        for (auto* c : f.Check1) expected << c;
        for (auto* o : f.Option2) expected << o;
        expected << f.Command6;
        QList<QWidget*> chain;
        QWidget* w = f.gamen;
        // The focus chain is a ring through the widgets of the window, including labels and others
        // that Tab passes over, which the policy test leaves out. The walk ends back at the
        // canvas; the limit of 100 stops it if the ring keeps yielding controls without returning
        // there.
        do {
            if (w->focusPolicy() & Qt::TabFocus) chain << w;
            w = w->nextInFocusChain();
        } while (w != f.gamen && chain.size() < 100);
        QCOMPARE(chain, expected);
    }

    // At start the canvas has the focus and shows no frame, so a stray key, Space, Enter or a
    // presenter's clicker, changes nothing.
    void strayKeyAtStartChangesNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        // Return and the keypad's Enter are different keys in Qt, so each needs its own row.
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("clicker's PageDown") << int(Qt::Key_PageDown);
        QTest::newRow("clicker's PageUp") << int(Qt::Key_PageUp);
        QTest::newRow("clicker's B") << int(Qt::Key_B);
        QTest::newRow("clicker's period") << int(Qt::Key_Period);
    }
    void strayKeyAtStartChangesNothing()
    {
        QFETCH(int, key);
        Form1 f;
        f.show();
        f.activateWindow();
        // The application has a focus widget just while one of its windows is active, so the
        // checks and key presses below have to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), f.gamen);
        QVERIFY(!f.gamen->focusFrameShown());
        // At rest the window looks as it does with the focus nowhere.
        const QImage rest = undotest::windowPicture(f);
        // Taken while the canvas still has the focus, the same condition in which it is compared
        // at the end.
        const WindowSnapshot before = captureWindow(f);
        QApplication::focusWidget()->clearFocus();
        QCOMPARE(undotest::windowPicture(f), rest);
        // Puts the focus back after the picture without it. The key presses go to
        // QApplication::focusWidget(), which is null after clearFocus().
        f.gamen->setFocus(Qt::OtherFocusReason);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QApplication::processEvents();
        QCOMPARE(f.st.lineModeOn, 0);
        QCOMPARE(f.st.memoOn, 0);
        QCOMPARE(f.st.gridOn, 0);
        QVERIFY(sameWindow(captureWindow(f), before));
        // An unchanged window is not enough: a key that recorded an undo step without a visible
        // effect would fail here.
        QVERIFY(!f.history.canUndo());
    }

    void exitButtonEndsTheProgram()
    {
        Form1 f;
        f.show();
        f.st.memoOn = 1;  // also with a tool on
        // The click has to happen inside the event loop, since a quit asked for before exec()
        // starts would be lost. A timer of 0 fires once the loop runs.
        QTimer::singleShot(0, &f, [&] { QTest::mouseClick(f.Command2, Qt::LeftButton); });
        // Ends the loop with code 1 after five seconds, so a button that does nothing gives a
        // failed test and not a hung one.
        QTimer guard;
        guard.setSingleShot(true);
        bool timedOut = false;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        guard.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!timedOut);
    }

    void closingTheWindowEndsTheProgram()
    {
        Form1 f;
        f.show();
        // Closes from within the loop for the same reason as in exitButtonEndsTheProgram(). If the
        // program does not end by itself, the guard's exit code of 1 fails the comparison.
        QTimer::singleShot(0, &f, [&] { f.close(); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void noDisplaySaysSo()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The changes go to a copy of the environment, for the child process alone.
        // QT_QPA_PLATFORM has to go as well, because a value set for running the tests, such as
        // offscreen, would let the program start without a display.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TRELVANE_BINARY), {});
        QVERIFY(p.waitForFinished(10000));
        // Checked before the exit code, which means nothing after a crash. Qt's own answer to a
        // platform that will not start is to abort, and that would show as a crash here.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        QVERIFY(!err.isEmpty());
        // trimmed() has taken off the final line end, so a newline still present means a second
        // line of output.
        QVERIFY2(!err.contains('\n'), qPrintable(err));
    }

    void unreachableDisplaySaysSo()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("WAYLAND_DISPLAY");
        // Unlike in noDisplaySaysSo() the variable is set, so the failure comes from connecting
        // and not from a missing name. The message has to be the short one all the same.
        env.insert("DISPLAY", ":97");  // nobody listens there
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TRELVANE_BINARY), {});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        QVERIFY2(err.startsWith("trelvane:"), qPrintable(err));
        QVERIFY2(err.contains("no display"), qPrintable(err));
        QVERIFY2(!err.contains('\n'), qPrintable(err));
    }

    // A display that can be reached but a platform plugin that does not start is no missing
    // display: the line names the plugin and the toolkit's reason.
    void otherPlatformFailureIsNamed_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown plugin in QT_QPA_PLATFORM") << "bogus" << QStringList();
        // An empty first column leaves QT_QPA_PLATFORM unset for the child.
        QTest::newRow("unknown plugin as an argument")
            << QString() << QStringList{"-platform", "bogus"};
        // The variable names a platform that exists, so the error can arise only if the argument
        // wins over it.
        QTest::newRow("unknown plugin as --platform, over the variable")
            << "offscreen" << QStringList{"--platform", "bogus"};
    }
    void otherPlatformFailureIsNamed()
    {
        QFETCH(QString, variable);
        QFETCH(QStringList, arguments);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With both display variables gone as well, a program that blamed each failed start on a
        // missing display would print the wrong message, which the check for "no display" below
        // rules out.
        env.remove("QT_QPA_PLATFORM");
        env.remove("WAYLAND_DISPLAY");
        env.remove("DISPLAY");
        if (!variable.isEmpty()) env.insert("QT_QPA_PLATFORM", variable);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TRELVANE_BINARY), arguments);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        QVERIFY2(err.startsWith("trelvane:"), qPrintable(err));
        // The plugin's name has to appear in quotes, as the user gave it.
        QVERIFY2(err.contains("\"bogus\""), qPrintable(err));
        QVERIFY2(!err.contains("no display"), qPrintable(err));
        QVERIFY2(!err.contains('\n'), qPrintable(err));
    }
};

// One QApplication serves the whole run, so exec() is entered afresh by each slot that needs a
// loop. The moc file is included below because a class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
