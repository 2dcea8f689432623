// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line, run as a user runs it: the built program as a process, its
// exit status and what it writes, under an English and a Japanese locale.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "program_run.h"

namespace {

// Runs the program with `args` on the offscreen platform, with the locale variables and any
// others given in `env` ("NAME=value;..."; the locale variables not given are removed). Returns
// false when it was still running after `ms` milliseconds.
bool run(const QStringList& args, const QString& vars, int ms, int& status, QString& out,
         QString& err)
{
    // The tester's own locale must not reach the program: with the four variables gone, the pairs
    // in `vars` alone choose its language. An empty `vars` therefore means no locale at all.
    QProcessEnvironment env =
        testutil::environmentWithout({"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"});
    // Set before the loop below, since a later insert of the same name replaces the value. A
    // caller can thus undo it with "QT_QPA_PLATFORM=" in `vars`, as the tests without a display
    // do.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Skipping empty parts lets callers join strings freely: an empty locale followed by
    // ";DISPLAY=" begins with an empty part, which would otherwise be inserted as a variable
    // without a name.
    for (const QString& pair : vars.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    // TRELVANE_BINARY has to be defined by the build as a string literal, because QStringLiteral
    // accepts nothing else.
    const testutil::ProgramRun r =
        testutil::runProgram(QStringLiteral(TRELVANE_BINARY), args, env, ms);
    status = r.status;
    out = r.out;
    err = r.err;
    // A program that could not be started counts as not running. starts(), which wants false here,
    // then fails instead of taking the missing program for an open window.
    return !r.started || r.ended;
}

// Both constants have the form `vars` takes, so a test can append further pairs after a ';'.
const QString kEnglish = QStringLiteral("LANG=en_GB.UTF-8");
const QString kJapanese = QStringLiteral("LANG=ja_JP.UTF-8");

}  // namespace

// Qt Test calls a slot once for each row of the table its _data slot fills; noDisplay() has no
// table and runs once. Each run() starts a new process with its own environment, so rows do not
// depend on one another or on their order.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // Options that answer and end: what goes to standard output, nothing to standard error.
    void answers_data()
    {
        // The values streamed into a row must follow the order and types of these columns, and
        // QFETCH in answers() must use the same names and types. A plain char literal in a row
        // becomes a QString, read as UTF-8.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("firstLine");  // a regular expression
        QTest::addColumn<QStringList>("contains");
        const QStringList helpEn = {QStringLiteral("--scale=fit"), QStringLiteral("--scale=FACTOR"),
                                    QStringLiteral("-h, --help"),  QStringLiteral("-v, --version"),
                                    QStringLiteral("PRINTER"),     QStringLiteral("man trelvane")};
        // Option names, PRINTER and the man line stay as in English; the placeholder after
        // --scale= and the descriptions are translated.
        const QStringList helpJa = {QStringLiteral("--scale=fit"),
                                    QStringLiteral("--scale=倍率"),
                                    QStringLiteral("この説明を表示して終わる"),
                                    QStringLiteral("バージョンを表示して終わる"),
                                    QStringLiteral("PRINTER"),
                                    QStringLiteral("man trelvane")};
        // The pattern is anchored at both ends, so the usage line must match as a whole. Brackets,
        // the bar and the dot are escaped to stand for themselves.
        const QString usageEn = QStringLiteral("^Usage: trelvane \\[--scale=fit\\|FACTOR\\] \\[LESSON\\.trelvane\\]$");
        const QString usageJa = QStringLiteral("^使い方: trelvane \\[--scale=fit\\|倍率\\] \\[授業ファイル\\.trelvane\\]$");
        // Any three numbers joined by dots will do, so a new version number needs no change here.
        const QString version = QStringLiteral("^trelvane \\d+\\.\\d+\\.\\d+$");
        QTest::newRow("--help, English") << QStringList{"--help"} << kEnglish << usageEn << helpEn;
        QTest::newRow("-h, English") << QStringList{"-h"} << kEnglish << usageEn << helpEn;
        QTest::newRow("--help, C locale") << QStringList{"--help"} << "LANG=C" << usageEn << helpEn;
        QTest::newRow("--help, no locale at all")
            << QStringList{"--help"} << "" << usageEn << helpEn;
        QTest::newRow("--help, Japanese")
            << QStringList{"--help"} << kJapanese << usageJa << helpJa;
        QTest::newRow("-h, Japanese") << QStringList{"-h"} << kJapanese << usageJa << helpJa;
        // A valid option before --help does not keep the help from being shown; refusals_data()
        // has the opposite case, an unknown option before it.
        QTest::newRow("--help with --scale, Japanese")
            << QStringList{"--scale=fit", "--help"} << kJapanese << usageJa << helpJa;
        // The locale of messages decides, in POSIX's order, and GNU's list of languages first.
        QTest::newRow("LC_ALL over LANG")
            << QStringList{"--help"} << "LANG=ja_JP.UTF-8;LC_ALL=C.UTF-8" << usageEn << helpEn;
        QTest::newRow("LC_MESSAGES over LANG")
            << QStringList{"--help"} << "LANG=en_US.UTF-8;LC_MESSAGES=ja_JP.UTF-8" << usageJa
            << helpJa;
        // The first entry of the list that applies decides: "ja:en" gives Japanese although LANG
        // asks for English.
        QTest::newRow("LANGUAGE over the locale")
            << QStringList{"--help"} << "LANG=en_US.UTF-8;LANGUAGE=ja:en" << usageJa << helpJa;
        QTest::newRow("LANGUAGE, not under C")
            << QStringList{"--help"} << "LANG=C;LANGUAGE=ja" << usageEn << helpEn;
        QTest::newRow("LANGUAGE, not under C.UTF-8")
            << QStringList{"--help"} << "LANG=C.UTF-8;LANGUAGE=ja" << usageEn << helpEn;
        // LC_ALL outranks LANG, so the effective locale is C.UTF-8 and LANGUAGE is ignored, even
        // though both LANG and LANGUAGE ask for Japanese.
        QTest::newRow("LANGUAGE, not under LC_ALL's C.UTF-8")
            << QStringList{"--help"} << "LANG=ja_JP.UTF-8;LC_ALL=C.UTF-8;LANGUAGE=ja:en" << usageEn
            << helpEn;
        QTest::newRow("--version, English")
            << QStringList{"--version"} << kEnglish << version
            << QStringList{"Copyright (C) 2026 Ostrevik.", "GPL-3.0-or-later",
                           "There is no warranty"};
        QTest::newRow("-v, Japanese")
            << QStringList{"-v"} << kJapanese << version
            << QStringList{"Copyright (C) 2026 Ostrevik.", "GPL-3.0-or-later", "保証はありません"};
    }
    void answers()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, locale);
        QFETCH(QString, firstLine);
        QFETCH(QStringList, contains);
        // No display: --help and --version need none.
        int status = -2;
        QString out, err;
        // These pairs come after the locale, and they replace the offscreen platform that run()
        // sets by default. For the row with no locale the string begins with ';', which run()
        // skips.
        QVERIFY2(run(args, locale + QStringLiteral(";QT_QPA_PLATFORM=;DISPLAY=;WAYLAND_DISPLAY="),
                     10000, status, out, err),
                 "still running");
        QCOMPARE(status, 0);
        // Standard error must be empty, so even a warning from a library fails the row.
        QCOMPARE(err, QString());
        // Cutting at the first newline leaves it out of the text, so the pattern sees the first
        // line alone.
        QVERIFY2(
            QRegularExpression(firstLine).match(out.section(QLatin1Char('\n'), 0, 0)).hasMatch(),
            qPrintable(out));
        for (const QString& c : contains) QVERIFY2(out.contains(c), qPrintable(c + " in:\n" + out));
        QVERIFY(out.endsWith(QLatin1Char('\n')));
    }

    // Wrong command lines: status 2, one line on standard error that names what was wrong.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("locale");
        // The message is given without its final newline; refusals() adds it before comparing.
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option, English")
            << QStringList{"--fullscreen"} << kEnglish
            << "trelvane: unknown option '--fullscreen' (trelvane --help lists the options)";
        QTest::newRow("unknown option, Japanese")
            << QStringList{"--fullscreen"} << kJapanese
            << "trelvane: 「--fullscreen」というオプションはありません（trelvane --help "
               "で一覧を表示します）";
        QTest::newRow("unknown short option") << QStringList{"-x"} << kEnglish
                                              << "trelvane: unknown option '-x' (trelvane --help "
                                                 "lists the options)";
        // The message names the option without its value: '--zoom', not '--zoom=2'.
        QTest::newRow("unknown option with a value")
            << QStringList{"--zoom=2"} << kEnglish
            << "trelvane: unknown option '--zoom' (trelvane --help lists the options)";
        QTest::newRow("unknown option after a good one")
            << QStringList{"--scale=fit", "--bogus"} << kEnglish
            << "trelvane: unknown option '--bogus' (trelvane --help lists the options)";
        // The unknown option wins over a --help that follows it: status 2 and nothing on standard
        // output.
        QTest::newRow("unknown option before --help")
            << QStringList{"--bogus", "--help"} << kEnglish
            << "trelvane: unknown option '--bogus' (trelvane --help lists the options)";
        QTest::newRow("scale too large, English")
            << QStringList{"--scale=9"} << kEnglish
            << "trelvane: --scale takes fit or a number from 1 to 4, not '9'";
        QTest::newRow("scale too large, Japanese")
            << QStringList{"--scale=9"} << kJapanese
            << "trelvane: --scale には fit か 1 から 4 までの数を指定します（「9」は使えません）";
        // The argument after a bare --scale is taken as its value, so 'big' is refused as a scale
        // and not opened as a lesson.
        QTest::newRow("scale a word, as the next argument")
            << QStringList{"--scale", "big"} << kEnglish
            << "trelvane: --scale takes fit or a number from 1 to 4, not 'big'";
        QTest::newRow("scale with a decimal comma")
            << QStringList{"--scale=1,5"} << kEnglish
            << "trelvane: --scale takes fit or a number from 1 to 4, not '1,5'";
        // An empty value after '=' is a wrong value, quoted as ''; a missing value, in the next
        // rows, has a message of its own.
        QTest::newRow("scale empty") << QStringList{"--scale="} << kEnglish
                                     << "trelvane: --scale takes fit or a number from 1 to 4, "
                                        "not ''";
        QTest::newRow("scale without its value, English")
            << QStringList{"--scale"} << kEnglish << "trelvane: the option '--scale' needs a value";
        QTest::newRow("scale without its value, Japanese")
            << QStringList{"--scale"} << kJapanese
            << "trelvane: オプション「--scale」には値が必要です";
        QTest::newRow("a value for --help") << QStringList{"--help=all"} << kEnglish
                                            << "trelvane: the option '--help' takes no value";
        QTest::newRow("a value for --version, Japanese")
            << QStringList{"--version=1"} << kJapanese
            << "trelvane: オプション「--version」に値は付けられません";
        // The first lesson is accepted, and the message names the second argument.
        QTest::newRow("two lessons, English")
            << QStringList{"a.trelvane", "figure.txt"} << kEnglish
            << "trelvane: the window opens one lesson at most; unexpected argument 'figure.txt'";
        QTest::newRow("two lessons, Japanese")
            << QStringList{"a.trelvane", "figure.txt"} << kJapanese
            << "trelvane: 開ける授業ファイルは 1 つだけです（引数「figure.txt」は使えません）";
        QTest::newRow("Qt's -platform without its value")
            << QStringList{"-platform"} << kEnglish
            << "trelvane: the option '-platform' needs a value";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, locale);
        QFETCH(QString, message);
        // No test here expects -2, so it cannot be mistaken for a status the program gave.
        int status = -2;
        QString out, err;
        // The offscreen platform stays set here, so a missing display cannot be the cause of the
        // failure.
        QVERIFY2(run(args, locale, 10000, status, out, err), "still running");
        QCOMPARE(status, 2);
        QCOMPARE(out, QString());
        // The comparison is exact: one more line, such as a warning from Qt, fails the row.
        QCOMPARE(err, message + QLatin1Char('\n'));
    }

    // Command lines that open the window: still running after two seconds, nothing said.
    void starts_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no options") << QStringList{};
        QTest::newRow("--scale=fit") << QStringList{"--scale=fit"};
        QTest::newRow("--scale 1.5") << QStringList{"--scale", "1.5"};
        QTest::newRow("--scale=4") << QStringList{"--scale=4"};
        // Qt's own options have to pass the program's check for unknown ones. The platform named
        // is the one run() sets anyway, so the window opens as in the other rows.
        QTest::newRow("Qt's -platform") << QStringList{"-platform", "offscreen"};
        QTest::newRow("Qt's --platform=") << QStringList{"--platform=offscreen"};
        QTest::newRow("Qt's -reverse and -style") << QStringList{"-reverse", "-style", "fusion"};
    }
    void starts()
    {
        QFETCH(QStringList, args);
        int status = -2;
        QString out, err;
        // The sense is reversed: run() returning false, still running after 2000 ms, is the
        // success. Each passing row therefore takes the full two seconds, about 14 for the seven
        // rows.
        QVERIFY2(!run(args, kJapanese, 2000, status, out, err),
                 qPrintable(QStringLiteral("ended with %1: %2").arg(status).arg(err)));
        QCOMPARE(out, QString());
        QCOMPARE(err, QString());
    }

    // Without a display the window cannot open, whatever the options: status 1, as before.
    void noDisplay()
    {
        int status = -2;
        QString out, err;
        // The option is a valid one, so a refusal with status 2 cannot get in the way of the
        // status 1 expected here.
        QVERIFY(run({QStringLiteral("--scale=fit")},
                    kEnglish + QStringLiteral(";QT_QPA_PLATFORM=;DISPLAY=;WAYLAND_DISPLAY="), 10000,
                    status, out, err));
        QCOMPARE(status, 1);
        // The wording is left to noDisplayLanguage(); here the prefix and the single newline are
        // enough.
        QVERIFY2(err.startsWith(QStringLiteral("trelvane: ")) && err.count(QLatin1Char('\n')) == 1,
                 qPrintable(err));
    }

    // The line without a display speaks one language, the one --help would speak, whether no
    // display was named or the named one could not be reached.
    void noDisplayLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("japanese");
        // The strings are plain ASCII, which is why fromLatin1 below can convert them.
        const struct {
            const char* name;
            const char* vars;
            bool japanese;
        } cases[] = {
            {"C", "LANG=C", false},
            {"C.UTF-8", "LANG=C.UTF-8", false},
            {"no locale at all", "", false},
            {"English", "LANG=en_GB.UTF-8", false},
            {"Japanese", "LANG=ja_JP.UTF-8", true},
            {"LC_ALL=C over a Japanese LANG", "LC_ALL=C;LANG=ja_JP.UTF-8", false},
            {"LC_MESSAGES over LANG", "LC_MESSAGES=ja_JP.UTF-8;LANG=en_GB.UTF-8", true},
            {"LANGUAGE over an English locale", "LANGUAGE=ja:en;LANG=en_GB.UTF-8", true},
            {"LANGUAGE, first choice English", "LANGUAGE=en:ja;LANG=ja_JP.UTF-8", false},
            {"LANGUAGE not under C", "LANGUAGE=ja;LANG=C", false},
        };
        const struct {
            const char* name;
            const char* vars;
        } displays[] = {
            {"none named", "QT_QPA_PLATFORM=;DISPLAY=;WAYLAND_DISPLAY="},
            // A display number no server has: the toolkit tries it and fails.
            {"unreachable", "QT_QPA_PLATFORM=xcb;DISPLAY=:64999;WAYLAND_DISPLAY="},
        };
        // Every display is combined with every case: 2 x 10 gives 20 rows, named like "none named,
        // C.UTF-8". For the case without a locale the joined string ends in ';', which run()
        // skips.
        for (const auto& d : displays)
            for (const auto& c : cases)
                QTest::addRow("%s, %s", d.name, c.name)
                    << QString::fromLatin1(d.vars) + QLatin1Char(';') + QString::fromLatin1(c.vars)
                    << c.japanese;
    }
    void noDisplayLanguage()
    {
        // Despite its name this column also holds the display variables, joined in front of the
        // locale ones.
        QFETCH(QString, locale);
        QFETCH(bool, japanese);
        int status = -2;
        QString out, err;
        QVERIFY(run({}, locale, 10000, status, out, err));
        QCOMPARE(status, 1);
        QVERIFY2(err.startsWith(QStringLiteral("trelvane: ")) && err.endsWith(QLatin1Char('\n')) &&
                     err.count(QLatin1Char('\n')) == 1,
                 qPrintable(err));
        // The variables' names are the same in both languages; the rest is one or the other.
        QString words = err.mid(10);
        // The 10 characters dropped above are "trelvane: ". WAYLAND_DISPLAY must go before
        // DISPLAY: the other way round, "WAYLAND_" would be left behind and its Latin letters
        // would fail the Japanese rows.
        for (const char* name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DISPLAY"})
            words.remove(QLatin1String(name));
        const bool anyLatinLetter = words.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
        // The ranges cover hiragana and katakana (3040 to 30ff) and the common kanji (4e00 to
        // 9fff).
        const bool anyJapanese =
            words.contains(QRegularExpression(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]")));
        // Both flags are checked in either branch, so a line that mixes the languages, say a
        // translated sentence with an English reason after it, fails whichever was expected.
        if (japanese) {
            QVERIFY2(anyJapanese && !anyLatinLetter, qPrintable(err));
            QVERIFY2(err.contains(QStringLiteral("画面に接続できない")), qPrintable(err));
        } else {
            QVERIFY2(!anyJapanese && anyLatinLetter, qPrintable(err));
            QVERIFY2(err.contains(QStringLiteral("no display")), qPrintable(err));
            // Stricter than the test for Japanese letters: a curly quote or a long dash lies
            // outside those ranges but is not ASCII, and fails here.
            for (const QChar ch : err) QVERIFY2(ch.unicode() < 0x80, qPrintable(err));
        }
    }
};

// The test creates no application object, so it needs no display itself; the program it examines
// runs in a process of its own.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
