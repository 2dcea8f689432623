// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a Japanese desktop: Qt's own texts, accessible names and states, and readable
// disabled captions.
#include <QAccessible>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QCommonStyle>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

#include "app/desktop.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/style.h"
#include "testutil.h"

namespace {

// One character at or above U+3040 is enough, so a mixed text such as a Japanese menu entry with a
// Latin shortcut letter passes. An empty or purely Latin text gives false, which is how an
// untranslated caption is caught.
bool hasJapanese(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x3040) return true;  // kana and kanji
    return false;
}

// Asks the Qt that the test itself runs with for its translations folder, so the path follows the
// installation. The callers test whether the file exists, because the package that holds it is
// optional.
QString qtTranslationFile()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
}

// Relative luminance of an sRGB colour, and the contrast ratio of two of them.
double luminance(QRgb c)
{
    // Undoes the sRGB transfer curve for one channel, with the linear piece near black. The
    // channels have to be linear before they are weighted: for qRgb(192, 255, 192) red and blue
    // become about 0.527 each, green is 1, and the sum is about 0.865.
    auto lin = [](int v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}
double contrast(QRgb a, QRgb b)
{
    // The order of the arguments does not matter, since the lighter colour goes on top. The 0.05
    // keeps the divisor above zero for black: black on a background of luminance 0.865 gives 0.915
    // / 0.05, about 18.3. Equal colours give 1.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The caption's part of an option button as the window shows it.
QImage captionOf(QWidget* window, QRadioButton* o)
{
    // initFrom copies the button's rectangle, state and font metrics into the option, which the
    // style needs to work out where the caption starts. The result is in the button's own
    // coordinates.
    QStyleOptionButton opt;
    opt.initFrom(o);
    QRect r = o->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, o);
    // Only as wide as the text: the right-hand neighbour's box may overlap the rest.
    r.setWidth(std::min(r.width(), o->fontMetrics().horizontalAdvance(o->text()) + 2));
    // Grabs the window and not the button, so that the background behind the caption is in the
    // picture. Adding pos() turns button coordinates into window coordinates only because the
    // button is a direct child of the window. The fixed format lets two captions be compared with
    // QCOMPARE.
    return window->grab(r.translated(o->pos())).toImage().convertToFormat(QImage::Format_RGB32);
}

// Text is smoothed, so the edges of a glyph are blends with the background. The darkest pixel
// stands for the colour of the text itself. The search starts from white, which is also the result
// for an empty image.
QRgb darkest(const QImage& img)
{
    QRgb d = qRgb(255, 255, 255);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (luminance(img.pixel(x, y)) < luminance(d)) d = img.pixel(x, y);
    return d;
}

// Runs `open` with a timer that hands the dialog it shows to `look` and then closes it.
template <class Open, class Look>
void whileShown(Open open, Look look)
{
    // `open` has to block in the dialog's own event loop: the timer fires inside that loop, and
    // its lambda refers to locals of this function. A failed check inside `look` returns only from
    // `look`, so the dialog is still rejected and the test does not hang. With no modal window
    // `seen` stays false and the check below fails.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d) return;
        seen = true;
        look(d);
        if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
    });
    open();
    QVERIFY2(seen, "no dialog was shown");
}

// Goes through buttons at any depth and leaves out hidden ones. A button counts as visible only
// while its dialog is on the screen, so this has to be called from within whileShown.
QStringList buttonTexts(QWidget* dialog)
{
    QStringList out;
    for (auto* b : dialog->findChildren<QAbstractButton*>())
        if (b->isVisible()) out << b->text();
    return out;
}

// Background against which disabledCaptions measures contrast, and which it gives to its
// comparison window.
const QRgb kGreen = qRgb(192, 255, 192);

}  // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    // --- Qt's own texts ---------------------------------------------------------------
    void qtTextsAreJapanese()
    {
        if (!QFile::exists(qtTranslationFile()))
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (package qt6-translations-l10n)")
                                 .arg(qtTranslationFile())));
        // Has to come before the menu and the dialog are created, because Qt looks their texts up
        // while it builds them.
        QVERIFY(desktop::loadQtTranslations(*QCoreApplication::instance()));

        QLineEdit edit(QStringLiteral("名前"));
        // The caller owns this menu. It is declared after the line edit, so it is destroyed first,
        // while the edit it acts on still exists.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        int actions = 0;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            ++actions;
            QVERIFY2(hasJapanese(a->text()), qPrintable(a->text()));
        }
        // Without a lower bound, an empty menu would pass the loop above without a single text
        // having been checked.
        QVERIFY(actions >= 5);  // undo, redo, cut, copy, paste, delete, select all

        // The save dialog: its buttons, and the label of the file name field.
        rt::QtSaveDialog save;
        whileShown([&] { save.askPdfFile(nullptr, QStringLiteral("PDF ファイルに保存")); },
                   [](QWidget* d) {
                       // The buttons are read from the box and must not be an empty list, for
                       // otherwise the loop would prove nothing. A failure here leaves only this
                       // lambda.
                       auto* box = d->findChild<QDialogButtonBox*>();
                       QVERIFY(box);
                       const auto buttons = box->buttons();
                       QVERIFY(!buttons.isEmpty());
                       for (auto* b : buttons)
                           QVERIFY2(hasJapanese(b->text()), qPrintable(b->text()));
                       // The file name label is recognised by its buddy being a line edit, not by
                       // its text or object name, which keeps the check independent of the
                       // language. Labels with no buddy or another kind of buddy are passed over;
                       // if none fits, the flag stays false and the test fails.
                       bool nameLabel = false;
                       for (auto* l : d->findChildren<QLabel*>())
                           if (l->buddy() && qobject_cast<QLineEdit*>(l->buddy()))
                               nameLabel = hasJapanese(l->text());
                       QVERIFY(nameLabel);
                   });
    }

    // Qt's translation must not replace the captions the program gives its own dialogs.
    void ownDialogButtonsStay()
    {
        // No skip here: where the file is missing, the dialogs' own captions are still checked.
        if (QFile::exists(qtTranslationFile()))
            desktop::loadQtTranslations(*QCoreApplication::instance());
        rt::QtInputDialog input;
        whileShown(
            [&] {
                input.ask(nullptr, QStringLiteral("名前を入れてください"), QStringLiteral("印刷"));
            },
            [](QWidget* d) {
                const QStringList texts = buttonTexts(d);
                QVERIFY2(texts.contains(QStringLiteral("OK")), qPrintable(texts.join('|')));
                QVERIFY2(texts.contains(QStringLiteral("キャンセル")), qPrintable(texts.join('|')));
            });
        rt::QtMessageBox box;
        whileShown(
            [&] {
                box.ask(nullptr, QStringLiteral("印刷"), QStringLiteral("?"),
                        QStringLiteral("保存する"), QStringLiteral("やめる"));
            },
            [](QWidget* d) {
                // The count together with the two lookups pins the set of buttons exactly, while
                // leaving their order open, since a button box may arrange them by platform.
                QCOMPARE(buttonTexts(d).size(), 2);
                QVERIFY(buttonTexts(d).contains(QStringLiteral("保存する")));
                QVERIFY(buttonTexts(d).contains(QStringLiteral("やめる")));
            });
        whileShown([&] { box.warn(nullptr, QStringLiteral("印刷"), QStringLiteral("失敗")); },
                   [](QWidget* d) { QCOMPARE(buttonTexts(d), QStringList{QStringLiteral("OK")}); });
    }

    // The program starts as before where Qt's translations are not installed.
    void runsWithoutTranslations()
    {
        // The program is copied into a folder of its own because Qt looks for qt.conf beside the
        // executable. A qt.conf written there touches neither the build folder nor the
        // installation, and it goes away with the folder.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString exe = dir.filePath(QStringLiteral("trelvane"));
        QVERIFY(QFile::copy(QStringLiteral(TRELVANE_BINARY), exe));
        QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner));
        const QString empty = dir.filePath(QStringLiteral("empty"));
        QVERIFY(QDir().mkpath(empty));
        // qt.conf beside the program tells its Qt where to look.
        auto start = [&](const QString& plugins, QProcess& p) {
            // Each call writes qt.conf anew, so the second run does not see the plugin path of the
            // first. Translations point at the empty folder in both runs. The process comes from
            // the caller because it has to outlive this call.
            QFile conf(dir.filePath(QStringLiteral("qt.conf")));
            QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
            conf.write(QStringLiteral("[Paths]\nPrefix=%1\nPlugins=%2\nTranslations=%3\n")
                           .arg(QLibraryInfo::path(QLibraryInfo::PrefixPath), plugins, empty)
                           .toUtf8());
            // Closing flushes the text to disk before the program starts and reads it.
            conf.close();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The offscreen platform needs no display, but it is itself a plugin. That is why an
            // empty plugin folder keeps the program from starting.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            p.setProcessEnvironment(env);
            p.start(exe, {});
            QVERIFY(p.waitForStarted());
        };
        {
            // That copy does read qt.conf: with no plugins where it points, it cannot start.
            QProcess p;
            start(empty, p);
            // This first run is the control: if the copy ignored qt.conf, the second run could
            // succeed with the installed translations and prove nothing. A program that hangs
            // fails here after ten seconds.
            QVERIFY(p.waitForFinished(10000));
            QCOMPARE(p.exitCode(), 1);
        }
        QProcess p;
        // Now the plugins are the real ones, so the empty translations folder is the difference
        // from an ordinary start.
        start(QLibraryInfo::path(QLibraryInfo::PluginsPath), p);
        // Still running after two seconds: it made its window and waits for the user.
        QVERIFY2(!p.waitForFinished(2000), p.readAllStandardError().constData());
        // Waiting after the kill makes sure the process is gone before its QProcess object and the
        // temporary folder are destroyed.
        p.kill();
        p.waitForFinished();
    }

    // --- accessible names and states ---------------------------------------------------
    void accessibleNames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        // The two lists differ in the last entry: index 3 is the eraser among the pens but black
        // among the line colours. Option1 holds the thin pens at 0 to 3 and the thick ones at 4 to
        // 7, so Option1(5) is the thick green one.
        const char* pens[4] = {"赤", "緑", "青", "消しゴム"};
        const char* colours[4] = {"赤", "緑", "青", "黒"};
        for (int i = 0; i < 4; ++i) {
            QTest::addRow("Option1(%d)", i) << QString("Option1(%1)").arg(i)
                                            << QStringLiteral("細字 ") + QString::fromUtf8(pens[i]);
            QTest::addRow("Option1(%d)", 4 + i)
                << QString("Option1(%1)").arg(4 + i)
                << QStringLiteral("太字 ") + QString::fromUtf8(pens[i]);
            QTest::addRow("Option2(%d)", i)
                << QString("Option2(%1)").arg(i)
                << QStringLiteral("直線の色 ") + QString::fromUtf8(colours[i]);
        }
        // The names count from 1 although the indices count from 0: Check1(0) is 「直線 1」.
        for (int i = 0; i < 5; ++i)
            QTest::addRow("Check1(%d)", i)
                << QString("Check1(%1)").arg(i) << QString("直線 %1").arg(i + 1);
        QTest::newRow("Command1") << "Command1"
                                  << "初期画面";
        QTest::newRow("Command2") << "Command2"
                                  << "終了";
        QTest::newRow("Command3") << "Command3"
                                  << "メモ";
        QTest::newRow("Command4") << "Command4"
                                  << "方眼";
        QTest::newRow("Command5") << "Command5"
                                  << "直線";
        QTest::newRow("Command6") << "Command6"
                                  << "印刷";
        QTest::newRow("gamen") << "gamen"
                               << "図形の画面";
    }
    void accessibleNames()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        Form1 f;
        QHash<QString, QWidget*> controls = {{"Command1", f.Command1}, {"Command2", f.Command2},
                                             {"Command3", f.Command3}, {"Command4", f.Command4},
                                             {"Command5", f.Command5}, {"Command6", f.Command6},
                                             {"gamen", f.gamen}};
        for (size_t i = 0; i < 8; ++i) controls[QString("Option1(%1)").arg(i)] = f.Option1[i];
        for (size_t i = 0; i < 4; ++i) controls[QString("Option2(%1)").arg(i)] = f.Option2[i];
        for (size_t i = 0; i < 5; ++i) controls[QString("Check1(%1)").arg(i)] = f.Check1[i];
        // A name missing from the table gives a null widget and so a null interface, and the next
        // check reports it. A new row in the data therefore needs an entry in this table as well.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(controls.value(control));
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), name);
        if (control == "gamen") {
            QCOMPARE(a->role(), QAccessible::Canvas);
            QVERIFY(!a->text(QAccessible::Description).isEmpty());
        }
    }

    // What a screen reader walks through: every child of the window has a name of its own.
    void accessibleNamesAreDistinct()
    {
        Form1 f;
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&f);
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Trelvane (by Ostrevik)"));
        // Maps each name already met to the class of its widget, so that a duplicate can be
        // reported with both owners.
        QHash<QString, QString> seen;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* c = window->child(i);
            const QString name = c->text(QAccessible::Name);
            const QString who = c->object()->metaObject()->className();
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(who));
            QVERIFY2(!seen.contains(name),
                     qPrintable(name + " twice: " + seen.value(name) + ", " + who));
            seen.insert(name, who);
        }
        // The accessible tree and the widget tree must agree in size. A direct child left out of
        // the accessible tree would otherwise escape the loop above unnoticed.
        QCOMPARE(window->childCount(), f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
    }

    // 「メモ」「直線」「方眼」 report on or off, and that follows the tools.
    void toolStates_data()
    {
        QTest::addColumn<QString>("clicks");  // m memo, l straight line, g grid, i initial screen
        QTest::addColumn<QString>("on");      // which of memo, line, grid are on afterwards
        // The rows show that memo and line exclude each other, the grid goes with either, and the
        // initial screen switches everything off. For "glmi": grid on, line on, memo on with line
        // off, then all three off.
        QTest::newRow("start") << ""
                               << "---";
        QTest::newRow("memo") << "m"
                              << "m--";
        QTest::newRow("memo off") << "mm"
                                  << "---";
        QTest::newRow("line") << "l"
                              << "-l-";
        QTest::newRow("line off") << "ll"
                                  << "---";
        QTest::newRow("memo, then line") << "ml"
                                         << "-l-";
        QTest::newRow("line, then memo") << "lm"
                                         << "m--";
        QTest::newRow("grid") << "g"
                              << "--g";
        QTest::newRow("grid off") << "gg"
                                  << "---";
        QTest::newRow("grid with memo") << "gm"
                                        << "m-g";
        QTest::newRow("initial screen") << "glmi"
                                        << "---";
    }
    void toolStates()
    {
        QFETCH(QString, clicks);
        QFETCH(QString, on);
        Form1 f;
        // The order follows the letters of `on`, which is memo, line, grid, and so not the numbers
        // of the buttons.
        QPushButton* buttons[3] = {f.Command3, f.Command5, f.Command4};

        for (QChar c : clicks) {
            QPushButton* b = c == 'm'   ? f.Command3
                             : c == 'l' ? f.Command5
                             : c == 'g' ? f.Command4
                                        : f.Command1;
            b->click();
        }

        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(buttons[i]);
            QVERIFY(a);
            // Only the dash matters: another character at position i means that button i is on.
            // The letters in the table are there for the reader.
            const bool expected = on[i] != '-';
            QCOMPARE(a->role(), QAccessible::Button);
            // The button has to be checkable in the off state too, otherwise a screen reader could
            // not tell "off" from an ordinary button.
            QVERIFY(a->state().checkable);
            QCOMPARE(bool(a->state().checked), expected);
            QCOMPARE(a->text(QAccessible::Description),
                     expected ? QStringLiteral("オン") : QStringLiteral("オフ"));
        }
    }

    // A screen reader's "press" on 「メモ」 switches memo mode as a click does.
    void toolPressedFromAssistiveTechnology()
    {
        Form1 f;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.Command3);
        QVERIFY(a && a->actionInterface());
        QVERIFY(a->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Checks the mode in three places: the stored state, what the screen reader is told, and a
        // pen that becomes usable.
        QCOMPARE(f.st.memoOn, 1);
        QVERIFY(a->state().checked);
        QVERIFY(f.Option1[0]->isEnabled());
    }

    // --- disabled captions ------------------------------------------------------------
    void disabledCaptions_data()
    {
        QTest::addColumn<int>("pen");     // index into Option1, or -1
        QTest::addColumn<int>("colour");  // index into Option2, or -1
        // One of the two indices is set in each row and the other is -1. That choice also decides
        // whether memo or line mode enables the button.
        QTest::newRow("thin red") << 0 << -1;
        QTest::newRow("thick eraser") << 7 << -1;
        QTest::newRow("line colour black") << -1 << 3;
        QTest::newRow("line colour green") << -1 << 1;
    }
    void disabledCaptions()
    {
        QFETCH(int, pen);
        QFETCH(int, colour);
        Form1 f;
        f.show();
        QRadioButton* o = pen >= 0 ? f.Option1[size_t(pen)] : f.Option2[size_t(colour)];
        QVERIFY(!o->isEnabled());
        const QImage disabled = captionOf(&f, o);
        (pen >= 0 ? f.Command3 : f.Command5)->click();  // the mode that enables it
        QVERIFY(o->isEnabled());
        const QImage enabled = captionOf(&f, o);

        // Both captions are measured against the same green. An enabled black caption has about
        // 18.3 : 1, so its disabled counterpart would have to lie between 3 and about 9.1.
        const double dis = contrast(darkest(disabled), kGreen);
        const double en = contrast(darkest(enabled), kGreen);
        const QString figures = QStringLiteral("disabled %1 : 1, enabled %2 : 1").arg(dis).arg(en);
        QVERIFY2(dis >= 3.0, qPrintable(figures));
        // Still plainly lighter than an enabled caption.
        QVERIFY2(dis * 2 < en, qPrintable(figures));

        // Enabled captions look as the platform draws them on the green, pixel for pixel.
        QWidget plain;
        // The comparison window copies font, background, size and geometry, because each of them
        // can change the smoothed pixels at the edge of a glyph.
        plain.setFont(f.font());
        QPalette pal = plain.palette();
        pal.setColor(QPalette::Window, QColor(kGreen));
        plain.setPalette(pal);
        plain.setAutoFillBackground(true);
        plain.resize(f.size());
        // setStyle does not take ownership, so the style is declared before the button and
        // outlives it. The button is a child of `plain` but stands on the stack, so it too has to
        // be destroyed before its parent, as this order ensures.
        rt::ToolbarStyle style;
        QRadioButton twin(o->text(), &plain);
        twin.setStyle(&style);
        twin.setGeometry(o->geometry());
        twin.setChecked(o->isChecked());
        plain.show();
        QCOMPARE(captionOf(&plain, &twin), enabled);
    }

    // The toolbar's indicators, copied from the first drawing of each look, are the platform
    // style's own in every state, at 1x to 3x, but for the rounding of an antialiased edge
    // laid once more over the background (a level or two in a few pixels); a scaled painter (a
    // page) gets them drawn, not a copy stretched.
    void indicatorsAsThePlatformDrawsThem_data()
    {
        QTest::addColumn<int>("element");
        QTest::addColumn<int>("state");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<qreal>("scale");
        const int radio = QStyle::PE_IndicatorRadioButton, box = QStyle::PE_IndicatorCheckBox;
        const int on = QStyle::State_Enabled | QStyle::State_On;
        const int off = QStyle::State_Enabled | QStyle::State_Off;
        QTest::newRow("option on 1x") << radio << on << 1.0 << 1.0;
        QTest::newRow("option off 2x") << radio << off << 2.0 << 1.0;
        QTest::newRow("option on 2x") << radio << on << 2.0 << 1.0;
        QTest::newRow("option disabled 2x") << radio << int(QStyle::State_On) << 2.0 << 1.0;
        QTest::newRow("option pressed 2x") << radio << (off | QStyle::State_Sunken) << 2.0 << 1.0;
        QTest::newRow("option on 3x") << radio << on << 3.0 << 1.0;
        QTest::newRow("box on 2x") << box << on << 2.0 << 1.0;
        QTest::newRow("box off 1x") << box << off << 1.0 << 1.0;
        QTest::newRow("option on, scaled 2.5") << radio << on << 1.0 << 2.5;
    }
    void indicatorsAsThePlatformDrawsThem()
    {
        QFETCH(int, element);
        QFETCH(int, state);
        QFETCH(qreal, dpr);
        QFETCH(qreal, scale);
        rt::ToolbarStyle toolbar;
        QProxyStyle platform;
        QStyleOptionButton opt;
        opt.state = QStyle::State(state);
        opt.palette = QApplication::palette();
        opt.rect = QRect(5, 3, 13, 13);
        auto draw = [&](const QStyle& style) {
            QImage img(QSize(40, 30) * dpr * scale, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            img.fill(QColor(kGreen));
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            // Twice: the second is the copy where one is made.
            for (int i = 0; i < 2; ++i)
                style.drawPrimitive(QStyle::PrimitiveElement(element), &opt, &p, nullptr);
            return img;
        };
        const QImage copied = draw(toolbar), drawn = draw(platform);
        QVERIFY(drawn != draw(QCommonStyle()));  // the indicator is there to be compared
        QCOMPARE(copied.size(), drawn.size());
        int most = 0, n = 0;
        for (int y = 0; y < copied.height(); ++y)
            for (int x = 0; x < copied.width(); ++x) {
                const int d = testutil::channelDifference(copied.pixel(x, y), drawn.pixel(x, y));
                most = std::max(most, d);
                n += d > 0;
            }
        QVERIFY2(most <= 2, qPrintable(QStringLiteral("%1 levels apart in %2 pixels").arg(most).arg(n)));
    }
};

// Qt's file dialog remembers where it was in the user's settings; the tests keep theirs in a
// folder of their own that goes away afterwards.
int main(int argc, char** argv)
{
    // Declared before the application, so the folder is removed only after the application is
    // gone. Without a folder the program stops, since it would otherwise fall back on the user's
    // own settings.
    QTemporaryDir config;
    if (!config.isValid()) return 1;
    // Has to be set before QApplication is made, so that nothing has looked up the settings folder
    // by then.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    TestDesktop t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_desktop.moc"
