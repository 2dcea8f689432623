// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"

#include <algorithm>

#include "app/accessibility.h"
#include "runtime/ui/palette.h"
#include "figure/figure.h"
#include "tools/tools.h"

// The canvas's three pointer events, routed by the mode the tools are in: the one place that
// knows both the figure and the tools, and the only writer of the last pointer position.

namespace {
bool figureMode(const WindowState& s) { return s.memoOn == 0 && s.lineModeOn == 0; }

void record(rt::PointerRecord& p, float x, float y)
{
    p.lastX = x;
    p.lastY = y;
}
}  // namespace

void Form1::gamen_MouseDown(int button, int /*shift*/, float x, float y)
{
    WindowState& s = st;
    // A line chosen by key is let go first, as a step of its own.
    if (letGoByKey()) steps.commit();
    // A left press begins a step in every mode: a drag, a stroke, a line. It ends at the
    // release, unless it changed nothing.
    if (button == rt::LeftButton) {
        steps.begin();
        if (figureMode(s)) {
            // The first move measures from the last move before the press, so nothing jumps.
            figure::figurePress(figureView(), x, y);
            return;
        }
        if (s.memoOn == 1) {
            if (gamen->eraserPointer()) beginEraserEnd(st, toolView(), x, y);
            tools::penPress(toolView(), x, y);
        }
        if (s.lineModeOn == 1) tools::linePress(toolView(), x, y);
    }
    // What a press under way did so far is a step; the initial screen is one of its own.
    if (button == rt::RightButton) {
        endEraserEnd(st, toolView());
        steps.run([this] { showInitialScreen(); });
    }
    record(s, x, y);
}

void Form1::gamen_MouseMove(int /*button*/, int /*shift*/, float x, float y)
{
    WindowState& s = st;
    const tools::View t = toolView();
    // The eraser end above the canvas in memo mode shows its circle, as the eraser option does;
    // the pen end, the mouse or another mode brings the pen back.
    if (s.memoOn == 1 && gamen->eraserPointer())
        beginEraserEnd(s, t, x, y);
    else if (s.eraserEnd && s.penDown == 0)
        endEraserEnd(s, t);
    tools::centreCircle(t, x, y);
    if (figureMode(s)) {
        figure::figureMove(figureView(), x, y);
    } else {
        if (s.memoOn == 1 && s.penDown == 1) tools::penMove(t, x, y);
        if (s.lineModeOn == 1 && s.lineDrawing == 1) tools::lineMove(t, x, y);
    }
    record(s, x, y);
}

void Form1::gamen_MouseUp(int /*button*/, int /*shift*/, float x, float y)
{
    WindowState& s = st;
    if (figureMode(s)) {
        const figure::DragTarget held = s.dragTarget;
        figure::figureRelease(figureView());
        tellMoved(*this, held);  // nothing when nothing was held
    } else {
        if (s.memoOn == 1 && s.penDown == 1) tools::penRelease(toolView());
        if (s.lineModeOn == 1 && s.lineDrawing == 1) tools::lineRelease(toolView(), x, y);
    }
    endEraserEnd(s, toolView());
    steps.commit();
}
