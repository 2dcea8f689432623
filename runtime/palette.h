#pragma once
#include <QColor>

namespace rt {

// The 16-colour palette that colour indices chosen at run time refer to.
QColor paletteColor(int index);

}  // namespace rt
