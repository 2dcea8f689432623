#include "app/form1.h"
#include "figure/figure.h"
#include "figure/placement.h"
#include "figure/placing.h"
#include "runtime/geometry.h"
#include "runtime/palette.h"

using figure::ell;
using figure::em;
using figure::Line;
using figure::Line2Slot;
using figure::Picture;
using figure::placeLabel;
using figure::placeSegment;
using figure::PointLabel;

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
        rt::PictureItem* picture = f.Image1[static_cast<int>(Picture::P) + i];
        picture->setTop(figure::parallelPictureTop(i, heights[i]));
        picture->setLeft(figure::kParallelPictureLeft);
    }

    // 3. ell and its picture
    f.Line1[Line::Ell]->setX1(s.ellTopX);
    f.Line1[Line::Ell]->setY1(s.ellTopY);
    f.Line1[Line::Ell]->setX2(s.ellBottomX);
    f.Line1[Line::Ell]->setY2(s.ellBottomY);
    f.Image1[Picture::Ell]->setTop(figure::transversalPictureTop(ell(s)));
    f.Image1[Picture::Ell]->setLeft(figure::transversalPictureLeft(ell(s), 0));

    // 4. m and its picture, 25 pixels further right at the initial screen
    f.Line1[Line::M]->setX1(s.mTopX);
    f.Line1[Line::M]->setY1(s.mTopY);
    f.Line1[Line::M]->setX2(s.mBottomX);
    f.Line1[Line::M]->setY2(s.mBottomY);
    f.Image1[Picture::M]->setTop(figure::transversalPictureTop(em(s)));
    f.Image1[Picture::M]->setLeft(figure::transversalPictureLeft(em(s), 25));

    // 5. crossings
    s.xA = figure::crossingX(ell(s), s.pY);
    s.xAPrime = figure::crossingX(em(s), s.pY);
    s.xB = figure::crossingX(ell(s), s.qY);
    s.copyQX = rt::toInt16(s.xB);
    s.xBPrime = figure::crossingX(em(s), s.qY);
    s.xC = figure::crossingX(ell(s), s.rY);
    s.xCPrime = figure::crossingX(em(s), s.rY);

    // 6. labels A, B, C, A', B', C'
    placeLabel(f.Label2[PointLabel::A], ell(s), s.xA, s.pY);
    placeLabel(f.Label2[PointLabel::B], ell(s), s.xB, s.qY);
    placeLabel(f.Label2[PointLabel::C], ell(s), s.xC, s.rY);
    placeLabel(f.Label2[PointLabel::APrime], em(s), s.xAPrime, s.pY);
    placeLabel(f.Label2[PointLabel::BPrime], em(s), s.xBPrime, s.qY);
    placeLabel(f.Label2[PointLabel::CPrime], em(s), s.xCPrime, s.rY);

    // 7. continuations, hidden
    placeSegment(f.Line2[Line2Slot::EllExt], figure::extension(ell(s)));
    placeSegment(f.Line2[Line2Slot::MExt], figure::extension(em(s)));
    f.Line2[Line2Slot::EllExt]->setVisible(false);
    f.Line2[Line2Slot::MExt]->setVisible(false);
    s.ellExtShown = 0;
    s.mExtShown = 0;

    // 8. the copy of ell, parked and red
    f.Line2[Line2Slot::EllCopy]->setX1(figure::kParked);
    f.Line2[Line2Slot::EllCopy]->setX2(figure::kParked);
    f.Line2[Line2Slot::EllCopy]->setColorIndex(rt::pal::Red);

    // 9. the marks
    for (int i = 0; i < 3; ++i) {
        placeSegment(f.Line3[2 * i], figure::mark(heights[i], false));
        placeSegment(f.Line3[2 * i + 1], figure::mark(heights[i], true));
    }
}
