// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/palette.h"

namespace rt {

// Looks a colour up in a fixed table, wrapping indices outside 0 to 15.
QColor paletteColor(int index)
{
    static const QRgb table[16] = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
    };
    // The mask keeps the low four bits, so 17 reads entry 1 and -1 reads entry 15.
    return QColor(table[index & 15]);
}

}  // namespace rt
