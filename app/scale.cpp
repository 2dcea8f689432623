// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/scale.h"

#include <QLocale>
#include <cmath>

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

double chooseScaleUnknownFrame(Size output, Size window, std::optional<double> asked)
{
    if (!(window.width > 0) || !(window.height > 0)) return 1;
    return chooseScale({output.width, output.height - kPanelRoom},
                       {window.width + kFrameRoom.width, window.height + kFrameRoom.height}, {0, 0},
                       asked);
}

bool parseScale(QStringView text, std::optional<double>& asked)
{
    if (text == u"fit") {
        asked.reset();
        return true;
    }
    // The C locale: "1.5" whatever the user's locale writes for a decimal point.
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok || text.trimmed() != text || !(v >= 1 && v <= 4)) return false;
    asked = v;
    return true;
}

}  // namespace scale
