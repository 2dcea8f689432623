// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace rt {

// Where the pointer stood at the last canvas event that recorded it. One record: the window's
// dispatch of the canvas's events writes it, and whatever measures a move from it reads it.
struct PointerRecord {
    double lastX = 0;
    float lastY = 0;  // single precision, as the pointer's y was kept from the start
};

}  // namespace rt
