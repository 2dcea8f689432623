// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace desktop {

// Handles the --scale option (--scale=fit, --scale=1.5, or the value as the next argument) and
// takes it out of the arguments. When it was given, measures the screen the window will open
// on and sets Qt's scale for the application about to be made, so the whole window, frame and
// all, fits the screen. Must run before the application object is made. Returns -1 to go on,
// or the status to exit with after a wrong value.
int applyScaleOption(int& argc, char** argv);

}  // namespace desktop
