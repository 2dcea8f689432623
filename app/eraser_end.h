// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tablet's eraser end erases in the pen's place for a while: the pen's settings meanwhile,
// kept in the window state, and the two changes that begin and end that while.
#include "runtime/ui/items.h"
#include "tools/tools.h"

// The pen's settings while a tablet's eraser end erases in their place.
struct EraserEnd {
    int penColor;
    int drawWidth;
    bool circleShown;
    float circleWidth;
    int eraserWidth;  // what the eraser end draws with meanwhile
};

struct WindowSnapshot;
struct WindowState;

// The eraser of the chosen pen's row takes the pen's place (at the first call; later ones
// only move the circle).
void beginEraserEnd(WindowState& st, const tools::View& t, float x, float y);
// The pen comes back; nothing when the eraser end is not in the pen's place.
void endEraserEnd(WindowState& st, const tools::View& t);
// The snapshot with the pen's own settings where the eraser end has put its own.
void withPenSettings(const WindowState& st, WindowSnapshot& s);
