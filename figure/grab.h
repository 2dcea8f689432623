// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a figure press does for one of its rows, for the press and for the keyboard's choice.
#include "figure/figure.h"

namespace figure {

// Takes hold of the target as a press on its region does: paints its lines red, recomputes
// what the row recomputes. What holds it (the press's drag, the keyboard) is the caller's.
void grabTarget(const View& f, DragTarget target);

}  // namespace figure
