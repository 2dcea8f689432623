// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringView>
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

// Where the platform tells neither the panels nor the frame (Wayland tells a client only the
// output's size), room is kept for both: a panel of this height at the top or the bottom ...
inline constexpr double kPanelRoom = 32;
// ... and a frame of this size around the window. A frame the toolkit draws itself (Qt's own
// title bar on a desktop that leaves decorations to the program) is laid out in the window's
// pixels and grows with the scale, so this room is counted in the window's pixels too; a
// frame the compositor draws stays its own size and then has room to spare.
inline constexpr Size kFrameRoom{8, 40};
// The scale as chooseScale() gives it, for a screen of which only `output` (the whole output,
// or what the platform says is free of it) is known.
double chooseScaleUnknownFrame(Size output, Size window, std::optional<double> asked);

// Reads the value of the --scale option: "fit" gives an empty optional in `asked`; a number
// from 1 to 4 gives that number. Returns false for anything else.
bool parseScale(QStringView text, std::optional<double>& asked);

}  // namespace scale
