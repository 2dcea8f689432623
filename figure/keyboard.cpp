// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure/keyboard.h"

#include <Qt>

#include "figure/grab.h"

namespace figure {

// Turns key presses into the steps of a pointer drag on the figure. keyAction only maps a key to a
// KeyAction and touches no state; the other three act through grabTarget, dragMove and
// figureRelease. Keyboard::chosen links them: chooseByKey sets it, moveByKey needs it and
// releaseByKey clears it.
KeyAction keyAction(int key, bool shift, bool otherModifiers)
{
    using Kind = KeyAction::Kind;
    if (otherModifiers) return {};
    const int d = shift ? 10 : 1;
    // Shift with P, Q or C gives the empty action; L and M test Shift themselves, before they get
    // here.
    auto choose = [shift](DragTarget t) { return shift ? KeyAction{} : KeyAction{Kind::Choose, t}; };
    auto continuation = [](Picture p) { return KeyAction{Kind::Continuation, {}, 0, 0, p}; };
    auto move = [](int dx, int dy) { return KeyAction{Kind::Move, {}, dx, dy}; };
    switch (key) {
    case Qt::Key_P: return choose(DragTarget::P);
    case Qt::Key_Q: return choose(DragTarget::Q);
    case Qt::Key_L: return shift ? continuation(Picture::Ell) : choose(DragTarget::EllTop);
    case Qt::Key_M: return shift ? continuation(Picture::M) : choose(DragTarget::MTop);
    case Qt::Key_C: return choose(DragTarget::Copy);
    case Qt::Key_Left: return move(-d, 0);
    case Qt::Key_Right: return move(d, 0);
    case Qt::Key_Up: return move(0, -d);
    case Qt::Key_Down: return move(0, d);
    case Qt::Key_Escape: return {Kind::Release};
    default: return {};
    }
}

void chooseByKey(const View& f, Keyboard& k, DragTarget target)
{
    // Must come before the grab: figureRelease paints all seven lines black and would wipe out the
    // new target's red. Choosing Nothing therefore just lets go.
    releaseByKey(f, k);
    if (target == DragTarget::Nothing) return;
    grabTarget(f, target);
    k.chosen = target;
}

void moveByKey(const View& f, const Keyboard& k, double dx, double dy)
{
    if (k.chosen == DragTarget::Nothing) return;
    // As a pointer move from the recorded position by (dx, dy): the move measures from there.
    // The record is not written: the pointer itself has not moved.
    const double x = f.pointer.lastX + dx;
    const double y = double(f.pointer.lastY) + dy;
    dragMove(f, k.chosen, float(x), float(y));
}

void releaseByKey(const View& f, Keyboard& k)
{
    if (k.chosen == DragTarget::Nothing) return;
    k.chosen = DragTarget::Nothing;
    figureRelease(f);
}

}  // namespace figure
