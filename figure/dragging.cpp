#include <cmath>

#include "app/form1.h"
#include "figure/figure.h"
#include "figure/placement.h"
#include "figure/placing.h"
#include "runtime/geometry.h"

// Dragging the figure: a left press picks what to drag, every move applies the pointer's
// displacement and re-places what depends on it, a release lets go. The move runs on every
// pointer move, so it computes straight into the items and calls no setter it does not need.
namespace figure {

namespace {

constexpr int kRed = 12;
constexpr int kBlack = 0;

// Drag targets.
constexpr int16_t kNothing = 0, kP = 1, kQ = 2, kEllTop = 5, kMTop = 6, kCopy = 10;


// Moves only the x's of a line; its y's stay as they are drawn.
void setXs(rt::LineItem* l, double x1, double x2) { l->setEnds(x1, l->Y1(), x2, l->Y2()); }


// A parallel line with its picture and marks at the new height; the picture's left is fixed.
void placeParallel(Form1& f, int i, double y)
{
    placeSegment(f.Line1[i], parallelLine(y));
    f.Image1[2 + i]->setTop(parallelPictureTop(i, y));
    placeSegment(f.Line3[2 * i], mark(y, false));
    placeSegment(f.Line3[2 * i + 1], mark(y, true));
}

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
    picture->setLeft(transversalPictureLeft({topX, topY, bottomX, bottomY}, 0));
    bottomX = *newBottom;
    setXs(line, topX, bottomX);
    placeSegment(continuation, extension({topX, topY, bottomX, bottomY}));
    return true;
}


}  // namespace

void figurePress(Form1& f, float xf, float yf)
{
    WindowState& s = f.st;
    const double x = xf, y = yf;
    s.dragTarget = kNothing;
    // Every row that matches paints and recomputes; the last one decides what is dragged.
    if (x <= kParallelLeft) {
        if (s.pY - 50 < y && y < s.pY + 50) {
            s.dragTarget = kP;
            f.Line1[0]->setColorIndex(kRed);
        }
        if (s.qY - 50 < y && y < s.qY + 50) {
            s.dragTarget = kQ;
            f.Line1[1]->setColorIndex(kRed);
        }
    } else {
        if (std::abs(x - s.ellTopX) < 30 && std::abs(y - s.ellTopY) < 50) {
            s.dragTarget = kEllTop;
            f.Line1[3]->setColorIndex(kRed);
            f.Line2[1]->setColorIndex(kRed);
            s.xB = crossingX(ell(s), s.qY);
        }
        if (std::abs(x - s.mTopX) < 30 && std::abs(y - s.mTopY) < 50) {
            s.dragTarget = kMTop;
            f.Line1[4]->setColorIndex(kRed);
            f.Line2[2]->setColorIndex(kRed);
            s.xBPrime = crossingX(em(s), s.qY);
        }
        if (std::abs(x - s.copyQX) < 50 && std::abs(y - s.qY) < 50) {
            s.dragTarget = kCopy;
            rt::LineItem* copy = f.Line2[0];
            copy->setColorIndex(kRed);
            copy->setEnds(s.copyTopX, s.copyTopY, s.copyBottomX, s.copyBottomY);
        }
    }
}

void figureMove(Form1& f, float x, float y)
{
    WindowState& s = f.st;
    const double dx = double(x) - s.lastX;
    const double dy = double(y) - double(s.lastY);

    switch (s.dragTarget) {
    case kP:
        s.pY += dy;
        placeParallel(f, 0, s.pY);
        break;
    case kQ:
        s.qY += dy;
        placeParallel(f, 1, s.qY);
        break;
    case kEllTop:
        if (turn(s.ellTopX, s.ellBottomX, s.ellTopY, s.ellBottomY, s.xB, s.qY, dx, f.Line1[3],
                 f.Image1[0], f.Line2[1])) {
            // The copy lies on ell again, out of sight until it is grabbed.
            s.copyTopX = s.ellTopX;
            s.copyBottomX = s.ellBottomX;
            s.copyTopY = s.ellTopY;
            s.copyBottomY = rt::toInt16(s.ellBottomY);
            s.copyQX = rt::toInt16(s.xB);
            setXs(f.Line2[0], kParked, kParked);
        }
        break;
    case kMTop:
        turn(s.mTopX, s.mBottomX, s.mTopY, s.mBottomY, s.xBPrime, s.qY, dx, f.Line1[4],
             f.Image1[1], f.Line2[2]);
        break;
    case kCopy: {
        rt::LineItem* copy = f.Line2[0];
        setXs(copy, double(copy->X1()) + dx, double(copy->X2()) + dx);
        s.copyQX = rt::toInt16(s.copyQX + dx);
        s.copyTopX += dx;
        s.copyBottomX += dx;
        break;
    }
    default:
        break;
    }

    // Also with nothing grabbed: the crossings and their labels always follow the lines.
    const Transversal l = ell(s), m = em(s);
    s.xA = crossingX(l, s.pY);
    s.xAPrime = crossingX(m, s.pY);
    s.xB = crossingX(l, s.qY);
    s.xBPrime = crossingX(m, s.qY);
    s.xC = crossingX(l, s.rY);
    s.xCPrime = crossingX(m, s.rY);
    placeLabel(f.Label2[0], l, s.xA, s.pY);
    placeLabel(f.Label2[1], l, s.xB, s.qY);
    f.Label2[2]->setLeft(labelLeft(l, s.xC));  // r never moves
    placeLabel(f.Label2[3], m, s.xAPrime, s.pY);
    placeLabel(f.Label2[4], m, s.xBPrime, s.qY);
    f.Label2[5]->setLeft(labelLeft(m, s.xCPrime));
}

void figureRelease(Form1& f)
{
    f.st.dragTarget = kNothing;
    for (rt::LineItem* l : {f.Line1[0], f.Line1[1], f.Line1[3], f.Line1[4], f.Line2[1],
                            f.Line2[2], f.Line2[0]})
        l->setColorIndex(kBlack);
}

void pictureClick(Form1& f, int index)
{
    WindowState& s = f.st;
    if (index == 0) {
        s.ellExtShown = s.ellExtShown == 0 ? 1 : 0;
        f.Line2[1]->setVisible(s.ellExtShown == 1);
    } else if (index == 1) {
        s.mExtShown = s.mExtShown == 0 ? 1 : 0;
        f.Line2[2]->setVisible(s.mExtShown == 1);
    }
}

}  // namespace figure
