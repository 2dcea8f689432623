// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QColor>
#include <cstdint>

namespace rt {

// The 16-colour palette that colour indices chosen at run time refer to.
QColor paletteColor(int index);

namespace pal {
// The indices the program uses.
enum Index : std::int16_t { Black = 0, Blue = 9, Green = 10, Red = 12, White = 15 };
}  // namespace pal

}  // namespace rt
