// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The measurement display: AB, BC, A'B', B'C' and the two ratios in a box in the strip below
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
    const QString& operator[](int i) const;
};
MeasureValues measureValues(const State& s);

// The display's items, each a label of the window's Measure array: the box behind them all,
// the six names ("AB＝", ...) and the six values, in the order of MeasureValues. A move
// changes only the values it changed, each a short text: the rest stays drawn as it was.
enum class MeasureSlot : int { Box = 0, FirstName = 1, FirstValue = 7, Count = 13 };
QString measureName(int i);

// The strip below the figure's lowest point (the bottom ends at y = 575, 4 pixels wide) and
// between the bottom ends of ell and m at rest (x = 100 and 625), where the display stands.
inline constexpr double kMeasureTopMin = 579;
inline constexpr double kMeasureBottom = 624;
inline constexpr double kMeasureCentreX = 362.5;

// Writes the values into the display, while it is shown; a hidden display costs a move
// nothing.
void placeMeasures(const View& f);
// Shows or hides the display, laid out and up to date.
void showMeasures(const View& f, bool shown);
// The part of the display that shows value i (its name and its value), in canvas pixels.
QRectF measureArea(const ControlArray<rt::TextItem>& measure, int i);

}  // namespace figure
