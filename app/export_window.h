// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Export from the window: the drawing area to the file the user chose, written off the window's
// thread; a failure told once.
#include <QString>

class Form1;

namespace exporting {

// The title of the warning a failed export gives.
inline const QString kWarningTitle = QStringLiteral("書き出し");

// Draws the canvas now and writes `path` on a worker. A failure is told in one warning that
// names the file and the reason; a success says nothing.
void exportFromWindow(Form1& window, const QString& path);

}  // namespace exporting
