// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Handing the placement rules' results to the figure's items; shared by the initial screen and
// the drags.
#include "figure/figure.h"
#include "figure/placement.h"
#include "runtime/ui/items.h"

namespace figure {

inline Transversal ell(const State& s)
{
    return {s.ellTopX, s.ellTopY, s.ellBottomX, s.ellBottomY};
}
inline Transversal em(const State& s) { return {s.mTopX, s.mTopY, s.mBottomX, s.mBottomY}; }

inline void placeSegment(rt::LineItem* l, const Segment& g) { l->setEnds(g.x1, g.y1, g.x2, g.y2); }
inline void placeSegment(rt::LineItem* l, const Transversal& t)
{
    l->setEnds(t.topX, t.topY, t.bottomX, t.bottomY);
}

inline void placeLabel(rt::LabelItem* label, const Transversal& t, double x, double h)
{
    label->setLeft(labelLeft(t, x));
    label->setTop(labelTop(h));
}

// The picture of a transversal, d further right than the rule puts it.
inline void placePicture(rt::PictureItem* picture, const Transversal& t, double d)
{
    picture->setTop(transversalPictureTop(t));
    picture->setLeft(transversalPictureLeft(t, d));
}

// Parallel i (p 0, q 1, r 2) at height y, with its picture's top and its two marks.
void placeParallel(const View& f, int i, double y);

// The six crossings of ell and m with p, q and r, and their labels.
void placeCrossings(const View& f);

}  // namespace figure
