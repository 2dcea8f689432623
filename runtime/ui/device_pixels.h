// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a painter's canvas pixels cover whole device pixels, for drawing that copies or
// fills device pixels one to one instead of going through the painter's scaled path.
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <cmath>

namespace rt {

// The painter's pixel ratio when it is a whole number and the point `at` (0, 0 unless given)
// lies on a whole device pixel with no scale or turn between; 0 otherwise.
inline int wholePixelRatio(const QPainter& p, QPointF at = QPointF())
{
    const auto whole = [](double v) { return v == std::floor(v); };
    const QTransform world = p.worldTransform();
    const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 1;
    if (world.type() > QTransform::TxTranslate || dpr < 1 || dpr > 8 || !whole(dpr) ||
        !whole((world.dx() + at.x()) * dpr) || !whole((world.dy() + at.y()) * dpr))
        return 0;
    return int(dpr);
}

}  // namespace rt
