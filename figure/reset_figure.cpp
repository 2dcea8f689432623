// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure/figure.h"
#include "figure/placing.h"
#include "runtime/ui/geometry.h"
#include "runtime/ui/palette.h"

using figure::ell;
using figure::em;
using figure::Line;
using figure::Line2Slot;
using figure::Picture;
using figure::placeSegment;
using figure::PointLabel;

void ResetFigure(const figure::View& f)
{
    figure::State& s = f.st;

    // 1. defaults
    s.pY = 275;
    s.qY = 350;
    s.rY = 500;
    s.ellTopX = 400;
    s.ellBottomX = 100;
    s.ellTopY = 125;
    s.ellBottomY = 575;
    s.copyTopX = 400;
    s.copyBottomX = 100;
    s.copyTopY = 125;
    s.copyBottomY = 575;
    s.mTopX = 475;
    s.mBottomX = 625;
    s.mTopY = 125;
    s.mBottomY = 575;

    // 2. p, q, r with their pictures and marks
    const double heights[3] = {s.pY, s.qY, s.rY};
    for (int i = 0; i < 3; ++i) {
        figure::placeParallel(f, i, heights[i]);
        f.Image1[static_cast<int>(Picture::P) + i]->setLeft(figure::kParallelPictureLeft);
    }

    // 3. ell and its picture
    placeSegment(f.Line1[Line::Ell], ell(s));
    figure::placePicture(f.Image1[Picture::Ell], ell(s), 0);

    // 4. m and its picture, 25 pixels further right at the initial screen
    placeSegment(f.Line1[Line::M], em(s));
    figure::placePicture(f.Image1[Picture::M], em(s), 25);

    // 5. crossings and labels A, B, C, A', B', C'
    figure::placeCrossings(f);
    s.copyQX = rt::toInt16(s.xB);

    // 6. continuations, hidden
    placeSegment(f.Line2[Line2Slot::EllExt], figure::extension(ell(s)));
    placeSegment(f.Line2[Line2Slot::MExt], figure::extension(em(s)));
    f.Line2[Line2Slot::EllExt]->setVisible(false);
    f.Line2[Line2Slot::MExt]->setVisible(false);
    s.ellExtShown = 0;
    s.mExtShown = 0;

    // 7. the copy of ell, parked and red
    f.Line2[Line2Slot::EllCopy]->park();
    f.Line2[Line2Slot::EllCopy]->setColorIndex(rt::pal::Red);
}
