// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/canvas.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/palette.h"
#include "tools/tools.h"

namespace tools {

void colourOption(const View& f, int index)
{
    static constexpr rt::pal::Index kColours[4] = {rt::pal::Red, rt::pal::Green, rt::pal::Blue,
                                                   rt::pal::Black};
    f.Shape1->setVisible(false);
    f.st.lineColor = kColours[index];
}

void slotBox(const View& f, int index)
{
    if (rt::checkValue(f.Check1[size_t(index)]) == 0) {
        f.Line4[index]->park();
    }
}

namespace {
// The slot the current line goes into. Straight-line mode is only ever on with a slot chosen.
rt::LineItem* currentLine(const View& f)
{
    Q_ASSERT(f.st.lineSlot >= 1 && f.st.lineSlot <= 5);
    return f.Line4[f.st.lineSlot - 1];
}
}  // namespace

void linePress(const View& f, float x, float y)
{
    f.st.lineDrawing = 1;
    rt::LineItem* l = currentLine(f);
    l->setColorIndex(f.st.lineColor);
    l->setEnds(x, y, x, y);  // a point at the press, out of its parked place
}

// Rubber band: the first end stays at the press point.
void lineMove(const View& f, float x, float y)
{
    rt::LineItem* l = currentLine(f);
    l->setX2(x);
    l->setY2(y);
}

void lineRelease(const View& f, float x, float y)
{
    State& s = f.st;
    const int i = s.lineSlot - 1;
    rt::LineItem* l = currentLine(f);
    l->setX2(x);
    l->setY2(y);
    // The slot is used now; its handler leaves a ticked box be.
    rt::setCheckValue(f.Check1[size_t(i)], 1);
    s.lineDrawing = 0;
    s.lineSlot = 0;  // a step of the release as designed; the search overwrites it
    s.lineSlot = freeSlotSearch(f);
    if (s.lineSlot == 0) lineToggle(f);  // no slot left: the tool switches itself off
}

}  // namespace tools
