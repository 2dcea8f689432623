#include "app/form1.h"
#include "figure/figure.h"
#include "tools/tools.h"

// The canvas's three pointer events, routed by the mode the tools are in.
namespace figure {

namespace {
bool figureMode(const WindowState& s) { return s.memoOn == 0 && s.lineModeOn == 0; }
}  // namespace

void onMouseDown(Form1& f, int button, int /*shift*/, float x, float y)
{
    WindowState& s = f.st;
    if (button == rt::LeftButton) {
        if (figureMode(s)) {
            // The first move measures from the last move before the press, so nothing jumps.
            figurePress(f, x, y);
            return;
        }
        if (s.memoOn == 1) tools::penPress(f, x, y);
        if (s.lineModeOn == 1) tools::linePress(f, x, y);
    }
    if (button == rt::RightButton) ShowInitialScreen(f);
    s.lastX = x;
    s.lastY = y;
}

void onMouseMove(Form1& f, int /*button*/, int /*shift*/, float x, float y)
{
    WindowState& s = f.st;
    tools::centreCircle(f, x, y);
    if (figureMode(s)) {
        figureMove(f, x, y);
    } else {
        if (s.memoOn == 1 && s.penDown == 1) tools::penMove(f, x, y);
        if (s.lineModeOn == 1 && s.lineDrawing == 1) tools::lineMove(f, x, y);
    }
    s.lastX = x;
    s.lastY = y;
}

void onMouseUp(Form1& f, int /*button*/, int /*shift*/, float x, float y)
{
    WindowState& s = f.st;
    if (figureMode(s)) {
        figureRelease(f);
        return;
    }
    if (s.memoOn == 1 && s.penDown == 1) tools::penRelease(f);
    if (s.lineModeOn == 1 && s.lineDrawing == 1) tools::lineRelease(f, x, y);
}

}  // namespace figure
