// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "figure/figure.h"

class Form1;

// Gives every control of the window and its canvas a name that says what it is, for screen
// readers and other assistive technology; 「メモ」「直線」「方眼」 are toggle buttons whose checked
// state is their tool's on/off.
void nameControls(Form1& f);

// What assistive technology is told, as a change of the canvas's description (an accessible
// DescriptionChanged event, which AT-SPI passes on as a change of accessible-description):
// after a move of `moved` by key or at the release of a drag, what moved and the two ratios;
// the continuation of ell (or of m) shown or hidden; the measurement display shown or hidden.
void tellMoved(Form1& f, figure::DragTarget moved);
void tellContinuation(Form1& f, bool ell);
void tellMeasure(Form1& f);
