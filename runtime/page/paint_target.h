// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a paint routine paints for: the screen, or a page; and how many of the device's pixels
// make one canvas pixel there. The routines are told, never left to guess it from the painter.
#include <QtGlobal>

class QPainter;

namespace rt {

struct PaintTarget {
    enum Medium { Screen, Page };
    Medium medium = Screen;
    // Device pixels per canvas pixel: the screen's pixel ratio, or the page's resolution over
    // the window's.
    qreal scale = 1;

    bool page() const { return medium == Page; }
};

// A widget that draws itself for a page in its own way, not through its paint event: the
// printer asks it, at the page's scale, in the widget's own coordinates.
class PagePainter {
public:
    virtual void paintForPage(QPainter& p, const PaintTarget& target) const = 0;

protected:
    ~PagePainter() = default;
};

}  // namespace rt
