#include "app/form1.h"
#include "figure/figure.h"
#include "figure/placement.h"
#include "figure/placing.h"
#include "runtime/geometry.h"

using figure::ell;
using figure::em;
using figure::placeLabel;
using figure::placeSegment;

void ResetFigure(Form1& f)
{
    WindowState& s = f.st;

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

    // 2. p, q, r with their pictures
    const double heights[3] = {s.pY, s.qY, s.rY};
    for (int i = 0; i < 3; ++i) {
        placeSegment(f.Line1[i], figure::parallelLine(heights[i]));
        f.Image1[2 + i]->setTop(figure::parallelPictureTop(i, heights[i]));
        f.Image1[2 + i]->setLeft(figure::kParallelPictureLeft);
    }

    // 3. ell and its picture
    f.Line1[3]->setX1(s.ellTopX);
    f.Line1[3]->setY1(s.ellTopY);
    f.Line1[3]->setX2(s.ellBottomX);
    f.Line1[3]->setY2(s.ellBottomY);
    f.Image1[0]->setTop(figure::transversalPictureTop(ell(s)));
    f.Image1[0]->setLeft(figure::transversalPictureLeft(ell(s), 0));

    // 4. m and its picture, 25 pixels further right at the initial screen
    f.Line1[4]->setX1(s.mTopX);
    f.Line1[4]->setY1(s.mTopY);
    f.Line1[4]->setX2(s.mBottomX);
    f.Line1[4]->setY2(s.mBottomY);
    f.Image1[1]->setTop(figure::transversalPictureTop(em(s)));
    f.Image1[1]->setLeft(figure::transversalPictureLeft(em(s), 25));

    // 5. crossings
    s.xA = figure::crossingX(ell(s), s.pY);
    s.xAPrime = figure::crossingX(em(s), s.pY);
    s.xB = figure::crossingX(ell(s), s.qY);
    s.copyQX = rt::toInt16(s.xB);
    s.xBPrime = figure::crossingX(em(s), s.qY);
    s.xC = figure::crossingX(ell(s), s.rY);
    s.xCPrime = figure::crossingX(em(s), s.rY);

    // 6. labels A, B, C, A', B', C'
    placeLabel(f.Label2[0], ell(s), s.xA, s.pY);
    placeLabel(f.Label2[1], ell(s), s.xB, s.qY);
    placeLabel(f.Label2[2], ell(s), s.xC, s.rY);
    placeLabel(f.Label2[3], em(s), s.xAPrime, s.pY);
    placeLabel(f.Label2[4], em(s), s.xBPrime, s.qY);
    placeLabel(f.Label2[5], em(s), s.xCPrime, s.rY);

    // 7. continuations, hidden
    placeSegment(f.Line2[1], figure::extension(ell(s)));
    placeSegment(f.Line2[2], figure::extension(em(s)));
    f.Line2[1]->setVisible(false);
    f.Line2[2]->setVisible(false);
    s.ellExtShown = 0;
    s.mExtShown = 0;

    // 8. the copy of ell, parked and red
    f.Line2[0]->setX1(figure::kParked);
    f.Line2[0]->setX2(figure::kParked);
    f.Line2[0]->setColorIndex(12);

    // 9. the marks
    for (int i = 0; i < 3; ++i) {
        placeSegment(f.Line3[2 * i], figure::mark(heights[i], false));
        placeSegment(f.Line3[2 * i + 1], figure::mark(heights[i], true));
    }
}
