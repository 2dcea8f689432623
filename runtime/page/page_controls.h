// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's controls drawn for a page: as the window's style shows them, but in plain opaque
// colours, lines and text, with no picture of pixels, no transparency and no shading, so that a
// filter on the way to the printer keeps them as they are. A made-up bold goes to the page as
// the thickened outlines the screen shows.
#include "runtime/page/bold_outline.h"

class QPainter;
class QWidget;

namespace rt {

// Draws the control (a push button, option button, check box or plain-text label) in its own
// pixels; false for any other widget, which is left undrawn.
bool drawControlForPage(QPainter& p, const QWidget& w);

}  // namespace rt
