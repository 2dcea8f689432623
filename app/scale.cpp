// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/scale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace scale {

double chooseScale(Size available, Size window, Size frame, std::optional<double> asked)
{
    if (!(window.width > 0) || !(window.height > 0)) return 1;
    // The largest factor at which the window and its frame fit, whether or not it is a step.
    const double room = std::fmin((available.width - frame.width) / window.width,
                                  (available.height - frame.height) / window.height);
    // A little slack, so a window that fits exactly is not pushed one step down by rounding.
    const double slack = 1e-9;
    if (asked && *asked <= room + slack) return *asked;
    if (!(room >= 1)) return 1;
    return 1 + kStep * std::floor((room - 1) / kStep + slack);
}

bool parseScale(const char* text, std::optional<double>& asked)
{
    if (!text) return false;
    if (std::strcmp(text, "fit") == 0) {
        asked.reset();
        return true;
    }
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= 1 && v <= 4)) return false;
    asked = v;
    return true;
}

}  // namespace scale
