// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure/placing.h"

#include "figure/measure_label.h"

namespace figure {

// Puts the figure's lines, marks and crossing labels where the state's numbers say. A caller sets
// the heights and transversal ends first, as ResetFigure does: placeCrossings reads them from the
// state, while placeParallel uses only the height it is given and stores nothing.
void placeParallel(const View& f, int i, double y)
{
    placeSegment(f.Line1[i], parallelLine(y));
    f.Image1[static_cast<int>(Picture::P) + i]->setTop(parallelPictureTop(i, y));
    // Each parallel owns two neighbouring slots: r (i = 2) has Line3[4] and Line3[5].
    placeSegment(f.Line3[2 * i], mark(y, false));
    placeSegment(f.Line3[2 * i + 1], mark(y, true));
}

void placeCrossings(const View& f)
{
    State& s = f.st;
    const Transversal l = ell(s), m = em(s);
    s.xA = crossingX(l, s.pY);
    s.xAPrime = crossingX(m, s.pY);
    s.xB = crossingX(l, s.qY);
    s.xBPrime = crossingX(m, s.qY);
    s.xC = crossingX(l, s.rY);
    s.xCPrime = crossingX(m, s.rY);
    placeLabel(f.Label2[PointLabel::A], l, s.xA, s.pY);
    placeLabel(f.Label2[PointLabel::B], l, s.xB, s.qY);
    placeLabel(f.Label2[PointLabel::C], l, s.xC, s.rY);
    placeLabel(f.Label2[PointLabel::APrime], m, s.xAPrime, s.pY);
    placeLabel(f.Label2[PointLabel::BPrime], m, s.xBPrime, s.qY);
    placeLabel(f.Label2[PointLabel::CPrime], m, s.xCPrime, s.rY);
    // Last, because the measures read the crossings just renewed above.
    placeMeasures(f);
}

}  // namespace figure
