// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/export_window.h"

#include <QPointer>

#include "app/export.h"
#include "app/form1.h"

namespace exporting {

// Starts the export with a callback that shows a warning for a non-empty error, and does nothing
// once the window is gone.
void exportFromWindow(Form1& window, const QString& path)
{
    QPointer<Form1> w(&window);
    exportFileAsync(&window, *window.gamen, path, [w](const QString& error) {
        if (w && !error.isEmpty()) w->messageBox->warn(w, kWarningTitle, error);
    });
}

}  // namespace exporting
