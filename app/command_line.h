// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line: --scale, --measure, --help, --version, --export and the options
// every Qt program takes. Read before any application object exists, since the scale must be set
// before one
// is made.
#include <QString>
#include <QStringList>
#include <optional>

namespace cmdline {

enum class Action {
    Run,      // start the window
    Help,     // print `text` on standard output and exit with `status` 0
    Version,  // likewise
    Fail,     // print `text` on standard error and exit with `status` (2, or 1 for --export)
    Export,   // draw `exportFile` (and `lesson`, when given) with no window, and exit
};

struct Result {
    Action action = Action::Run;
    int status = 0;
    QString text;
    bool scaleGiven = false;      // --scale was on the command line
    std::optional<double> scale;  // its value; empty for "fit"
    // The platform plugin asked for by -platform NAME (or --platform NAME, the forms the
    // toolkit reads); empty when none was.
    QString platform;
    // --export: the file to write, its kind from its name.
    QString exportFile;
    // The lesson to open in the window, or to draw for --export, if one is given.
    std::optional<QString> lesson;
    bool measure = false;  // --measure: the measurement display is shown from the start
};

// Whether the user reads messages in Japanese: the locale of messages (LC_ALL, LC_MESSAGES,
// LANG, in that order, and GNU's LANGUAGE list unless the locale is C) is Japanese.
bool japaneseMessages();

// Reads `args` (the program's name first). `japanese` picks the language of the texts.
Result parse(const QStringList& args, bool japanese);

}  // namespace cmdline
