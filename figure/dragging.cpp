// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "figure/figure.h"
#include "figure/grab.h"
#include "figure/placement.h"
#include "figure/placing.h"
#include "runtime/ui/geometry.h"
#include "runtime/ui/palette.h"

// Dragging the figure: a left press picks what to drag, every move applies the pointer's
// displacement and re-places what depends on it, a release lets go. The move runs on every
// pointer move, so it computes straight into the items and calls no setter it does not need.
namespace figure {

namespace {

// Moves only the x's of a line; its y's stay as they are drawn.
void setXs(rt::LineItem* l, double x1, double x2) { l->setEnds(x1, l->Y1(), x2, l->Y2()); }

// The turn of a transversal about its crossing with q. Returns false, changing nothing, when
// the top end lies at q's height: no line through both exists, so the line stays as it is.
// The picture is placed before the bottom end moves, so it goes by the bottom end of before.
bool turn(double& topX, double& bottomX, double topY, double bottomY, double pivotX, double qY,
          double dx, rt::LineItem* line, rt::PictureItem* picture, rt::LineItem* continuation)
{
    const double newTop = topX + dx;
    const std::optional<double> newBottom = pivotBottomX(pivotX, newTop, topY, bottomY, qY);
    if (!newBottom) return false;
    topX = newTop;
    placePicture(picture, {topX, topY, bottomX, bottomY}, 0);
    bottomX = *newBottom;
    setXs(line, topX, bottomX);
    placeSegment(continuation, extension({topX, topY, bottomX, bottomY}));
    return true;
}

}  // namespace

void grabTarget(const View& f, DragTarget target)
{
    State& s = f.st;
    switch (target) {
    case DragTarget::P: f.Line1[Line::P]->setColorIndex(rt::pal::Red); break;
    case DragTarget::Q: f.Line1[Line::Q]->setColorIndex(rt::pal::Red); break;
    case DragTarget::EllTop:
        f.Line1[Line::Ell]->setColorIndex(rt::pal::Red);
        f.Line2[Line2Slot::EllExt]->setColorIndex(rt::pal::Red);
        s.xB = crossingX(ell(s), s.qY);
        break;
    case DragTarget::MTop:
        f.Line1[Line::M]->setColorIndex(rt::pal::Red);
        f.Line2[Line2Slot::MExt]->setColorIndex(rt::pal::Red);
        s.xBPrime = crossingX(em(s), s.qY);
        break;
    case DragTarget::Copy: {
        rt::LineItem* copy = f.Line2[Line2Slot::EllCopy];
        copy->setColorIndex(rt::pal::Red);
        copy->setEnds(s.copyTopX, s.copyTopY, s.copyBottomX, s.copyBottomY);
        break;
    }
    case DragTarget::Nothing: break;
    }
}

void figurePress(const View& f, float xf, float yf)
{
    const State& s = f.st;
    const double x = xf, y = yf;
    f.st.dragTarget = DragTarget::Nothing;
    auto grab = [&f](DragTarget target) {
        grabTarget(f, target);
        f.st.dragTarget = target;
    };
    // Every row that matches paints and recomputes; the last one decides what is dragged.
    if (x <= kParallelLeft) {
        if (s.pY - 50 < y && y < s.pY + 50) grab(DragTarget::P);
        if (s.qY - 50 < y && y < s.qY + 50) grab(DragTarget::Q);
    } else {
        if (std::abs(x - s.ellTopX) < 30 && std::abs(y - s.ellTopY) < 50) grab(DragTarget::EllTop);
        if (std::abs(x - s.mTopX) < 30 && std::abs(y - s.mTopY) < 50) grab(DragTarget::MTop);
        if (std::abs(x - s.copyQX) < 50 && std::abs(y - s.qY) < 50) grab(DragTarget::Copy);
    }
}

void figureMove(const View& f, float x, float y) { dragMove(f, f.st.dragTarget, x, y); }

void dragMove(const View& f, DragTarget target, float x, float y)
{
    State& s = f.st;
    const double dx = double(x) - f.pointer.lastX;
    const double dy = double(y) - double(f.pointer.lastY);

    switch (target) {
    case DragTarget::P:
        s.pY += dy;
        placeParallel(f, 0, s.pY);
        break;
    case DragTarget::Q:
        s.qY += dy;
        placeParallel(f, 1, s.qY);
        break;
    case DragTarget::EllTop:
        if (turn(s.ellTopX, s.ellBottomX, s.ellTopY, s.ellBottomY, s.xB, s.qY, dx,
                 f.Line1[Line::Ell], f.Image1[Picture::Ell], f.Line2[Line2Slot::EllExt])) {
            // The copy lies on ell again, out of sight until it is grabbed.
            s.copyTopX = s.ellTopX;
            s.copyBottomX = s.ellBottomX;
            s.copyTopY = s.ellTopY;
            s.copyBottomY = rt::toInt16(s.ellBottomY);
            s.copyQX = rt::toInt16(s.xB);
            f.Line2[Line2Slot::EllCopy]->park();
        }
        break;
    case DragTarget::MTop:
        turn(s.mTopX, s.mBottomX, s.mTopY, s.mBottomY, s.xBPrime, s.qY, dx, f.Line1[Line::M],
             f.Image1[Picture::M], f.Line2[Line2Slot::MExt]);
        break;
    case DragTarget::Copy: {
        rt::LineItem* copy = f.Line2[Line2Slot::EllCopy];
        setXs(copy, double(copy->X1()) + dx, double(copy->X2()) + dx);
        s.copyQX = rt::toInt16(s.copyQX + dx);
        s.copyTopX += dx;
        s.copyBottomX += dx;
        break;
    }
    case DragTarget::Nothing: break;
    }

    // Also with nothing grabbed: the crossings and their labels always follow the lines.
    placeCrossings(f);
}

void figureRelease(const View& f)
{
    f.st.dragTarget = DragTarget::Nothing;
    for (rt::LineItem* l :
         {f.Line1[Line::P], f.Line1[Line::Q], f.Line1[Line::Ell], f.Line1[Line::M],
          f.Line2[Line2Slot::EllExt], f.Line2[Line2Slot::MExt], f.Line2[Line2Slot::EllCopy]})
        l->setColorIndex(rt::pal::Black);
}

void pictureClick(const View& f, int index)
{
    State& s = f.st;
    if (index == static_cast<int>(Picture::Ell)) {
        s.ellExtShown = s.ellExtShown == 0 ? 1 : 0;
        f.Line2[Line2Slot::EllExt]->setVisible(s.ellExtShown == 1);
    } else if (index == static_cast<int>(Picture::M)) {
        s.mExtShown = s.mExtShown == 0 ? 1 : 0;
        f.Line2[Line2Slot::MExt]->setVisible(s.mExtShown == 1);
    }
}

}  // namespace figure
