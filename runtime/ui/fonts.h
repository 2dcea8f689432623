// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>

namespace rt {

// What a font is for: fixed captions of the window's own, or text that may hold any letters.
enum class Text { Fixed, Any };

// Faces asked for by the window design, with fallbacks found on a Debian desktop. Sizes are
// in pixels (the given point sizes at 96 DPI), so the layout keeps its size on any screen.
QFont gothicFont(int pixelSize, bool bold, Text text = Text::Fixed);  // heading, name label
QFont minchoFont(int pixelSize, bool bold);                           // point labels
// The window's captions: the platform font's size in the gothic face, which holds their
// Latin and their Japanese letters alike.
QFont captionFont(const QFont& platform);

}  // namespace rt
