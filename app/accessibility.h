// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;

// Gives every control of the window and its canvas a name that says what it is, for screen
// readers and other assistive technology, and lets 「メモ」「直線」「方眼」 tell whether their tool
// is on. The bold caption is what shows a sighted user that a tool is on, so the state follows
// that caption whenever it changes.
void nameControls(Form1& f);
