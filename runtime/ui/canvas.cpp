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
                  [this] { frameTimer_.stop(); }, [this] { return clock_.nsecsElapsed(); },
                  [this] { return frameInterval(); }})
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
}

Canvas::~Canvas() = default;

// --- raster -------------------------------------------------------------------------------

void Canvas::paintSegment(double x1, double y1, double x2, double y2, const QColor& c)
{
    markDirty(raster_.paintSegment(x1, y1, x2, y2, drawWidth_, c));
}

void Canvas::clearRaster()
{
    raster_.clear();
    markDirty(QRectF(0, 0, kWidth, kHeight));
}

void Canvas::rasterToBackground() { raster_.toBackground(); }

void Canvas::restoreRaster(const Raster::State& s)
{
    raster_.restore(s);
    if (!qFuzzyCompare(devicePixelRatioF(), raster_.dpr())) raster_.setDpr(devicePixelRatioF());
    markDirty(QRectF(0, 0, kWidth, kHeight));
}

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
    const QImage& img = raster();
    const qreal dpr = img.devicePixelRatio();
    const QTransform world = p.worldTransform();
    if (dpr > 1 && dpr == std::floor(dpr) && world.type() <= QTransform::TxTranslate) {
        // In device pixels, one to one: the painter's scaled path would stretch the copy.
        p.setWorldTransform(QTransform(1 / dpr, 0, 0, 1 / dpr, world.dx(), world.dy()));
        for (const QRect& r : region) {
            const QRectF dev(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
            p.drawImage(dev, img, dev);
        }
        p.setWorldTransform(world);
        return;
    }
    for (const QRect& r : region) {
        const QRectF src(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
        p.drawImage(QRectF(r), img, src);
    }
}

void Canvas::paintRasterForPage(QPainter& p, const QRegion& region) const
{
    const std::optional<Strokes> all = strokes();
    if (!all) {
        // Too many strokes to keep: the page gets the raster's own pixels, losslessly (an image
        // with an alpha channel is never written as JPEG).
        const qreal dpr = raster().devicePixelRatio();
        const QImage img = raster().convertToFormat(QImage::Format_ARGB32);
        for (const QRect& r : region) {
            const QRectF src(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
            p.drawImage(QRectF(r), img, src);
        }
        return;
    }
    // The strokes drawn again, in order, as the raster got them: at the printer's resolution.
    p.save();
    for (const QRect& r : region) p.fillRect(r, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (const Stroke& s : *all) {
        pen.setColor(QColor::fromRgba(s.color));
        pen.setWidthF(s.width);
        p.setPen(pen);
        if (s.x1 == s.x2 && s.y1 == s.y2)
            p.drawPoint(QPointF(s.x1, s.y1));
        else
            p.drawLine(QLineF(s.x1, s.y1, s.x2, s.y2));
    }
    p.restore();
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

int Canvas::buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return LeftButton;
    case Qt::RightButton: return RightButton;
    case Qt::MiddleButton: return MiddleButton;
    case Qt::NoButton: return 0;
    default: return OtherButton;
    }
}

static int buttonsCode(Qt::MouseButtons bs)
{
    int code = 0;
    if (bs & Qt::LeftButton) code |= LeftButton;
    if (bs & Qt::RightButton) code |= RightButton;
    if (bs & Qt::MiddleButton) code |= MiddleButton;
    return code;
}

int Canvas::shiftCode(Qt::KeyboardModifiers m)
{
    int code = 0;
    if (m & Qt::ShiftModifier) code |= 1;
    if (m & Qt::ControlModifier) code |= 2;
    if (m & Qt::AltModifier) code |= 4;
    return code;
}

Item* Canvas::itemAt(QPointF p) const
{
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if ((*it)->takesPress(p)) return it->get();
    return nullptr;
}

void Canvas::endGesture()
{
    pressedItem_ = nullptr;  // a press on a picture that ends this way makes no click
    clickArmed_ = false;
    if (held_ == Qt::NoButton) return;
    int button = OtherButton;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (held_ & b) {
            button = buttonCode(b);
            break;
        }
    }
    held_ = Qt::NoButton;  // first, so that a handler ending the gesture again finds none
    if (onMouseUp) onMouseUp(button, lastShift_, float(lastPos_.x()), float(lastPos_.y()));
    scheduler_.pointerReleased();
}

void Canvas::endIfReleaseLost(Qt::MouseButtons stillDown)
{
    if ((held_ & ~stillDown) != Qt::NoButton) {
        endGesture();
    } else if (pressedItem_ && stillDown == Qt::NoButton) {
        pressedItem_ = nullptr;
        clickArmed_ = false;
    }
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
    // The pen end comes as the mouse events Qt makes of it, as a mouse's do. The eraser end's
    // events are handed on here as the same pointer events, marked as the eraser's.
    if (e->pointerType() != QPointingDevice::PointerType::Eraser) {
        e->ignore();
        return;
    }
    QEvent::Type type;
    switch (e->type()) {
    case QEvent::TabletPress: type = QEvent::MouseButtonPress; break;
    case QEvent::TabletMove: type = QEvent::MouseMove; break;
    case QEvent::TabletRelease: type = QEvent::MouseButtonRelease; break;
    default: e->ignore(); return;
    }
    e->accept();
    QMouseEvent m(type, e->position(), e->scenePosition(), e->globalPosition(), e->button(),
                  e->buttons(), e->modifiers(), e->pointingDevice());
    eraserPointer_ = true;
    if (type == QEvent::MouseButtonPress)
        mousePressEvent(&m);
    else if (type == QEvent::MouseMove)
        mouseMoveEvent(&m);
    else
        mouseReleaseEvent(&m);
    eraserPointer_ = false;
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
    setFocusFrame(false);  // the pointer is in use now
    const QPointF pos = e->position() - QPointF(kFrame, kFrame);
    endIfReleaseLost(e->buttons() & ~e->button());
    lastPos_ = pos;
    lastShift_ = shiftCode(e->modifiers());
    if (pressedItem_) return;  // another button while an item holds the pointer
    lastPressedItem_ = nullptr;
    if (e->buttons() == e->button()) {
        if (Item* hit = itemAt(pos)) {
            // Only the left button clicks an item; the others go to it and do nothing.
            pressedItem_ = hit;
            lastPressedItem_ = hit;
            clickArmed_ = e->button() == Qt::LeftButton && hit->clicks();
            return;
        }
    }
    held_ |= e->button();
    if (onMouseDown)
        onMouseDown(buttonCode(e->button()), lastShift_, float(pos.x()), float(pos.y()));
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click on an item belongs to the click the first one made.
    // On the canvas itself a quick second press is a press like any other: drags start there.
    const QPointF pos = e->position() - QPointF(kFrame, kFrame);
    if (!pressedItem_ && lastPressedItem_ && e->buttons() == e->button() &&
        itemAt(pos) == lastPressedItem_) {
        e->accept();
        endIfReleaseLost(e->buttons() & ~e->button());
        lastPos_ = pos;
        lastShift_ = shiftCode(e->modifiers());
        pressedItem_ = lastPressedItem_;
        clickArmed_ = false;
        return;
    }
    mousePressEvent(e);
}

void Canvas::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    const QPointF pos = e->position() - QPointF(kFrame, kFrame);
    endIfReleaseLost(e->buttons());
    lastPos_ = pos;
    lastShift_ = shiftCode(e->modifiers());
    if (pressedItem_) return;
    scheduler_.moveBegins();
    if (onMouseMove)
        onMouseMove(buttonsCode(e->buttons()), lastShift_, float(pos.x()), float(pos.y()));
    // A change waiting for its frame or for the next move of a pair goes now if it is due.
    scheduler_.pointerMoved();
}

void Canvas::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    const QPointF pos = e->position() - QPointF(kFrame, kFrame);
    endIfReleaseLost(e->buttons() | e->button());
    lastPos_ = pos;
    lastShift_ = shiftCode(e->modifiers());
    if (pressedItem_) {
        Item* item = pressedItem_;
        const bool click = clickArmed_ && e->button() == Qt::LeftButton;
        if (click) clickArmed_ = false;
        if (e->buttons() == Qt::NoButton) pressedItem_ = nullptr;
        if (click && item->takesPress(pos) && onPictureClick) onPictureClick(item->index_);
        return;
    }
    held_ &= ~e->button();
    if (onMouseUp) onMouseUp(buttonCode(e->button()), lastShift_, float(pos.x()), float(pos.y()));
    scheduler_.pointerReleased();
}

}  // namespace rt
