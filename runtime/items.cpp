/*
 * Holds, moves and draws the lines, labels, pictures and circles of a canvas. A setter that can
 * move or resize an item takes bounds() first, stores the value, then hands the old area to
 * touched(), which marks both the old and the new area dirty. paint() only reads that state, so
 * bounds() must cover whatever paint() draws, or stale pixels stay behind after a change.
 */
#include "runtime/items.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintDevice>
#include <cmath>

#include "runtime/canvas.h"
#include "runtime/geometry.h"
#include "runtime/palette.h"

namespace rt {

namespace {

// Area a line may paint into: the drawing area widened by the line's width.
ClipBox lineBox(int width)
{
    // The margin exceeds half the stroke, so the cut ends of a clipped line fall outside the
    // drawing area: width 3 gives 5 on each side.
    const double m = width + 2.0;
    return {-m, -m, Canvas::kWidth + m, Canvas::kHeight + m};
}

// Returns whether the field changed. NaN and infinity leave the old value in place, and a v that
// converts to the float already stored counts as no change, so it causes no repaint.
bool assign(float& field, double v)
{
    if (!std::isfinite(v)) return false;
    const float f = toSingle(v);
    if (field == f) return false;
    field = f;
    return true;
}

}  // namespace

void Item::setVisible(bool v)
{
    if (visible_ == v) return;
    visible_ = v;
    // Marked directly, because touched() would skip an item that has just been hidden and leave it
    // on screen.
    canvas_->markDirty(bounds());
}

void Item::touched(const QRectF& before)
{
    // Changes to a hidden item mark nothing; setVisible(true) later marks the bounds it has by
    // then.
    if (!visible_) return;
    canvas_->markDirty(before);
    canvas_->markDirty(bounds());
}

// --- LineItem -----------------------------------------------------------------------------

void LineItem::setCoord(float& field, double v)
{
    // Working out a line's bounds means clipping it, so this is skipped while hidden, when
    // touched() ignores the rectangle anyway.
    const QRectF before = visible_ ? bounds() : QRectF();
    if (assign(field, v)) touched(before);
}

void LineItem::setEnds(double x1, double y1, double x2, double y2)
{
    const QRectF before = visible_ ? bounds() : QRectF();
    bool changed = assign(x1_, x1);
    // `|=` still runs assign() after an earlier change, where `||` would skip the remaining ends.
    changed |= assign(y1_, y1);
    changed |= assign(x2_, x2);
    changed |= assign(y2_, y2);
    if (changed) touched(before);
}

void LineItem::setColor(const QColor& c)
{
    if (color_ == c) return;
    color_ = c;
    touched(bounds());
}

void LineItem::setColorIndex(int paletteIndex) { setColor(paletteColor(paletteIndex)); }

void LineItem::setWidth(int w)
{
    if (width_ == w) return;
    // Taken before the width changes, since the margin depends on it: going from 5 to 1 must still
    // clear the wider stroke.
    const QRectF before = bounds();
    width_ = w;
    touched(before);
}

void LineItem::setStyle(int s)
{
    if (style_ == s) return;
    style_ = s;
    touched(bounds());
}

QRectF LineItem::bounds() const
{
    double x1 = x1_, y1 = y1_, x2 = x2_, y2 = y2_;
    if (!clipSegment(x1, y1, x2, y2, lineBox(width_))) return QRectF();
    // Half the stroke plus 1.5 pixels for smoothed edges and the half-pixel shift in paint():
    // width 3 gives 3 on each side.
    const double m = width_ / 2.0 + 1.5;
    return QRectF(QPointF(std::min(x1, x2) - m, std::min(y1, y2) - m),
                  QPointF(std::max(x1, x2) + m, std::max(y1, y2) + m));
}

void LineItem::paint(QPainter& p) const
{
    double x1 = x1_, y1 = y1_, x2 = x2_, y2 = y2_;
    // Clips to the same box as bounds(), so the stroke stays within the area marked dirty.
    if (!clipSegment(x1, y1, x2, y2, lineBox(width_))) return;
    QPen pen(color_, width_);
    if (style_ == Dotted) {
        pen.setStyle(Qt::CustomDashLine);
        // Dash lengths count in pen widths: width 2 gives 2 pixels on, 2 off. Flat caps keep the
        // gaps open; square ones would lengthen each dash by half a width at both ends and close
        // them.
        pen.setDashPattern({1.0, 1.0});
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setCapStyle(Qt::FlatCap);
    }
    const bool axisAligned = (x1 == x2) || (y1 == y2);
    if (axisAligned) {
        // Horizontal and vertical lines sit on whole pixels, so they stay sharp.
        p.setRenderHint(QPainter::Antialiasing, false);
        // An odd width must be centred on the middle of a pixel: width 1 at y = 10 moves to 10.5
        // and fills row 10, while width 2 stays at 10 and fills rows 9 and 10.
        const double shift = (width_ % 2) ? 0.5 : 0.0;
        if (y1 == y2) { y1 += shift; y2 += shift; }
        if (x1 == x2) { x1 += shift; x2 += shift; }
    } else {
        p.setRenderHint(QPainter::Antialiasing, true);
    }
    p.setPen(pen);
    p.drawLine(QLineF(x1, y1, x2, y2));
}

// --- LabelItem ----------------------------------------------------------------------------

void LabelItem::setLeft(double v)
{
    const QRectF before = bounds();
    if (assign(left_, v)) touched(before);
}

void LabelItem::setTop(double v)
{
    const QRectF before = bounds();
    if (assign(top_, v)) touched(before);
}

void LabelItem::setCaption(const QString& text)
{
    if (caption_ == text) return;
    const QRectF before = bounds();
    caption_ = text;
    // Must come before touched(), which reads the new bounds.
    resize();
    touched(before);
}

void LabelItem::setFont(const QFont& f)
{
    const QRectF before = bounds();
    font_ = f;
    resize();
    touched(before);
}

void LabelItem::setColors(const QColor& text, const QColor& box)
{
    fg_ = text;
    bg_ = box;
    touched(bounds());
}

void LabelItem::setFixedSize(QSizeF s)
{
    const QRectF before = bounds();
    // Later caption and font changes now leave the given size alone, until setAutoSize() turns
    // measuring back on.
    autoSize_ = false;
    size_ = s;
    touched(before);
}

void LabelItem::setAutoSize()
{
    const QRectF before = bounds();
    autoSize_ = true;
    resize();
    touched(before);
}

void LabelItem::resize()
{
    if (!autoSize_) return;
    if (caption_.isEmpty()) {
        // With an empty size paint() returns early, so not even the background box is drawn.
        size_ = QSizeF();
        return;
    }
    const QFontMetricsF fm(font_);
    // Rounded up so that a fraction of a pixel does not cut off the last letter: an advance of
    // 41.2 gives 42.
    size_ = QSizeF(std::ceil(fm.horizontalAdvance(caption_)), std::ceil(fm.height()));
}

QRectF LabelItem::bounds() const { return rect(); }

void LabelItem::paint(QPainter& p) const
{
    const QRectF r = rect();
    if (r.isEmpty()) return;
    p.fillRect(r, bg_);
    p.setFont(font_);
    p.setPen(fg_);
    // drawText never reads markup, so any caption shows exactly as typed.
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

// --- PictureItem --------------------------------------------------------------------------

void PictureItem::setLeft(double v)
{
    const QRectF before = bounds();
    if (assign(left_, v)) touched(before);
}

void PictureItem::setTop(double v)
{
    const QRectF before = bounds();
    if (assign(top_, v)) touched(before);
}

void PictureItem::setPicture(const QImage& normal, const QImage& doubled)
{
    const QRectF before = bounds();
    img1_ = normal;
    img2_ = doubled;
    touched(before);
}

QRectF PictureItem::bounds() const { return rect(); }

void PictureItem::paint(QPainter& p) const
{
    const QTransform& t = p.worldTransform();
    // Device pixels per unit, by the larger axis: a screen ratio of 1.5 under a transform of 2
    // gives 3. Above 1 the second image is used if there is one, drawn into the same rect().
    const qreal scale = p.device()->devicePixelRatioF() * std::max(std::abs(t.m11()), std::abs(t.m22()));
    const QImage& img = (scale > 1.0 && !img2_.isNull()) ? img2_ : img1_;
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(rect(), img);
}

// --- CircleShape --------------------------------------------------------------------------

void CircleShape::set(float& field, double v)
{
    const QRectF before = bounds();
    if (assign(field, v)) touched(before);
}

void CircleShape::setLeft(double v) { set(left_, v); }
void CircleShape::setTop(double v) { set(top_, v); }
void CircleShape::setWidth(double v) { set(width_, v); }
void CircleShape::setHeight(double v) { set(height_, v); }

QRectF CircleShape::bounds() const
{
    return QRectF(left_, top_, width_, height_).adjusted(-2, -2, 2, 2);
}

void CircleShape::paint(QPainter& p) const
{
    // The largest circle that fits the box, centred in it.
    const double d = std::min(width_, height_);
    if (d <= 0) return;
    const QPointF c(left_ + width_ / 2.0, top_ + height_ / 2.0);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // Half a pixel less, so the 1-wide pen stays inside the box: a 20 by 12 box gives d = 12 and
    // radius 5.5, with the outer edge at 6.
    p.drawEllipse(c, d / 2.0 - 0.5, d / 2.0 - 0.5);
}

}  // namespace rt
