// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure/keyboard.h"

#include <Qt>

#include "figure/grab.h"

namespace figure {

KeyAction keyAction(int key, bool shift, bool otherModifiers)
{
    if (otherModifiers) return KeyAction::None;
    switch (key) {
    case Qt::Key_P: return shift ? KeyAction::None : KeyAction::ChooseP;
    case Qt::Key_Q: return shift ? KeyAction::None : KeyAction::ChooseQ;
    case Qt::Key_L: return shift ? KeyAction::ToggleEllExt : KeyAction::ChooseEllTop;
    case Qt::Key_M: return shift ? KeyAction::ToggleMExt : KeyAction::ChooseMTop;
    case Qt::Key_C: return shift ? KeyAction::None : KeyAction::ChooseCopy;
    case Qt::Key_Left: return KeyAction::Left;
    case Qt::Key_Right: return KeyAction::Right;
    case Qt::Key_Up: return KeyAction::Up;
    case Qt::Key_Down: return KeyAction::Down;
    case Qt::Key_Escape: return KeyAction::Release;
    default: return KeyAction::None;
    }
}

void chooseByKey(const View& f, Keyboard& k, DragTarget target)
{
    releaseByKey(f, k);
    if (target == DragTarget::Nothing) return;
    grabTarget(f, target);
    k.chosen = target;
    // Held only while a key moves it: the pointer's moves must not drag it meanwhile.
    f.st.dragTarget = DragTarget::Nothing;
}

void moveByKey(const View& f, const Keyboard& k, double dx, double dy)
{
    if (k.chosen == DragTarget::Nothing) return;
    // As a pointer move from the recorded position by (dx, dy): the move measures from there.
    // The record is not written: the pointer itself has not moved.
    const double x = f.pointer.lastX + dx;
    const double y = double(f.pointer.lastY) + dy;
    f.st.dragTarget = k.chosen;
    figureMove(f, float(x), float(y));
    f.st.dragTarget = DragTarget::Nothing;
}

void releaseByKey(const View& f, Keyboard& k)
{
    if (k.chosen == DragTarget::Nothing) return;
    k.chosen = DragTarget::Nothing;
    figureRelease(f);
}

}  // namespace figure
