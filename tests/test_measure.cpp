// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement display: AB, BC, A'B', B'C' and their ratios follow the figure as the lines
// cross, stand clear of what the figure shows, reach the page and the copy, and are heard.
#include <QAccessible>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <cmath>

#include "app/texts.h"
#include "figure/measure.h"
#include "figure/measure_label.h"
#include "testutil.h"
#include "window_test.h"

namespace {

// A drag in canvas coordinates. The key rows of movesAreTold use the same pair only for its
// difference: {0, 0} to {0, 25} there means 25 presses of an arrow key.
struct Gesture {
    QPointF from, to;  // a drag; from == to: none
};

// x where the drawn line l crosses the height h: the crossing rule, from the line's ends.
double crossing(const rt::LineItem* l, double h)
{
    // Linear interpolation between the line's ends, which also holds for heights beyond them: a
    // line from (100, 0) to (200, 200) crosses h = 50 at 100 + 100 * 50 / 200 = 125. The line must
    // not be horizontal, since y2 - y1 is the divisor.
    const double x1 = l->X1(), y1 = l->Y1(), x2 = l->X2(), y2 = l->Y2();
    return x1 + (x2 - x1) * (h - y1) / (y2 - y1);
}

QString two(double v) { return QString::number(v, 'f', 2); }

QString ratio(double a, double b)
{
    // 0.005 is about where two() changes from 0.00 to 0.01, so a first length that reads as zero
    // gets a dash instead of a ratio. This also keeps a zero out of the division below, which
    // works on the unrounded lengths.
    if (std::abs(a) < 0.005) return QStringLiteral("\u2014");
    return QStringLiteral("1\uFF1A") + two(b / a);
}

// The six values as the window's lines show them: AB, BC, A'B', B'C', AB：BC, A'B'：B'C'.
QStringList expectedValues(const Form1& f)
{
    // p, q and r are taken as horizontal, so one end gives the height of the whole line.
    // Everything here is read from the drawn lines and not from f.st, which makes it a second way
    // to the values that measureValues works out from the state.
    const double h[3] = {f.Line1[figure::Line::P]->Y1(), f.Line1[figure::Line::Q]->Y1(),
                         f.Line1[figure::Line::R]->Y1()};
    // Filled in the order AB, BC, A'B', B'C': t = 0 is the line Ell and fills 0 and 1, t = 1 is M
    // and fills 2 and 3.
    double len[4];
    for (int t = 0; t < 2; ++t) {
        const rt::LineItem* l = f.Line1[t == 0 ? figure::Line::Ell : figure::Line::M];
        QPointF pt[3];
        for (int i = 0; i < 3; ++i) pt[i] = QPointF(crossing(l, h[i]), h[i]);
        // One unit of length is 25 pixels. At rest p lies 75 pixels above q, which is 3 units;
        // with 2 units sideways AB is the root of 9 + 4, shown as 3.61.
        len[2 * t] = QLineF(pt[0], pt[1]).length() / 25;
        len[2 * t + 1] = QLineF(pt[1], pt[2]).length() / 25;
    }
    return {two(len[0]), two(len[1]), two(len[2]), two(len[3]), ratio(len[0], len[1]),
            ratio(len[2], len[3])};
}

// Whether the segment a-b comes within `half` pixels of the rectangle r.
bool touches(QPointF a, QPointF b, const QRectF& r, double half)
{
    // The rectangle is grown by `half` on each side, so the segment can be tested as a line
    // without thickness. The loop then tries 401 evenly spaced points, both ends included; on a
    // segment of 800 pixels they lie 2 pixels apart.
    const QRectF grown = r.adjusted(-half, -half, half, half);
    for (int i = 0; i <= 400; ++i) {
        const QPointF p = a + (b - a) * (i / 400.0);
        if (grown.contains(p)) return true;
    }
    return false;
}

bool anyDark(const QImage& img, const QRect& r)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops. The rectangle has to lie within the image.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (testutil::isDark(img.pixel(x, y))) return true;
    return false;
}

// One accessibility event. The description is copied when the event arrives, because a later move
// replaces the text the object would give.
struct Told {
    QAccessible::Event type;
    QObject* object;
    QString description;
};
// Qt's update handler is a plain function with no room for a context pointer, so the list of the
// running test is reached through this global. It is null outside a test, and record() then drops
// the event.
QList<Told>* recording = nullptr;

void record(QAccessibleEvent* e)
{
    if (!recording) return;
    QAccessibleInterface* i = e->accessibleInterface();
    recording->append({e->type(), e->object(), i ? i->text(QAccessible::Description) : QString()});
}

}  // namespace

// Lets Gesture be a column of a QTest data table and be fetched again with QFETCH. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(Gesture)

class TestMeasure : public testutil::WindowTest {
    Q_OBJECT
    QList<Told> told;

    void gesture(const Gesture& g)
    {
        // A default Gesture has equal ends and sends no mouse event at all, which is how the "at
        // rest" row leaves the figure alone.
        if (g.from != g.to) testutil::drag(*f, g.from.x(), g.from.y(), g.to.x(), g.to.y());
    }
    // What the display shows, item by item: "AB＝3.61", ...
    QStringList shownItems()
    {
        // Reads the captions of the display's own items, so it fails if the items were not
        // refreshed, even when the state is right. The six names and the six values each occupy
        // consecutive slots in the same order.
        QStringList items;
        for (int i = 0; i < 6; ++i)
            items << f->Measure[int(figure::MeasureSlot::FirstName) + i]->caption() +
                         f->Measure[int(figure::MeasureSlot::FirstValue) + i]->caption();
        return items;
    }
    rt::TextItem* box() { return f->Measure[figure::MeasureSlot::Box]; }
    QStringList shownValues()
    {
        // Works the values out from the state, whether or not the display is on; shownItems() is
        // the check on what is drawn.
        const figure::MeasureValues v = figure::measureValues(f->st);
        return {v.ab, v.bc, v.aPrimeBPrime, v.bPrimeCPrime, v.ratio, v.ratioPrime};
    }

    // Events reach an update handler only while assistive technology is active: on the
    // offscreen platform never, under AT-SPI (test_measure_atspi.sh) as soon as the bridge is
    // up. Without it, what the events would carry is checked where a screen reader reads it.
    bool eventsExpected = false;

    QString canvasDescription()
    {
        return QAccessible::queryAccessibleInterface(f->gamen)->text(QAccessible::Description);
    }
private Q_SLOTS:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(record);
        eventsExpected = qEnvironmentVariableIsSet("TRELVANE_EXPECT_AT_EVENTS");
        // The bridge comes up some time after the program starts, so this waits up to ten seconds
        // for it. If it fails here, QTest runs none of the test functions.
        if (eventsExpected) QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }
    void init()
    {
        // Recording begins only after the base class has set up, so events raised during that are
        // not in the list.
        WindowTest::init();
        told.clear();
        recording = &told;
    }
    void cleanup()
    {
        // Recording stops before the base class cleans up, so nothing raised there is added to the
        // list.
        recording = nullptr;
        WindowTest::cleanup();
    }

    void offAtStart()
    {
        QVERIFY(!f->st.measureShown);
        QVERIFY(!box()->visible());
        // Switching it is no step: undo has nothing to take back.
        QTest::keyClick(f.get(), Qt::Key_M, Qt::ControlModifier);
        QVERIFY(f->st.measureShown);
        QVERIFY(box()->visible());
        f->Undo();
        QVERIFY(f->st.measureShown);
        QTest::keyClick(f->Command1, Qt::Key_M, Qt::ControlModifier);  // a button focused
        QVERIFY(!box()->visible());
    }

    void valuesFollowTheFigure_data()
    {
        QTest::addColumn<Gesture>("g");
        QTest::addColumn<QStringList>("known");  // the values a teacher checks, where given
        // The ratios follow from the lengths: 7.21 / 3.61 and 6.32 / 3.16 both give 2.00. Rows
        // with an empty list are compared only with the values worked out from the drawn lines.
        QTest::newRow("at rest") << Gesture{} << QStringList{"3.61", "7.21", "3.16", "6.32",
                                                             "1：2.00", "1：2.00"};
        // p comes down from 3 units above q to 2, so AB and A'B' shrink to two thirds, 3.606 to
        // 2.404 and 3.162 to 2.108, while BC and B'C' stay. Both ratios become 1：3.00.
        QTest::newRow("p down 25") << Gesture{{30, 275}, {30, 300}}
                                   << QStringList{"2.40", "7.21", "2.11", "6.32", "1：3.00",
                                                  "1：3.00"};
        QTest::newRow("q up 40") << Gesture{{30, 350}, {30, 310}} << QStringList{};
        QTest::newRow("ell turned right") << Gesture{{400, 125}, {447, 125}} << QStringList{};
        QTest::newRow("m turned left") << Gesture{{475, 125}, {430, 125}} << QStringList{};
        QTest::newRow("copy slid") << Gesture{{250, 350}, {330, 350}}
                                   << QStringList{"3.61", "7.21", "3.16", "6.32", "1：2.00",
                                                  "1：2.00"};
        // With p on q, A falls on B and the first length of each ratio is 0.00, so both ratios
        // show the dash.
        QTest::newRow("p onto q") << Gesture{{30, 275}, {30, 350}}
                                  << QStringList{"0.00", "7.21", "0.00", "6.32", "—", "—"};
        // Lengths are distances without a sign, so the values stay positive when the order of the
        // lines is reversed.
        QTest::newRow("p past r") << Gesture{{30, 275}, {30, 620}} << QStringList{};
    }
    void valuesFollowTheFigure()
    {
        QFETCH(Gesture, g);
        QFETCH(QStringList, known);
        f->setMeasureShown(true);
        gesture(g);
        const QStringList expected = expectedValues(*f);
        QCOMPARE(shownValues(), expected);
        // The known values check expectedValues() itself; without them a mistake made alike there
        // and in the program would pass.
        if (!known.isEmpty()) QCOMPARE(expected, known);
        const QString caption = shownItems().join(QLatin1Char(' '));
        // measureName(i) already ends with the equals sign, so name and value together make the
        // whole item, such as "AB＝3.61".
        for (int i = 0; i < 6; ++i)
            QCOMPARE(shownItems()[i], figure::measureName(i) + expected[i]);
        QVERIFY(!caption.contains(QStringLiteral("inf")) && !caption.contains(QStringLiteral("nan")));

        // Clear of every point label and line picture, and inside the canvas.
        const QRectF box = this->box()->rect();
        QVERIFY(QRectF(0, 0, 802, 626).contains(box));
        // Each item lies in the box, clear of the others.
        for (int i = 1; i < int(figure::MeasureSlot::Count); ++i) {
            QVERIFY(box.contains(f->Measure[i]->rect()));
            for (int j = 1; j < i; ++j)
                QVERIFY(!f->Measure[i]->rect().intersects(f->Measure[j]->rect()));
        }
        for (const rt::LabelItem* l : f->Label2) QVERIFY(!l->rect().intersects(box));
        for (const rt::PictureItem* p : f->Image1) QVERIFY(!p->rect().intersects(box));
        // Only the figure at rest must keep its lines off the box; the rows with a drag skip this.
        // Half the line's width is allowed for, since the stroke spreads that far to either side.
        if (QTest::currentDataTag() == QByteArray("at rest")) {
            for (const auto* arr : {&f->Line1, &f->Line2, &f->Line3})
                for (const rt::LineItem* l : *arr)
                    QVERIFY(!touches({l->X1(), l->Y1()}, {l->X2(), l->Y2()}, box, l->width() / 2.0));
        }
    }

    void followsEveryMoveAndUndo()
    {
        f->setMeasureShown(true);
        // Each move of a drag, before its release, shows the values of that moment.
        testutil::move(*f, 30, 275, Qt::NoButton);
        testutil::press(*f, 30, 275);
        for (int y = 280; y <= 300; y += 5) {
            testutil::move(*f, 30, y);
            // The state is compared first and then a caption, so a display refreshed only at the
            // release would fail here.
            QCOMPARE(shownValues(), expectedValues(*f));
            QCOMPARE(shownItems()[0], figure::measureName(0) + expectedValues(*f)[0]);
        }
        testutil::release(*f, 30, 300);
        QCOMPARE(shownItems()[4], QStringLiteral("AB：BC＝1：3.00"));
        // A single undo takes back the whole drag, not just its last move, and AB is 3.61 again.
        f->Undo();
        QCOMPARE(shownItems()[0], QStringLiteral("AB＝3.61"));
        // The initial screen resets the figure but leaves the display on, now with the resting
        // ratios.
        ShowInitialScreen(*f);
        QVERIFY(box()->visible());
        QCOMPARE(shownItems()[5], QStringLiteral("A'B'：B'C'＝1：2.00"));
    }

    void onThePageAndInTheCopy_data()
    {
        QTest::addColumn<bool>("page");
        QTest::newRow("page") << true;
        QTest::newRow("copy") << false;
    }
    void onThePageAndInTheCopy()
    {
        QFETCH(bool, page);
        // Draws afresh at each call, so the same lambda gives the picture with the display and,
        // later, without it.
        auto picture = [&] {
            if (!page) return f->layoutPicture();
            QImage img(806 * 2, 630 * 2, QImage::Format_RGB32);
            // A new QImage has undefined contents; without the white fill, leftover dark pixels
            // could be taken for the display.
            img.fill(Qt::white);
            QPainter p(&img);
            p.scale(2, 2);
            f->gamen->paintForPage(p, {rt::PaintTarget::Page, 2});
            return img;
        };
        f->setMeasureShown(true);
        const QRectF box = this->box()->rect();
        // The box in the picture's pixels: from the canvas's corner in the window (the copy)
        // or in the canvas widget (the page).
        const QPointF origin = page ? QPointF(rt::Canvas::kFrame, rt::Canvas::kFrame)
                                    : QPointF(f->gamen->pos()) + QPointF(rt::Canvas::kFrame,
                                                                         rt::Canvas::kFrame);
        const QImage on = picture();
        // Pixels for each canvas unit: the page image is drawn at 2, while the copy carries its
        // own ratio. The area is rounded outwards to whole pixels.
        const qreal k = page ? 2 : on.devicePixelRatio();
        const QRect area = QRectF((box.topLeft() + origin) * k, box.size() * k).toAlignedRect();
        // This check gives the next one its meaning: the area does hold the display's ink, so
        // finding none there after hiding it shows that the display is gone and not that the wrong
        // place was looked at.
        QVERIFY(anyDark(on, area));
        f->setMeasureShown(false);
        QVERIFY(!anyDark(picture(), area));
    }

    void valuesThroughAccessibility()
    {
        QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(f->gamen);
        QVERIFY(canvas);
        // The names of the values, each found again from its parent as a tree walk does.
        auto values = [&] {
            // A child whose index or parent does not lead back to it is listed under a text that
            // matches no expected name, so the comparison fails and shows which one it was.
            QStringList names;
            for (int i = 0; i < canvas->childCount(); ++i)
                if (QAccessibleInterface* c = canvas->child(i);
                    c && c->role() == QAccessible::StaticText)
                    names << (canvas->indexOfChild(c) == i && c->parent() == canvas
                                  ? c->text(QAccessible::Name)
                                  : QStringLiteral("(lost from its parent)"));
            return names;
        };
        QVERIFY(values().isEmpty());  // nothing to read while it is hidden
        f->setMeasureShown(true);
        QCOMPARE(values(), (QStringList{"AB の長さ 3.61", "BC の長さ 7.21", "A'B' の長さ 3.16",
                                        "B'C' の長さ 6.32", "AB：BC の比 1：2.00",
                                        "A'B'：B'C' の比 1：2.00"}));
        testutil::drag(*f, 30, 275, 30, 300);
        QCOMPARE(values(), (QStringList{"AB の長さ 2.40", "BC の長さ 7.21", "A'B' の長さ 2.11",
                                        "B'C' の長さ 6.32", "AB：BC の比 1：3.00",
                                        "A'B'：B'C' の比 1：3.00"}));
        // Each value lies on the display on screen.
        const QRect display(f->gamen->mapToGlobal(QPoint(rt::Canvas::kFrame, rt::Canvas::kFrame) +
                                                  box()->rect().topLeft().toPoint()),
                            box()->rect().size().toSize() + QSize(1, 1));
        // The centre of each value is tested, not its whole rectangle; the extra pixel in the
        // display's size leaves room for rounding.
        for (int i = 0; i < canvas->childCount(); ++i)
            if (QAccessibleInterface* c = canvas->child(i); c->role() == QAccessible::StaticText)
                QVERIFY(display.contains(c->rect().center()));
    }

    void movesAreTold_data()
    {
        QTest::addColumn<int>("key");  // 0: a drag
        QTest::addColumn<Gesture>("g");
        QTest::addColumn<QString>("what");
        QTest::newRow("key: p down 25")
            << int(Qt::Key_P) << Gesture{{0, 0}, {0, 25}} << texts::kChosenP;
        QTest::newRow("key: ell's top end right") << int(Qt::Key_L) << Gesture{{0, 0}, {3, 0}}
                                                  << texts::kChosenEllTop;
        // 75 presses bring p from 275 to 350, onto q, so this row also covers ratios that have no
        // value.
        QTest::newRow("key: p onto q")
            << int(Qt::Key_P) << Gesture{{0, 0}, {0, 75}} << texts::kChosenP;
        QTest::newRow("drag: p down 25") << 0 << Gesture{{30, 275}, {30, 300}} << texts::kChosenP;
        QTest::newRow("drag: m's top end") << 0 << Gesture{{475, 125}, {500, 125}}
                                           << texts::kChosenMTop;
        QTest::newRow("drag: the copy") << 0 << Gesture{{250, 350}, {290, 350}}
                                        << texts::kChosenCopy;
        QTest::newRow("drag of nothing") << 0 << Gesture{{600, 200}, {650, 200}} << QString();
    }
    void movesAreTold()
    {
        QFETCH(int, key);
        QFETCH(Gesture, g);
        QFETCH(QString, what);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->gamen->setFocus(Qt::TabFocusReason);
        int moves = 1;
        if (key) {
            QTest::keyClick(f->gamen, Qt::Key(key));
            // Cleared after the letter key, so that only events from the arrow keys are counted.
            told.clear();
            const QPointF d = g.to - g.from;
            // Only Right and Down are sent, so a key row has to move along one axis and in the
            // positive direction: {3, 0} gives three presses of Right, {0, 75} gives 75 of Down.
            const Qt::Key k = d.x() > 0 ? Qt::Key_Right : Qt::Key_Down;
            moves = int(std::abs(d.x()) + std::abs(d.y()));
            for (int i = 0; i < moves; ++i) QTest::keyClick(f->gamen, k);
        } else {
            told.clear();
            gesture(g);
        }
        QList<Told> described;
        for (const Told& t : told)
            if (t.type == QAccessible::DescriptionChanged && t.object == f->gamen) described << t;
        // A drag that begins where there is nothing to take must raise no event and leave the
        // canvas's plain description.
        if (what.isEmpty()) {
            QVERIFY(described.isEmpty());
            QCOMPARE(canvasDescription(), texts::kCanvasDescription);
            return;
        }
        const QStringList v = expectedValues(*f);
        // The dash on the display is put into words in the news: with p on q both ratios read なし.
        auto spoken = [](const QString& r) {
            return r == QStringLiteral("—") ? QStringLiteral("なし") : r;
        };
        const QString news = QStringLiteral("%1を動かしました。AB：BC は %2、A'B'：B'C' は %3")
                                 .arg(what, spoken(v[4]), spoken(v[5]));
        // The description a screen reader reads holds the news, then the canvas's own help.
        QCOMPARE(canvasDescription(), news + QStringLiteral("。") + texts::kCanvasDescription);
        // Without active assistive technology no event arrives, so the description checked above
        // is all that can be compared.
        if (!eventsExpected) return;
        // One event for each key, one for a whole drag at its release, with the ratios then.
        QCOMPARE(described.size(), moves);
        QCOMPARE(described.last().description, canvasDescription());
    }

    void continuationsAndDisplayAreTold_data()
    {
        QTest::addColumn<int>("how");  // 0 click ell's picture, 1 Shift+M, 2 Ctrl+M
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("ell's picture") << 0 << "ℓ の延長を表示しました" << "ℓ の延長を隠しました";
        QTest::newRow("Shift+M") << 1 << "m の延長を表示しました" << "m の延長を隠しました";
        QTest::newRow("Ctrl+M") << 2 << "測定を表示しました" << "測定を隠しました";
    }
    void continuationsAndDisplayAreTold()
    {
        QFETCH(int, how);
        QFETCH(QString, first);
        QFETCH(QString, second);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->gamen->setFocus(Qt::TabFocusReason);
        // Performs the same action each time and returns how many description changes the canvas
        // raised for it. The first call shows the thing and the second hides it, so the order of
        // the checks below matters.
        auto act = [&] {
            told.clear();
            if (how == 0) {
                const QPointF c = f->Image1[figure::Picture::Ell]->rect().center();
                testutil::press(*f, c.x(), c.y());
                testutil::release(*f, c.x(), c.y());
            } else {
                QTest::keyClick(f->gamen, Qt::Key_M,
                                how == 1 ? Qt::ShiftModifier : Qt::ControlModifier);
            }
            int events = 0;
            for (const Told& t : told)
                if (t.type == QAccessible::DescriptionChanged && t.object == f->gamen) ++events;
            return events;
        };
        QCOMPARE(act(), eventsExpected ? 1 : 0);
        // Only the beginning is compared, because more text may follow the news.
        QVERIFY2(canvasDescription().startsWith(first + QStringLiteral("。")),
                 qPrintable(canvasDescription()));
        QCOMPARE(act(), eventsExpected ? 1 : 0);
        QVERIFY(canvasDescription().startsWith(second + QStringLiteral("。")));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "  --measure ";
        // The LANG= entry is not an argument for the program; the test moves it into the
        // environment of the process.
        QTest::newRow("help, Japanese") << QStringList{"--help", "LANG=ja_JP.UTF-8"} << 0
                                        << "線分 AB、BC、A'B'、B'C' の長さと比を初めから表示する";
        QTest::newRow("a value") << QStringList{"--measure=1"} << 2 << "'--measure' takes no value";
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, says);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The messages must not depend on the language of the machine. LC_ALL and LANGUAGE take
        // precedence over LANG and would hide the value set here, so both are removed.
        env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LANGUAGE"));
        for (const QString& a : args)
            if (a.startsWith(QStringLiteral("LANG="))) env.insert(QStringLiteral("LANG"), a.mid(5));
        args.removeIf([](const QString& a) { return a.startsWith(QStringLiteral("LANG=")); });
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TRELVANE_BINARY), args);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), status);
        // Both output channels are joined, so a row checks what is said and not on which channel.
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(out.contains(says), qPrintable(out));
    }

    void ratioText_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<QString>("text");
        QTest::newRow("1:2") << 3.6056 << 7.2111 << "1：2.00";
        QTest::newRow("a third") << 3.0 << 1.0 << "1：0.33";
        QTest::newRow("zero first") << 0.0 << 7.21 << "—";
        QTest::newRow("first shows 0.00") << 0.004 << 7.21 << "—";
        // The counterpart of the row above: 0.006 rounds to 0.01, so a ratio is given, 0.06 /
        // 0.006 = 10.
        QTest::newRow("first shows 0.01") << 0.006 << 0.06 << "1：10.00";
        QTest::newRow("both zero") << 0.0 << 0.0 << "—";
        QTest::newRow("infinite") << qInf() << 1.0 << "—";
        QTest::newRow("not a number") << 1.0 << qQNaN() << "—";
        // The quotient, 1e302, is still a finite double, yet the dash is expected: being finite is
        // not enough for a ratio to be shown.
        QTest::newRow("huge") << 1e-2 << 1e300 << "—";
    }
    void ratioText()
    {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(figure::ratioText(first, second)), text);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it is included
// at the end, after the class.
QTEST_MAIN(TestMeasure)
#include "test_measure.moc"
