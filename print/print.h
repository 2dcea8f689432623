// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QRect>
#include <memory>

#include "runtime/ui/canvas.h"
#include "runtime/ui/dialogs.h"
#include "runtime/page/printer.h"
#include "print/names.h"
#include "print/session.h"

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
    Session& session;  // the window's printing: its print, its jobs and its bounds
};

// Command6 Click: asks for the name, writes it on the canvas and prints the window. The print
// goes on after this returns, driven by the event loop, until the page is taken or the user is
// told why not. While one is under way a click starts no other.
void printWithName(const View& f);

// Whether a print of the window is under way: between its name and its outcome.
bool inFlight(const Session& s);
// How many jobs of the window's prints are still followed to their end.
int jobsFollowed(const Session& s);

}  // namespace printing
