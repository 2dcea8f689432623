// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a page with a typed name is called outside the program: its file and its title.
#include <QString>

namespace printing {

// The name as the label and the page show it: every control character left out but the line
// breaks (CR, LF), which would otherwise show as boxes.
QString shownName(const QString& name);
// The file name the save dialog suggests for a page with this name, safe for the file system.
QString fileNameFor(const QString& name);
// The job's name and the PDF's title for a page with this name.
QString titleFor(const QString& name);

}  // namespace printing
