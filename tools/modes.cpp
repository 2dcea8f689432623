// SPDX-License-Identifier: GPL-3.0-or-later
#include <QPushButton>
#include <QRadioButton>

#include "runtime/canvas.h"
#include "runtime/controls.h"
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
    for (int i = 0; i < 5; ++i)
        if (rt::checkValue(f.Check1[i]) == 0) return i + 1;
    return 0;
}

// The steps run in this order on purpose: selecting the pen runs its handler at once, and which
// option ends up selected, what is enabled and which caption is bold all follow from the order.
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
        s.memoOn = 1;
        rt::setBold(f.Command3, true);
        rt::setBold(f.Command5, false);
    } else {
        enableAll(f.Option1, false);
        s.memoOn = 0;
        rt::setBold(f.Command3, false);
        f.Shape1->setVisible(false);
    }
    s.lineModeOn = 0;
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
        s.lineModeOn = 1;
        rt::setBold(f.Command5, true);
        rt::setBold(f.Command3, false);
        f.Shape1->setVisible(false);
        s.memoOn = 0;
    } else {
        enableAll(f.Option2, false);
        s.lineModeOn = 0;
        rt::setBold(f.Command5, false);
    }
}

}  // namespace tools
