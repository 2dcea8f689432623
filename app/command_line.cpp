// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QLocale>
#include <cstdlib>

#include "app/export.h"
#include "app/scale.h"

#ifndef TRELVANE_VERSION
#error "TRELVANE_VERSION must name the program's version"
#endif

namespace cmdline {

namespace {

// What the program says on the terminal, in the two languages it speaks there. No Qt
// translation can serve: none is loaded before an application object exists.
struct Texts {
    const char16_t* help;
    const char16_t* version;       // %1: the version
    const char16_t* unknown;       // %1: the option as given
    const char16_t* badScale;      // %1: the value as given
    const char16_t* missingValue;  // %1: the option as given
    const char16_t* extraValue;    // %1: the option as given
    const char16_t* argument;      // %1: the argument
    const char16_t* exportKind;    // %1: the file as given
    const char16_t* exportExtra;   // %1: the argument after the lesson
};

constexpr Texts kEnglish{
    u"Usage: trelvane [--scale=fit|FACTOR] [LESSON.trelvane]\n"
    u"       trelvane --export OUT.svg|OUT.pdf|OUT.png [LESSON]\n"
    u"Geometry demonstration of parallel lines and proportional segments.\n"
    u"\n"
    u"  --scale=fit      draw the whole window as large as fits the screen\n"
    u"  --scale=FACTOR   draw it FACTOR times larger (1 to 4, for example 1.5),\n"
    u"                   lowered in steps of 0.25 until it fits the screen\n"
    u"  --measure        show the lengths AB, BC, A'B', B'C' and their ratios from the\n"
    u"                   start (Ctrl+M shows or hides them)\n"
    u"  --export OUT     draw the lesson, or the initial screen without one, into the\n"
    u"                   file OUT and exit, with no window and no display needed:\n"
    u"                   .svg and .pdf as lines and text, .png at 3 times the pixels;\n"
    u"                   exits 1 with one line on why if it cannot\n"
    u"  LESSON.trelvane  open this lesson (the window's Ctrl+S saves one)\n"
    u"  -h, --help       show this help and exit\n"
    u"  -v, --version    show the version and exit\n"
    u"\n"
    u"It also takes the options of every Qt program, such as -platform.\n"
    u"It prints to the default printer of CUPS (lpoptions -d, PRINTER, LPDEST).\n"
    u"Without options the window opens at the desktop's own scale.\n"
    u"More in the manual page: man trelvane\n",
    u"trelvane %1\n"
    u"Copyright (C) 2026 Ostrevik.\n"
    u"Licence GPL-3.0-or-later: GNU GPL version 3 or later.\n"
    u"This is free software: you are free to change and pass it on.\n"
    u"There is no warranty, to the extent permitted by law.\n",
    u"trelvane: unknown option '%1' (trelvane --help lists the options)\n",
    u"trelvane: --scale takes fit or a number from 1 to 4, not '%1'\n",
    u"trelvane: the option '%1' needs a value\n",
    u"trelvane: the option '%1' takes no value\n",
    u"trelvane: the window opens one lesson at most; unexpected argument '%1'\n",
    u"trelvane: --export writes a file named .svg, .pdf or .png, not '%1'\n",
    u"trelvane: --export draws one lesson at most; unexpected argument '%1'\n",
};

constexpr Texts kJapanese{
    u"使い方: trelvane [--scale=fit|倍率] [授業ファイル.trelvane]\n"
    u"        trelvane --export 出力.svg|出力.pdf|出力.png [授業ファイル]\n"
    u"平行線と線分の比を、図形を動かして確かめる教材です。\n"
    u"\n"
    u"  --scale=fit      ウィンドウ全体を、画面に収まるいちばん大きな倍率で表示する\n"
    u"  --scale=倍率     ウィンドウ全体を指定の倍率（1 から 4、例えば 1.5）で表示する。\n"
    u"                   画面に収まらないときは 0.25 ずつ下げる\n"
    u"  --measure        線分 AB、BC、A'B'、B'C' の長さと比を初めから表示する\n"
    u"                   （Ctrl+M で表示と非表示を切り替える）\n"
    u"  --export 出力    授業ファイル（ないときは初期画面）の図を出力ファイルに書き出して\n"
    u"                   終わる。ウィンドウは開かず、画面がなくても動く。.svg と .pdf は\n"
    u"                   線と文字のまま、.png は 3 倍の画素数。書き出せないときは\n"
    u"                   理由を 1 行表示して 1 で終わる\n"
    u"  授業ファイル.trelvane\n"
    u"                   この授業ファイルを開く（ウィンドウの Ctrl+S で保存したもの）\n"
    u"  -h, --help       この説明を表示して終わる\n"
    u"  -v, --version    バージョンを表示して終わる\n"
    u"\n"
    u"-platform など、Qt のプログラムに共通のオプションも使えます。\n"
    u"印刷先は CUPS の既定のプリンターです（lpoptions -d、PRINTER、LPDEST）。\n"
    u"オプションなしでは、デスクトップの倍率のままで開きます。\n"
    u"詳しくはマニュアルを見てください: man trelvane\n",
    u"trelvane %1\n"
    u"Copyright (C) 2026 Ostrevik.\n"
    u"ライセンス: GPL-3.0-or-later（GNU GPL バージョン 3 以降）。\n"
    u"自由ソフトウェアです。変更して配布することができます。\n"
    u"法律の許す限り、保証はありません。\n",
    u"trelvane: 「%1」というオプションはありません（trelvane --help で一覧を表示します）\n",
    u"trelvane: --scale には fit か 1 から 4 までの数を指定します（「%1」は使えません）\n",
    u"trelvane: オプション「%1」には値が必要です\n",
    u"trelvane: オプション「%1」に値は付けられません\n",
    u"trelvane: 開ける授業ファイルは 1 つだけです（引数「%1」は使えません）\n",
    u"trelvane: --export で書き出せるのは名前が .svg、.pdf、.png で終わるファイルです（「%1」は使えません）\n",
    u"trelvane: --export で描ける授業ファイルは 1 つだけです（引数「%1」は使えません）\n",
};

QString text(const char16_t* s) { return QString::fromUtf16(s); }

// The options that every Qt program takes and that Qt itself reads when the application
// object is made; they are let through as they are. Those that take a value:
constexpr const char* kQtValueOptions[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qmljsdebugger",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "style",
    "stylesheet",
    // The X11 platform's own.
    "display",
    "geometry",
    "name",
    "title",
    "visual",
};
// And those that do not.
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The option named in the parser's own message ("Missing value after '--scale'.").
QString quotedIn(const QString& message)
{
    const qsizetype from = message.indexOf(QLatin1Char('\''));
    const qsizetype to = message.lastIndexOf(QLatin1Char('\''));
    return from >= 0 && to > from ? message.mid(from + 1, to - from - 1) : message;
}

Result fail(const char16_t* pattern, const QString& what, int status = 2)
{
    return {Action::Fail, status, text(pattern).arg(what), false, std::nullopt, {}, {}, {}};
}

}  // namespace

bool japaneseMessages()
{
    // Under the C locale GNU's LANGUAGE list counts for nothing, which QLocale does not know.
    QByteArray locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qgetenv(name);
        if (!locale.isEmpty()) break;
    }
    if (locale.isEmpty() || locale == "C" || locale.startsWith("C.") || locale == "POSIX")
        return false;
    // The user's languages, first choice first: LANGUAGE's list, else the locale of messages.
    const QStringList languages = QLocale::system().uiLanguages();
    return !languages.isEmpty() && QLocale(languages.constFirst()).language() == QLocale::Japanese;
}

Result parse(const QStringList& args, bool japanese)
{
    const Texts& t = japanese ? kJapanese : kEnglish;
    QCommandLineParser parser;
    // Qt's own options are written with one dash (-platform), so a word after one dash is
    // one option, not a row of one-letter ones.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption scaleOption(QStringLiteral("scale"), QString(), QStringLiteral("fit"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(
        QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(scaleOption);
    const QCommandLineOption measureOption(QStringLiteral("measure"));
    parser.addOption(measureOption);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    const QCommandLineOption exportOption(QStringLiteral("export"), QString(),
                                          QStringLiteral("file"));
    parser.addOption(exportOption);
    for (const char* name : kQtValueOptions)
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* name : kQtFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    if (!parser.parse(args)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            // The parser gives the name without its dashes; show it as the user typed it.
            const QString name = parser.unknownOptionNames().constFirst();
            QString given = name;
            for (qsizetype i = 1; i < args.size(); ++i) {
                const QString option = args[i].section(QLatin1Char('='), 0, 0);
                qsizetype dashes = 0;
                while (dashes < option.size() && option[dashes] == QLatin1Char('-')) ++dashes;
                if (dashes > 0 && option.mid(dashes) == name) {
                    given = option;
                    break;
                }
            }
            return fail(t.unknown, given);
        }
        const QString message = parser.errorText();
        if (message.startsWith(QLatin1String("Missing value"))) {
            // An export that cannot start is a failed export: a batch tells it by status 1.
            const QString option = quotedIn(message);
            return fail(t.missingValue, option, option.endsWith(QLatin1String("export")) ? 1 : 2);
        }
        if (message.startsWith(QLatin1String("Unexpected value")))
            return fail(t.extraValue, quotedIn(message));
        return {Action::Fail, 2, QStringLiteral("trelvane: %1\n").arg(message), false,
                std::nullopt, {}, {}, {}};
    }
    if (parser.isSet(helpOption)) return {Action::Help, 0, text(t.help), false, std::nullopt, {}, {}, {}};
    if (parser.isSet(versionOption))
        return {Action::Version, 0, text(t.version).arg(QStringLiteral(TRELVANE_VERSION)), false,
                std::nullopt, {}, {}, {}};
    if (parser.isSet(exportOption)) {
        // The file to write and at most one lesson; the kind is known before anything is drawn.
        Result r;
        r.action = Action::Export;
        r.exportFile = parser.value(exportOption);
        if (!exporting::kindOfFile(r.exportFile)) return fail(t.exportKind, r.exportFile, 1);
        const QStringList rest = parser.positionalArguments();
        if (rest.size() > 1) return fail(t.exportExtra, rest[1], 1);
        if (!rest.isEmpty()) r.lesson = rest.constFirst();
        return r;
    }
    // One lesson to open at most.
    const QStringList rest = parser.positionalArguments();
    if (rest.size() > 1) return fail(t.argument, rest[1]);

    Result r;
    if (!rest.isEmpty()) r.lesson = rest.constFirst();
    // The toolkit takes the plugin's name from the next word only, never after an '='.
    if (args.contains(QLatin1String("-platform")) || args.contains(QLatin1String("--platform")))
        r.platform = parser.value(QStringLiteral("platform"));
    if (parser.isSet(scaleOption)) {
        r.scaleGiven = true;
        const QString value = parser.value(scaleOption);
        if (!scale::parseScale(value, r.scale)) return fail(t.badScale, value);
    }

    r.measure = parser.isSet(measureOption);
    return r;
}

}  // namespace cmdline
