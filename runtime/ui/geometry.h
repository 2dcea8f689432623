// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small numeric helpers shared by the canvas and the figure; no Qt here.
#include <cmath>
#include <cstdint>
#include <limits>

namespace rt {

// A real stored into a 16-bit field: nearest integer, a half to the even neighbour,
// saturated at the field's range. Not-a-number becomes 0.
inline int16_t toInt16(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return static_cast<int16_t>(std::nearbyint(v));
}

// A double handed to an item as a single-precision real: finite values saturate at the
// float range instead of becoming infinite.
inline float toSingle(double v)
{
    constexpr double maxF = std::numeric_limits<float>::max();
    if (v > maxF) return std::numeric_limits<float>::max();
    if (v < -maxF) return -std::numeric_limits<float>::max();
    return static_cast<float>(v);
}

struct ClipBox {
    double left, top, right, bottom;
};

// Liang-Barsky clipping of the segment (x1,y1)-(x2,y2) to the box, in double precision, so
// that ends millions of pixels away still give the right visible part. Returns false when
// nothing of the segment lies in the box.
inline bool clipSegment(double& x1, double& y1, double& x2, double& y2, const ClipBox& b)
{
    const double dx = x2 - x1, dy = y2 - y1;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - b.left, b.right - x1, y1 - b.top, b.bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
    }
    const double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
}

}  // namespace rt
