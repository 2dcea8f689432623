// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QRect>
#include <memory>

#include "runtime/canvas.h"
#include "runtime/dialogs.h"
#include "runtime/printer.h"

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

// Command6 Click: asks for the name, writes it on the canvas and prints the window.
void printWithName(const View& f);

}  // namespace printing
