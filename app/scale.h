// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>

// Choosing how much larger the whole window is drawn on a projector or a large screen. The
// layout stays as it is in the window's own pixels; only the platform's scale changes.
namespace scale {

struct Size {
    double width = 0;
    double height = 0;
};

// Scales are 1 and then steps of a quarter.
inline constexpr double kStep = 0.25;

// The scale to draw the window at. `available` is the screen's free area (without panels) and
// `frame` the extra room the window manager's frame takes, both in the screen's pixels before
// scaling; `window` is the window's inside size. With no asked scale it is the largest step
// from 1 at which the window with its frame fits; an asked scale is used when it fits and is
// otherwise lowered to the largest step that fits. Never less than 1: where even that does not
// fit, the window stays at its own size.
double chooseScale(Size available, Size window, Size frame, std::optional<double> asked);

// Reads the value of the --scale option: "fit" gives an empty optional in `asked`; a number
// from 1 to 4 gives that number. Returns false for anything else.
bool parseScale(const char* text, std::optional<double>& asked);

}  // namespace scale
