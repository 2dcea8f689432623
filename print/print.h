// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QRect>
#include <memory>

#include "runtime/ui/canvas.h"
#include "runtime/ui/dialogs.h"
#include "runtime/page/printer.h"

class QWidget;

namespace printing {

// What printing uses of the window, which owns all of it. The services are reached through
// the window's own holders, so one a test puts in later is the one used.
struct View {
    QWidget& window;  // what is printed, and the dialogs' parent
    QRect area;       // the part of the window that goes on the page, in its own pixels
    std::unique_ptr<rt::InputDialog>& inputDialog;
    std::unique_ptr<rt::Printer>& printer;
    std::unique_ptr<rt::MessageBox>& messageBox;
    std::unique_ptr<rt::SaveDialog>& saveDialog;
    rt::LabelItem* Label5;  // the name label
    rt::Canvas* gamen;
};

// How long a print and the following of its job wait, in milliseconds.
struct Bounds {
    int findMs = 3000;       // finding out where the page goes, every question together
    int submitMs = 5000;     // handing the page over to the printing system
    int pollMs = 1000;       // between two questions about a job
    int askJobMs = 3000;     // for one question about a job
    int waitToldMs = 30000;  // a job that waits this long for its printer is told, once
};
// The bounds every print uses; tests make them shorter.
Bounds& bounds();

// Command6 Click: asks for the name, writes it on the canvas and prints the window. The print
// goes on after this returns, driven by the event loop, until the page is taken or the user is
// told why not. While one is under way a click starts no other.
void printWithName(const View& f);

// Whether a print of the window is under way: between its name and its outcome.
bool inFlight(const QWidget& window);
// How many jobs of the window's prints are still followed to their end.
int jobsFollowed(const QWidget& window);

// The file name the save dialog suggests for a page with this name, safe for the file system.
QString fileNameFor(const QString& name);
// The job's name and the PDF's title for a page with this name.
QString titleFor(const QString& name);

}  // namespace printing
