// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figure by keyboard: a key chooses what a press would grab, the arrows move it as a drag
// by the same displacement would, Escape lets go. Everything runs through the drag's own
// press, move and release, so the rules, the order of the steps and the colours are the same.
#include "figure/figure.h"

namespace figure {

// What the keyboard holds, a part of the window state. The pointer's drag never holds it
// (dragTarget stays 0), so the pointer moving over the canvas never drags the chosen line.
struct Keyboard {
    DragTarget chosen = DragTarget::Nothing;
};

// What a key does on the figure, with what it does it to: the target chosen, the move's
// displacement, or the picture whose continuation shows or hides.
struct KeyAction {
    enum class Kind { None, Choose, Move, Release, Continuation };
    Kind kind = Kind::None;
    DragTarget target = DragTarget::Nothing;  // Choose
    int dx = 0, dy = 0;                       // Move
    Picture picture = Picture::Ell;           // Continuation
};
// key is a Qt::Key; shift whether Shift is held (an arrow then moves by ten). Other modifiers
// make no figure key.
KeyAction keyAction(int key, bool shift, bool otherModifiers);

// Chooses a target: whatever was chosen is released first, then the target is grabbed as the
// press on its region grabs it (red, and what that row recomputes).
void chooseByKey(const View& f, Keyboard& k, DragTarget target);
// Moves the chosen target by (dx, dy) as one pointer move by that displacement moves it; does
// nothing while nothing is chosen.
void moveByKey(const View& f, const Keyboard& k, double dx, double dy);
// Lets go as a release does (the seven lines black); nothing when nothing is chosen.
void releaseByKey(const View& f, Keyboard& k);

}  // namespace figure
