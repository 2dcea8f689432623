#pragma once
#include <QFont>

namespace rt {

// Faces asked for by the window design, with fallbacks found on a Debian desktop. Sizes are
// in pixels (the given point sizes at 96 DPI), so the layout keeps its size on any screen.
QFont gothicFont(int pixelSize, bool bold);  // heading and name label
QFont minchoFont(int pixelSize, bool bold);  // point labels

}  // namespace rt
