// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/canvas.h"

#include <QMouseEvent>
#include <QTabletEvent>
#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

namespace rt {

Canvas::Canvas(QWidget* parent)
    : QFrame(parent),
      raster_(QSize(kWidth, kHeight)),
      scheduler_(QRect(0, 0, kWidth, kHeight),
                 {[this](const QRect& r) { update(r.translated(kFrame, kFrame)); },
                  [this](int ms) { frameTimer_.start(ms, Qt::PreciseTimer, this); },
                  [this] { frameTimer_.stop(); }, [this] { return clock_.nsecsElapsed(); }}),
      gestures_(*this,
                {[this](QPointF p) { return itemAt(p); }, [this] { setFocusFrame(false); },
                 [this] { scheduler_.moveBegins(); }, [this] { scheduler_.pointerMoved(); },
                 [this] { scheduler_.pointerReleased(); }},
                QPointF(kFrame, kFrame))
{
    clock_.start();
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kFrame);
    setMouseTracking(true);
    setAttribute(Qt::WA_TabletTracking);  // an eraser end moving above the canvas, as the mouse
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tab reaches the canvas, a click does not: a pointer user never sees a focus frame.
    setFocusPolicy(Qt::TabFocus);
    raster_.setDpr(devicePixelRatioF());
    raster_.setChangeHook([this](const QRectF& r) { markDirty(r); });
}

Canvas::~Canvas() = default;

// --- items --------------------------------------------------------------------------------

void Canvas::adopt(Item* item)
{
    const auto above = std::upper_bound(items_.begin(), items_.end(), item->z_,
                                        [](int z, const auto& other) { return z < other->z_; });
    items_.emplace(above, item);
    if (item->visible_) markDirty(item->bounds());
}

void Canvas::markDirty(const QRectF& r)
{
    // Being shown paints everything.
    if (isVisible()) scheduler_.mark(r);
}

void Canvas::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != frameTimer_.timerId()) {
        QFrame::timerEvent(e);
        return;
    }
    scheduler_.timerFired();
}

bool Canvas::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::UpdateRequest && watched == window()) scheduler_.updateRequested();
    return false;
}

void Canvas::showEvent(QShowEvent* e)
{
    QFrame::showEvent(e);
    window()->removeEventFilter(this);
    window()->installEventFilter(this);
    scheduler_.reset();  // being shown paints everything
}

// --- painting -----------------------------------------------------------------------------

void Canvas::paintContents(QPainter& p, const QRect& area, const PaintTarget& target) const
{
    paintContents(p, QRegion(area), target);
}

void Canvas::paintContents(QPainter& p, const QRegion& region, const PaintTarget& target) const
{
    if (target.page())
        paintRasterForPage(p, region);
    else
        paintRasterForScreen(p, region);
    paintItems(p, region, target);
}

void Canvas::paintItems(QPainter& p, const QRegion& region, const PaintTarget& target) const
{
    // No save and restore around each item: each sets what it uses, and the items of each z
    // start with the painter's own smoothing; the state a caller gave is back at the end.
    const QRectF areaF(region.boundingRect());
    const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
    const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
    const QPen pen = p.pen();
    const QBrush brush = p.brush();
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = *items_[i];
        if (i == 0 || item.z_ != items_[i - 1]->z_)
            p.setRenderHint(QPainter::Antialiasing, antialiased);
        if (!item.visible_) continue;
        const QRectF b = item.bounds();
        if (!b.intersects(areaF) || !region.intersects(b.toAlignedRect())) continue;
        item.paint(p, target);
    }
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p.setPen(pen);
    p.setBrush(brush);
}

void Canvas::paintRasterForScreen(QPainter& p, const QRegion& region) const
{
    // A raster with nothing drawn on it is the usual case during a drag: filling is about
    // half the price of copying the pixels, and reads nothing.
    if (raster_.white()) {
        for (const QRect& r : region) p.fillRect(r, Qt::white);
        return;
    }
    const QImage& img = raster_.image();
    const qreal dpr = img.devicePixelRatio();
    const QTransform world = p.worldTransform();
    if (dpr > 1 && dpr == std::floor(dpr) && world.type() <= QTransform::TxTranslate) {
        // In device pixels, one to one: the painter's scaled path would stretch the copy.
        p.setWorldTransform(QTransform(1 / dpr, 0, 0, 1 / dpr, world.dx(), world.dy()));
        for (const QRect& r : region) {
            const QRectF dev = deviceRect(r, dpr);
            p.drawImage(dev, img, dev);
        }
        p.setWorldTransform(world);
        return;
    }
    for (const QRect& r : region) {
        const QRectF src = deviceRect(r, dpr);
        p.drawImage(QRectF(r), img, src);
    }
}

void Canvas::paintRasterForPage(QPainter& p, const QRegion& region) const
{
    const std::optional<Raster::Strokes> all = raster_.strokes();
    if (!all) {
        // Too many strokes to keep: the page gets the raster's own pixels, losslessly (an image
        // with an alpha channel is never written as JPEG).
        const qreal dpr = raster_.image().devicePixelRatio();
        const QImage img = raster_.image().convertToFormat(QImage::Format_ARGB32);
        for (const QRect& r : region) {
            const QRectF src = deviceRect(r, dpr);
            p.drawImage(QRectF(r), img, src);
        }
        return;
    }
    p.save();
    for (const QRect& r : region) p.fillRect(r, Qt::white);
    strokeRecord(p, *all, std::nullopt);
    p.restore();
}

void Canvas::paintStrokesForPage(QPainter& p, const Raster::Strokes& strokes,
                                 const std::optional<QRectF>& reach)
{
    p.save();
    strokeRecord(p, strokes, reach);
    p.restore();
}

void Canvas::strokeRecord(QPainter& p, const Raster::Strokes& strokes,
                          const std::optional<QRectF>& reach)
{
    // The strokes drawn again, in order, as the raster got them: at the printer's resolution.
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (const Raster::Stroke& s : strokes) {
        if (reach) {
            // The round cap reaches half the width past each end; antialiasing touches the
            // pixel beyond: a canvas pixel more is more than any device pixel at any scale
            // of one or more.
            const float m = s.width / 2 + 1;
            if (std::max(s.x1, s.x2) + m < reach->left() ||
                std::min(s.x1, s.x2) - m > reach->right() ||
                std::max(s.y1, s.y2) + m < reach->top() ||
                std::min(s.y1, s.y2) - m > reach->bottom())
                continue;
        }
        pen.setColor(QColor::fromRgba(s.color));
        pen.setWidthF(s.width);
        p.setPen(pen);
        if (s.x1 == s.x2 && s.y1 == s.y2)
            p.drawPoint(QPointF(s.x1, s.y1));
        else
            p.drawLine(QLineF(s.x1, s.y1, s.x2, s.y2));
    }
}

void Canvas::paintEvent(QPaintEvent* e)
{
    if (!qFuzzyCompare(devicePixelRatioF(), raster_.dpr())) raster_.setDpr(devicePixelRatioF());
    scheduler_.painting();
    QPainter p(this);
    if (!contentsRect().contains(e->rect())) {
        drawFrame(&p);
        if (focusFrameShown()) {
            // Over the sunken frame's two pixels, inside nothing of the drawing area.
            p.setPen(QPen(palette().color(QPalette::Highlight), kFrame, Qt::SolidLine,
                          Qt::SquareCap, Qt::MiterJoin));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(rect()).adjusted(kFrame / 2.0, kFrame / 2.0, -kFrame / 2.0,
                                               -kFrame / 2.0));
        }
    }
    const QRegion area = e->region().translated(-kFrame, -kFrame) & QRegion(0, 0, kWidth, kHeight);
    if (area.isEmpty()) return;
    p.translate(kFrame, kFrame);
    const PaintTarget screen{PaintTarget::Screen, devicePixelRatioF()};
    // Rectangle by rectangle: a clip of one rectangle is Qt's fast case, a clip of several
    // costs every fill and stroke a pass over its spans; and a line then strokes only its
    // part in the rectangle.
    for (const QRect& r : area) {
        p.setClipRect(r);
        paintContents(p, r, screen);
    }
}

void Canvas::paintForPage(QPainter& p, const PaintTarget& target) const
{
    // As a paint event of the whole widget draws it, with none of its bookkeeping for the
    // screen's repaints.
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    style()->drawControl(QStyle::CE_ShapedFrame, &frame, &p, this);
    p.save();
    p.translate(kFrame, kFrame);
    const QRect area(0, 0, kWidth, kHeight);
    p.setClipRect(area);
    paintContents(p, area, target);
    p.restore();
}

// --- pointer routing ----------------------------------------------------------------------

Item* Canvas::itemAt(QPointF p) const
{
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if ((*it)->takesPress(p)) return it->get();
    return nullptr;
}

void Canvas::updateFrame() { update(QRegion(rect()).subtracted(QRegion(contentsRect()))); }

void Canvas::setFocusFrame(bool shown)
{
    if (focusFrame_ == shown) return;
    focusFrame_ = shown;
    updateFrame();
}

void Canvas::setFocusFrameAllowed(bool allowed)
{
    if (focusFrameAllowed_ == allowed) return;
    focusFrameAllowed_ = allowed;
    updateFrame();
}

void Canvas::focusInEvent(QFocusEvent* e)
{
    const Qt::FocusReason r = e->reason();
    setFocusFrame(r == Qt::TabFocusReason || r == Qt::BacktabFocusReason ||
                  r == Qt::ShortcutFocusReason);
    QFrame::focusInEvent(e);
}

void Canvas::focusOutEvent(QFocusEvent* e)
{
    setFocusFrame(false);
    QFrame::focusOutEvent(e);
}

void Canvas::tabletEvent(QTabletEvent* e)
{
    if (gestures_.tablet(*e))
        e->accept();
    else
        e->ignore();
}

bool Canvas::event(QEvent* e)
{
    // A key on the focused canvas means the keyboard is in use: the frame shows again after a
    // click took it away.
    if (e->type() == QEvent::KeyPress && hasFocus()) setFocusFrame(true);
    // The window passes these on to its children. A modal dialog takes every pointer event
    // from here on, the release too; another active window means the user has turned away.
    if (e->type() == QEvent::WindowBlocked || e->type() == QEvent::WindowDeactivate) endGesture();
    return QFrame::event(e);
}

void Canvas::hideEvent(QHideEvent* e)
{
    endGesture();  // a window that is not shown loses the pointer
    QFrame::hideEvent(e);
}

void Canvas::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    gestures_.press(*e);
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    gestures_.doubleClick(*e);
}

void Canvas::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    gestures_.move(*e);
}

void Canvas::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    gestures_.release(*e);
}

}  // namespace rt
