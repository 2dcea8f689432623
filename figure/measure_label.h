// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The measurement display: AB, BC, A'B', B'C' and the two ratios on a box in the strip below
// the figure, kept up to date wherever the crossings are re-placed.
#include <QRectF>
#include <QString>

#include "figure/figure.h"
#include "figure/measure.h"

namespace figure {

// The crossings of the state as the measures read them.
Crossings crossingsOf(const State& s);

// The six values as they are shown: the four lengths, then AB：BC and A'B'：B'C'.
struct MeasureValues {
    QString ab, bc, aPrimeBPrime, bPrimeCPrime, ratio, ratioPrime;
};
MeasureValues measureValues(const State& s);

// The display's caption: the segments of ell on the first row, those of m on the second.
QString measureCaption(const MeasureValues& v);

// The strip below the figure's lowest point (the bottom ends at y = 575, 4 pixels wide) and
// between the bottom ends of ell and m at rest (x = 100 and 625), where the display stands.
inline constexpr double kMeasureTopMin = 579;
inline constexpr double kMeasureBottom = 624;
inline constexpr double kMeasureCentreX = 362.5;

// Writes the values into the display and places it, while it is shown; a hidden display costs
// a move nothing.
void placeMeasures(const View& f);
// Shows or hides the display, up to date.
void showMeasures(const View& f, bool shown);

}  // namespace figure
