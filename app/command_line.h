// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line: --scale, --measure, --help, --version and the options every Qt program
// takes. Read before any application object exists, since the scale must be set before one
// is made.
#include <QString>
#include <QStringList>
#include <optional>

namespace cmdline {

enum class Action {
    Run,      // start the window
    Help,     // print `text` on standard output and exit with `status` 0
    Version,  // likewise
    Fail,     // print `text` on standard error and exit with `status` 2
};

struct Result {
    Action action = Action::Run;
    int status = 0;
    QString text;
    bool scaleGiven = false;      // --scale was on the command line
    std::optional<double> scale;  // its value; empty for "fit"

    bool measure = false;  // --measure: the measurement display is shown from the start
};

// Whether the user reads messages in Japanese: the locale of messages (LC_ALL, LC_MESSAGES,
// LANG, in that order, and GNU's LANGUAGE list unless the locale is C) is Japanese.
bool japaneseMessages();

// Reads `args` (the program's name first). `japanese` picks the language of the texts.
Result parse(const QStringList& args, bool japanese);

}  // namespace cmdline
