// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>

#include "app/eraser_end.h"
#include "figure/figure.h"
#include "figure/keyboard.h"
#include "runtime/ui/pointer.h"
#include "tools/tools.h"

// The window's variables, for the life of the program: the figure's and the tools' fields and
// the last pointer position in one record, which the window owns and whose parts it hands to
// their handlers. Only the dispatch of the canvas's events writes the pointer position; the
// figure and the tools get it to read. Beside them, what is held for a while and is no part of
// a step's state: the line the keyboard has chosen, and the pen's settings while a tablet's
// eraser end erases in their place.
struct WindowState : figure::State, tools::State, rt::PointerRecord {
    figure::Keyboard keyboard;
    std::optional<EraserEnd> eraserEnd;
    // The measurement display is shown. A view, not a change to the figure: no undo step.
    bool measureShown = false;
};
