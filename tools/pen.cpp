// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/canvas.h"
#include "runtime/ui/palette.h"
#include "tools/tools.h"

namespace tools {

namespace {
struct Pen {
    rt::pal::Index color;
    int width;
    bool eraser;
};
// Option1(0) ... Option1(7): the thin row, then the thick row.
constexpr Pen kPens[8] = {
    {rt::pal::Red, 3, false},   {rt::pal::Green, 3, false}, {rt::pal::Blue, 3, false},
    {rt::pal::White, 15, true}, {rt::pal::Red, 6, false},   {rt::pal::Green, 6, false},
    {rt::pal::Blue, 6, false},  {rt::pal::White, 25, true},
};
}  // namespace

void penOption(const View& f, int index)
{
    const Pen& pen = kPens[index];
    f.Shape1->setVisible(false);
    f.st.penColor = pen.color;
    f.gamen->raster().setDrawWidth(pen.width);
    if (pen.eraser) {
        f.Shape1->setVisible(true);
        f.Shape1->setWidth(pen.width);
    }
}

// A press only starts the stroke; the dispatch records the press point, where the first
// segment begins. So a click leaves no mark.
void penPress(const View& f, float, float) { f.st.penDown = 1; }

// One segment from the recorded position to the pointer, both ends absolute: each segment starts
// where the last one ended, and the round caps close every joint.
void penMove(const View& f, float x, float y)
{
    f.gamen->raster().paintSegment(static_cast<float>(f.pointer.lastX), f.pointer.lastY, x, y,
                                   rt::paletteColor(f.st.penColor));
}

void penRelease(const View& f)
{
    if (f.st.penDown == 1) f.st.penDown = 0;
}

// Runs on every move in every mode, so the circle is already in place when an eraser is chosen.
void centreCircle(const View& f, float x, float y)
{
    rt::CircleShape* c = f.Shape1;
    const double h = c->height();
    c->setTop(y - h / 2);
    const double w = c->width();
    c->setLeft(x - w / 2);
}

}  // namespace tools
