// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The placement rules of the figure: plain formulas from the figure's numbers to the places of
// its lines, labels, pictures and marks. No Qt here, so they test without a display.
#include <optional>

namespace figure {

struct Transversal {
    double topX, topY, bottomX, bottomY;
};

struct Segment {
    double x1, y1, x2, y2;
};

inline constexpr double kParallelLeft = 50;
inline constexpr double kParallelRight = 750;
inline constexpr double kMarkTipX = 680;
inline constexpr double kMarkTailX = 660;

// The parallel line at height y, from the left strip to the right.
Segment parallelLine(double y);

// The two marks of a parallel line at height y: upper = false gives the stroke that opens
// downwards (to y + 10), true the one that opens upwards (to y - 10).
Segment mark(double y, bool upper);

// Top of the picture of p (0), q (1) or r (2) for the line at height y; its left is 50.
double parallelPictureTop(int i, double y);
inline constexpr double kParallelPictureLeft = 50;

// The picture of a transversal, with the extra offset d added to its left.
double transversalPictureLeft(const Transversal& t, double d);
inline double transversalPictureTop(const Transversal& t) { return t.topY + 10; }

// x where the transversal crosses the height h.
double crossingX(const Transversal& t, double h);

// Label of the crossing at (x, h) on t.
double labelLeft(const Transversal& t, double x);
inline double labelTop(double h) { return h - 31; }

// The continuation of t above its top end, up to y = 25.
Segment extension(const Transversal& t);

// New bottom x of a line whose top end has moved, so that it keeps passing through the pivot
// on q. Empty when the top end lies at q's height, where no such line exists.
std::optional<double> pivotBottomX(double pivotX, double topX, double topY, double bottomY,
                                   double qY);

}  // namespace figure
