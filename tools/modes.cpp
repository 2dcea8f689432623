// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "runtime/ui/canvas.h"
#include "runtime/ui/controls.h"
#include "tools/tools.h"

namespace tools {

namespace {
template <class Options>
void enableAll(const Options& options, bool on)
{
    for (QRadioButton* o : options) o->setEnabled(on);
}
}  // namespace

int freeSlotSearch(const View& f)
{
    // Only the boxes count: a box ticked by hand reserves its slot although no line stands there.
    for (size_t i = 0; i < 5; ++i)
        if (rt::checkValue(f.Check1[i]) == 0) return int(i) + 1;
    return 0;
}

// The steps run in this order on purpose: selecting the pen runs its handler at once, and which
// option ends up selected, what is enabled and which caption is bold all follow from the order.
// A mode's flag is its button's check, so setting the flag is the step that checks the button
// and makes its caption bold or plain.
void memoToggle(const View& f)
{
    // A drag, stroke or line under a held button ends first, in the mode it began in, as its
    // release would end it: the keyboard can reach this button while the canvas has the pointer.
    f.gamen->endGesture();
    State& s = f.st;
    if (s.memoOn == 0) {
        enableAll(f.Option1, true);
        enableAll(f.Option2, false);
        f.options->select(f.Option1[0]);  // every memo session starts with the thin red pen
        s.memoOn = 1;                     // 「メモ」 bold
        s.lineModeOn = 0;                 // 「直線」 plain
    } else {
        enableAll(f.Option1, false);
        s.memoOn = 0;  // 「メモ」 plain
        f.Shape1->setVisible(false);
        s.lineModeOn = 0;  // already 0 in memo mode
    }
}

void lineToggle(const View& f)
{
    f.gamen->endGesture();  // as in memoToggle
    State& s = f.st;
    if (s.lineModeOn == 0) {
        s.lineSlot = 0;  // a step of the toggle as designed; the search overwrites it
        s.lineSlot = freeSlotSearch(f);
        if (s.lineSlot == 0) return;  // every slot used: the mode that was on stays on
        enableAll(f.Option2, true);
        enableAll(f.Option1, false);
        f.options->select(f.Option2[3]);  // every line session starts with black
        s.lineModeOn = 1;                 // 「直線」 bold
        s.memoOn = 0;                     // 「メモ」 plain
        f.Shape1->setVisible(false);
    } else {
        enableAll(f.Option2, false);
        s.lineModeOn = 0;  // 「直線」 plain
    }
}

void resetForInitialScreen(const View& f)
{
    State& s = f.st;
    f.gamen->raster().setDrawWidth(3);
    f.gamen->raster().clear();
    f.Shape1->setVisible(false);
    // Every caption plain, the grid's first, then the grid's lines hidden as its button hides
    // them; each caption is its flag, so the three flags are 0 from here on.
    s.gridOn = 0;
    s.memoOn = 0;
    s.lineModeOn = 0;
    hideGrid(f);
    enableAll(f.Option1, false);
    enableAll(f.Option2, false);
    for (QCheckBox* c : f.Check1) rt::setCheckValue(c, 0);  // a box that changes parks its line
    s.lineSlot = 0;
    // No pen or rubber band may go on following a pointer whose button was let go elsewhere.
    s.penDown = 0;
    s.lineDrawing = 0;
    for (rt::LineItem* l : f.Line4) l->park();
}

}  // namespace tools
