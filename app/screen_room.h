// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>

namespace desktop {

// For --scale (`asked` empty for "fit"): measures the screen the window will open on and sets
// Qt's scale for the application about to be made, so the whole window, frame and all, fits
// the screen. `argc` and `argv` are the program's, for the platform options they may carry.
// Must run before the application object is made.
void applyScale(int argc, char** argv, std::optional<double> asked);

}  // namespace desktop
