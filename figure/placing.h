#pragma once
// Handing the placement rules' results to the figure's items; shared by the initial screen and
// the drags.
#include "app/window_state.h"
#include "figure/placement.h"
#include "runtime/items.h"

namespace figure {

inline Transversal ell(const WindowState& s)
{
    return {s.ellTopX, s.ellTopY, s.ellBottomX, s.ellBottomY};
}
inline Transversal em(const WindowState& s) { return {s.mTopX, s.mTopY, s.mBottomX, s.mBottomY}; }

inline void placeSegment(rt::LineItem* l, const Segment& g) { l->setEnds(g.x1, g.y1, g.x2, g.y2); }

inline void placeLabel(rt::LabelItem* label, const Transversal& t, double x, double h)
{
    label->setLeft(labelLeft(t, x));
    label->setTop(labelTop(h));
}

}  // namespace figure
