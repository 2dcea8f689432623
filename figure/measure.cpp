// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure/measure.h"

#include <cmath>
#include <cstdio>

namespace figure {

namespace {

double distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// The text for "no value": an em dash, not inf or nan.
constexpr char kNoValue[] = "\u2014";

std::string twoDecimals(double v)
{
    char buf[64];
    // %.2f of a finite double fits: the figure's numbers stay far below 1e40, and the buffer
    // holds whatever the value is anyway by the size given.
    const int n = std::snprintf(buf, sizeof buf, "%.2f", v);
    if (n < 0 || size_t(n) >= sizeof buf) return kNoValue;
    return buf;
}

}  // namespace

Lengths lengths(const Crossings& c)
{
    return {
        distance(c.xA, c.pY, c.xB, c.qY) / kSquare,
        distance(c.xB, c.qY, c.xC, c.rY) / kSquare,
        distance(c.xAPrime, c.pY, c.xBPrime, c.qY) / kSquare,
        distance(c.xBPrime, c.qY, c.xCPrime, c.rY) / kSquare,
    };
}

std::string lengthText(double squares)
{
    if (!std::isfinite(squares)) return kNoValue;
    return twoDecimals(squares);
}

std::string ratioText(double first, double second)
{
    // A first part that rounds to 0.00 on the display gives no ratio a pupil could check.
    if (!std::isfinite(first) || !std::isfinite(second) || std::abs(first) < 0.005)
        return kNoValue;
    const double r = second / first;
    const std::string digits = std::isfinite(r) ? twoDecimals(r) : kNoValue;
    return digits == kNoValue ? digits : "1\uFF1A" + digits;
}

}  // namespace figure
