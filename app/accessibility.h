// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;

// Gives every control of the window and its canvas a name that says what it is, for screen
// readers and other assistive technology, and lets 「メモ」「直線」「方眼」 tell whether their tool
// is on: their state is read from the tool's toggle, the same value that makes the caption bold.
void nameControls(Form1& f);
