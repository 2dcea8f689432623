// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure/placement.h"

#include <cmath>

namespace figure {

Segment parallelLine(double y) { return {kParallelLeft, y, kParallelRight, y}; }

Segment mark(double y, bool upper) { return {kMarkTipX, y, kMarkTailX, upper ? y - 10 : y + 10}; }

double parallelPictureTop(int i, double y)
{
    static constexpr double above[3] = {36, 34, 30};
    return y - above[i];
}

double transversalPictureLeft(const Transversal& t, double d)
{
    // The added shift is the line's own run over 35 pixels of height: 35 * 150 / 450, about 11.7,
    // for m as reset.
    if (t.topX < t.bottomX) return t.topX + d + 35 * (t.bottomX - t.topX) / (t.bottomY - t.topY);
    return t.topX + d;
}

double crossingX(const Transversal& t, double h)
{
    return (t.topX - t.bottomX) * (t.bottomY - h) / (t.bottomY - t.topY) + t.bottomX;
}

double labelLeft(const Transversal& t, double x)
{
    if (t.topX > t.bottomX) return x + 31 * (t.topX - t.bottomX) / (t.bottomY - t.topY);
    return x;
}

Segment extension(const Transversal& t)
{
    // The 100 is the rise from topY = 125 to y = 25, so the slope carries on only for a top at
    // 125.
    return {t.topX, t.topY, t.topX + 100 * (t.topX - t.bottomX) / (t.bottomY - t.topY), 25};
}

std::optional<double> pivotBottomX(double pivotX, double topX, double topY, double bottomY,
                                   double qY)
{
    const double denom = topY - qY;
    if (denom == 0) return std::nullopt;
    // Similar triangles about the pivot: pivot 250, qY 350, topY 125, bottomY 575 and topX 430
    // give 250 + 180 * 225 / -225 = 70.
    const double x = pivotX + (topX - pivotX) * (bottomY - qY) / denom;
    // A tiny denom can still overflow the quotient.
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

}  // namespace figure
