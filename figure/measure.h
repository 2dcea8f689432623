// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figure in numbers: the four segments that the parallels cut on the two transversals, in
// grid squares, and their ratios. Plain formulas on the crossings, no Qt, so they test without
// a display.
#include <string>

namespace figure {

// One grid square, in canvas pixels.
inline constexpr double kSquare = 25;

// The crossings as the crossing rule leaves them: x of A, B, C and A', B', C', at the heights
// of p, q and r.
struct Crossings {
    double xA, xB, xC, xAPrime, xBPrime, xCPrime;
    double pY, qY, rY;
};

// AB, BC, A'B' and B'C' in grid squares.
struct Lengths {
    double ab, bc, aPrimeBPrime, bPrimeCPrime;
};

Lengths lengths(const Crossings& c);

// A length with two decimals ("3.61"); "—" for one that is not a finite number.
std::string lengthText(double squares);

// first : second as "1：2.00", the first part taken as 1; "—" where that has no value: the
// first part shows as 0.00, or either is not a finite number. UTF-8.
std::string ratioText(double first, double second);

}  // namespace figure
