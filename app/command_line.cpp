// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <cstdlib>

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
};

constexpr Texts kEnglish{
    u"Usage: trelvane [--scale=fit|FACTOR]\n"
    u"Geometry demonstration of parallel lines and proportional segments.\n"
    u"\n"
    u"  --scale=fit      draw the whole window as large as fits the screen\n"
    u"  --scale=FACTOR   draw it FACTOR times larger (1 to 4, for example 1.5),\n"
    u"                   lowered in steps of 0.25 until it fits the screen\n"
    u"  --measure        show the lengths AB, BC, A'B', B'C' and their ratios from the\n"
    u"                   start (Ctrl+M shows or hides them)\n"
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
    u"trelvane: unexpected argument '%1' (the program opens no files)\n",
};

constexpr Texts kJapanese{
    u"使い方: trelvane [--scale=fit|倍率]\n"
    u"平行線と線分の比を、図形を動かして確かめる教材です。\n"
    u"\n"
    u"  --scale=fit      ウィンドウ全体を、画面に収まるいちばん大きな倍率で表示する\n"
    u"  --scale=倍率     ウィンドウ全体を指定の倍率（1 から 4、例えば 1.5）で表示する。\n"
    u"                   画面に収まらないときは 0.25 ずつ下げる\n"
    u"  --measure        線分 AB、BC、A'B'、B'C' の長さと比を初めから表示する\n"
    u"                   （Ctrl+M で表示と非表示を切り替える）\n"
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
    u"trelvane: 引数「%1」は使えません（このプログラムはファイルを開きません）\n",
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

Result fail(const char16_t* pattern, const QString& what)
{
    return {Action::Fail, 2, text(pattern).arg(what), false, std::nullopt};
}

}  // namespace

bool japaneseMessages()
{
    QByteArray locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qgetenv(name);
        if (!locale.isEmpty()) break;
    }
    if (locale.isEmpty() || locale == "C" || locale.startsWith("C.") || locale == "POSIX")
        return false;
    // GNU's list of languages, first choice first, rules over the locale's own.
    const QByteArray languages = qgetenv("LANGUAGE");
    const QByteArray first = languages.isEmpty() ? locale : languages.split(':').constFirst();
    return first == "ja" || first.startsWith("ja_") || first.startsWith("ja.");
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
        if (message.startsWith(QLatin1String("Missing value")))
            return fail(t.missingValue, quotedIn(message));
        if (message.startsWith(QLatin1String("Unexpected value")))
            return fail(t.extraValue, quotedIn(message));
        return {Action::Fail, 2, QStringLiteral("trelvane: %1\n").arg(message), false,
                std::nullopt};
    }
    if (parser.isSet(helpOption)) return {Action::Help, 0, text(t.help), false, std::nullopt};
    if (parser.isSet(versionOption))
        return {Action::Version, 0, text(t.version).arg(QStringLiteral(TRELVANE_VERSION)), false,
                std::nullopt};
    if (!parser.positionalArguments().isEmpty())
        return fail(t.argument, parser.positionalArguments().constFirst());

    Result r;
    if (parser.isSet(scaleOption)) {
        r.scaleGiven = true;
        const QString value = parser.value(scaleOption);
        if (!scale::parseScale(value, r.scale)) return fail(t.badScale, value);
    }

    r.measure = parser.isSet(measureOption);
    return r;
}

}  // namespace cmdline
