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
    if (keyboard.chosen != figure::DragTarget::Nothing) {
        figure::releaseByKey(figureView(), keyboard);
        announceChoice();
        endStep();
    }
    // A left press begins a step in every mode: a drag, a stroke, a line. It ends at the
    // release, unless it changed nothing.
    if (button == rt::LeftButton) {
        beginStep();
        if (figureMode(s)) {
            // The first move measures from the last move before the press, so nothing jumps.
            figure::figurePress(figureView(), x, y);
            return;
        }
        if (s.memoOn == 1) {
            if (gamen->eraserPointer()) beginEraserEnd(x, y);
            tools::penPress(toolView(), x, y);
        }
        if (s.lineModeOn == 1) tools::linePress(toolView(), x, y);
    }
    // What a press under way did so far is a step; the initial screen is one of its own.
    if (button == rt::RightButton) {
        endEraserEnd();
        step([this] { ShowInitialScreen(*this); });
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
        beginEraserEnd(x, y);
    else if (eraserEnd_ && s.penDown == 0)
        endEraserEnd();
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
    endEraserEnd();
    endStep();
}

void Form1::beginEraserEnd(float x, float y)
{
    // The eraser of the chosen pen's row, thin or thick, whichever pen it is; the pen comes
    // back at the release.
    const QRadioButton* pen = options->selected();
    const bool thick = pen && std::find(Option1.begin() + 4, Option1.end(), pen) != Option1.end();
    const int width = thick ? 25 : 15;
    if (!eraserEnd_)
        eraserEnd_ =
            PenSettings{st.penColor, gamen->drawWidth(), Shape1->visible(), Shape1->width(), width};
    st.penColor = rt::pal::White;
    gamen->setDrawWidth(width);
    Shape1->setVisible(true);
    Shape1->setWidth(width);
    tools::centreCircle(toolView(), x, y);
}

void Form1::endEraserEnd()
{
    if (!eraserEnd_) return;
    const PenSettings p = *eraserEnd_;
    eraserEnd_.reset();
    st.penColor = p.penColor;
    // A width or a circle that a mode change or the initial screen has set meanwhile stays.
    if (gamen->drawWidth() == p.eraserWidth) gamen->setDrawWidth(p.drawWidth);
    Shape1->setWidth(p.circleWidth);
    Shape1->setVisible(p.circleShown && st.memoOn == 1);
}

WindowSnapshot Form1::current() const
{
    WindowSnapshot s = captureWindow(*this);
    if (eraserEnd_) {
        s.tools.penColor = eraserEnd_->penColor;
        s.drawWidth = eraserEnd_->drawWidth;
        s.circleShown = eraserEnd_->circleShown;
        s.circleWidth = eraserEnd_->circleWidth;
    }
    return s;
}
