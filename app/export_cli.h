// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Export from the command line: the lesson (or the initial screen) drawn into a file with no
// window shown, and one line on standard error when that fails.
#include <QString>
#include <optional>

class Form1;

namespace exporting {

// Puts the lesson in the file on the window, as opening it there would; false with the reason,
// in the terminal's language, when it cannot. The one place where the lesson reader comes in.
bool openLesson(Form1& window, const QString& path, bool japanese, QString& why);

// The line a failed write of `path` gives on the terminal, from the writer's Japanese message.
QString writeFailureLine(const QString& path, const QString& error, bool japanese);

// Opens the lesson, if one is given, and writes the drawing area to `out`. Returns the
// program's exit status: 0, or 1 after one line on standard error.
int runExport(Form1& window, const QString& out, const std::optional<QString>& lesson,
              bool japanese);

}  // namespace exporting
