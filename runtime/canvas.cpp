// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/geometry.h"

namespace rt {

Canvas::Canvas(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kFrame);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    makeRaster(devicePixelRatioF());
}

Canvas::~Canvas() = default;

void Canvas::makeRaster(qreal dpr)
{
    if (dpr <= 0) dpr = 1;
    rasterDpr_ = dpr;
    auto rescale = [&](const QImage& old) {
        QImage img = whiteRaster();
        QPainter p(&img);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(0, 0, kWidth, kHeight), old);
        return img;
    };
    if (!raster_.isNull()) raster_ = rescale(raster_);
    if (background_) background_ = rescale(*background_);
}

QImage Canvas::whiteRaster() const
{
    const QSize px(int(std::ceil(kWidth * rasterDpr_)), int(std::ceil(kHeight * rasterDpr_)));
    QImage img(px, QImage::Format_RGB32);
    img.setDevicePixelRatio(rasterDpr_);
    img.fill(Qt::white);
    return img;
}

const QImage& Canvas::raster() const
{
    // Made when first needed: a session that never draws keeps its 2 MB (8 MB at scale 2).
    if (raster_.isNull()) raster_ = whiteRaster();
    return raster_;
}

// --- raster -------------------------------------------------------------------------------

void Canvas::paintSegment(double x1, double y1, double x2, double y2, const QColor& c)
{
    const double w = drawWidth_;
    const ClipBox box{-w, -w, kWidth + w, kHeight + w};
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    if (!clipSegment(x1, y1, x2, y2, box)) return;
    // Painted in device pixels with no transform: on a HiDPI raster the painter's scaled path
    // takes about twice as long for the thin pens, and this runs on every pointer move.
    raster();
    const qreal dpr = raster_.devicePixelRatio();
    raster_.setDevicePixelRatio(1);
    QPainter p(&raster_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(c, w * dpr, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (x1 == x2 && y1 == y2)
        p.drawPoint(QPointF(x1 * dpr, y1 * dpr));
    else
        p.drawLine(QLineF(x1 * dpr, y1 * dpr, x2 * dpr, y2 * dpr));
    p.end();
    raster_.setDevicePixelRatio(dpr);
    rasterWhite_ = false;
    if (complete_) {
        if (strokeCount() < kMaxStrokes)
            strokes_.push_back({float(x1), float(y1), float(x2), float(y2), float(w), c.rgba()});
        else
            dropStrokes();
    }
    const double m = w / 2.0 + 1.5;
    markDirty(QRectF(QPointF(std::min(x1, x2) - m, std::min(y1, y2) - m),
                     QPointF(std::max(x1, x2) + m, std::max(y1, y2) + m)));
}

void Canvas::clearRaster()
{
    if (background_)
        raster_ = *background_;  // implicitly shared until the next stroke
    else
        raster_ = QImage();  // white, made again when something is drawn
    rasterWhite_ = !background_ || bgWhite_;
    base_ = bgStrokes_;
    strokes_.clear();
    strokes_.shrink_to_fit();
    complete_ = bgComplete_;
    markDirty(QRectF(0, 0, kWidth, kHeight));
}

void Canvas::rasterToBackground()
{
    // A raster not yet made is white: the picture is made white without making it too.
    background_ = raster_.isNull() ? whiteRaster() : raster_.copy();
    bgWhite_ = rasterWhite_;
    if (complete_) {
        auto all = std::make_shared<Strokes>();
        all->reserve(strokeCount());
        if (base_) all->insert(all->end(), base_->begin(), base_->end());
        all->insert(all->end(), strokes_.begin(), strokes_.end());
        bgStrokes_ = std::move(all);
    } else {
        bgStrokes_.reset();
    }
    bgComplete_ = complete_;
    base_ = bgStrokes_;
    strokes_.clear();
    strokes_.shrink_to_fit();
}

void Canvas::restoreBackground(const Background& b)
{
    // The raster stays as it is, and so does its record.
    background_ = b.image;
    bgStrokes_ = b.strokes;
    bgComplete_ = b.complete;
    bgWhite_ = b.image && b.white;
}

size_t Canvas::strokeCount() const { return (base_ ? base_->size() : 0) + strokes_.size(); }

std::optional<Canvas::Strokes> Canvas::strokes() const
{
    if (!complete_) return std::nullopt;
    Strokes all;
    all.reserve(strokeCount());
    if (base_) all.insert(all.end(), base_->begin(), base_->end());
    all.insert(all.end(), strokes_.begin(), strokes_.end());
    return all;
}

void Canvas::dropStrokes()
{
    complete_ = false;
    base_.reset();
    strokes_.clear();
    strokes_.shrink_to_fit();
}

// --- items --------------------------------------------------------------------------------

void Canvas::adopt(Item* item)
{
    layers_[static_cast<int>(item->layer_)].emplace_back(item);
    if (item->visible_) markDirty(item->bounds());
}

void Canvas::markDirty(const QRectF& r)
{
    // Being shown paints everything.
    if (!isVisible()) return;
    // Clip while still in reals: far-off items would overflow whole-pixel rectangles.
    const QRectF clipped = r & QRectF(0, 0, kWidth, kHeight);
    if (clipped.isEmpty()) return;
    QRect area = clipped.toAlignedRect();
    for (int i = 0; i < dirtyCount_; ++i)
        if (dirty_[i].contains(area)) return;
    auto size = [](const QRect& a) { return qint64(a.width()) * a.height(); };
    for (;;) {
        // Rectangles that overlap become one: Qt would cut overlapping ones into many bands,
        // each painted and sent on its own, and each costs more than the pixels it saves.
        int hit = -1;
        for (int i = 0; i < dirtyCount_ && hit < 0; ++i)
            if (dirty_[i].intersects(area)) hit = i;
        if (hit >= 0) {
            area |= dirty_[hit];
            dirty_[hit] = dirty_[--dirtyCount_];
            continue;
        }
        if (dirtyCount_ < kDirtyRects) {
            dirty_[dirtyCount_++] = area;
            break;
        }
        // Full: join the two of the four whose joint box adds the least unchanged area.
        QRect all[kDirtyRects + 1];
        std::copy(dirty_, dirty_ + kDirtyRects, all);
        all[kDirtyRects] = area;
        int bi = 0, bj = 1;
        qint64 best = std::numeric_limits<qint64>::max();
        for (int i = 0; i < kDirtyRects + 1; ++i)
            for (int j = i + 1; j < kDirtyRects + 1; ++j) {
                const qint64 extra = size(all[i] | all[j]) - size(all[i]) - size(all[j]);
                if (extra < best) {
                    best = extra;
                    bi = i;
                    bj = j;
                }
            }
        area = all[bi] | all[bj];
        dirtyCount_ = 0;
        for (int i = 0; i < kDirtyRects + 1; ++i)
            if (i != bi && i != bj) dirty_[dirtyCount_++] = all[i];
    }
    if (!paintAsked_ && !frameTimer_.isActive()) scheduleFrame();
}

QRegion Canvas::dirtyRegion() const
{
    QRegion r;
    for (int i = 0; i < dirtyCount_; ++i) r += dirty_[i];
    return r;
}

qint64 Canvas::frameInterval() const
{
    if (frameNs_ >= 0) return frameNs_;
    const QScreen* s = screen();
    const qreal hz = s ? s->refreshRate() : 60;
    return qint64(1e9 / std::clamp(hz > 0 ? hz : 60, 24.0, 240.0));
}

void Canvas::scheduleFrame()
{
    // The first change after a pause is painted at once; one that comes sooner than a frame
    // after the last repaint waits, and whatever else changes meanwhile joins it. The wait
    // ends at the first pointer move once the frame is due (paintIfDue), and a drag sends
    // those anyway; the timer paints a frame later only when none comes. A timer at the
    // frame itself would wake the program once more each frame.
    const qint64 frame = frameInterval();
    const qint64 since = sinceFrame_.isValid() ? sinceFrame_.nsecsElapsed() : frame;
    if (since >= frame) {
        flushDirty();
        return;
    }
    const int ms = int((2 * frame - since + 999999) / 1000000);
    frameTimer_.start(ms, Qt::PreciseTimer, this);
}

void Canvas::paintIfDue()
{
    if (!frameTimer_.isActive() || sinceFrame_.nsecsElapsed() < frameInterval()) return;
    frameTimer_.stop();
    flushDirty();
}

void Canvas::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != frameTimer_.timerId()) {
        QFrame::timerEvent(e);
        return;
    }
    frameTimer_.stop();
    flushDirty();
}

void Canvas::flushDirty()
{
    if (dirtyCount_ == 0) return;
    for (int i = 0; i < dirtyCount_; ++i) update(dirty_[i].translated(kFrame, kFrame));
    dirtyCount_ = 0;
    paintAsked_ = true;
}

bool Canvas::eventFilter(QObject* watched, QEvent* e)
{
    // What changed after the repaint was asked for goes into the same repaint.
    if (e->type() == QEvent::UpdateRequest && watched == window() && paintAsked_) flushDirty();
    return false;
}

void Canvas::showEvent(QShowEvent* e)
{
    QFrame::showEvent(e);
    window()->removeEventFilter(this);
    window()->installEventFilter(this);
    dirtyCount_ = 0;  // being shown paints everything
    paintAsked_ = false;
    frameTimer_.stop();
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
    // No save and restore around each item: each sets what it uses, and a layer starts with
    // the painter's own smoothing; the state a caller gave is back at the end.
    const QRectF areaF(region.boundingRect());
    const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
    const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
    const QPen pen = p.pen();
    const QBrush brush = p.brush();
    for (const auto& layer : layers_) {
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        for (const auto& item : layer) {
            if (!item->visible_) continue;
            const QRectF b = item->bounds();
            if (!b.intersects(areaF) || !region.intersects(b.toAlignedRect())) continue;
            item->paint(p, target);
        }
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
    if (rasterWhite_) {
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
    if (!qFuzzyCompare(devicePixelRatioF(), rasterDpr_)) makeRaster(devicePixelRatioF());
    // Changes made since the paint was asked for and not yet handed over go into the next
    // one, a frame from now.
    paintAsked_ = false;
    sinceFrame_.start();
    if (dirtyCount_ > 0 && !frameTimer_.isActive()) scheduleFrame();
    QPainter p(this);
    if (!contentsRect().contains(e->rect())) drawFrame(&p);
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
    // Labels lie above pictures; the topmost item under the pointer takes the press.
    for (Layer l : {Layer::NameLabel, Layer::PointLabels}) {
        const auto& items = layers_[static_cast<int>(l)];
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if ((*it)->visible_ && static_cast<LabelItem*>(it->get())->rect().contains(p))
                return it->get();
    }
    const auto& pics = layers_[static_cast<int>(Layer::Pictures)];
    for (auto it = pics.rbegin(); it != pics.rend(); ++it)
        if ((*it)->visible_ && static_cast<PictureItem*>(it->get())->rect().contains(p))
            return it->get();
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

bool Canvas::event(QEvent* e)
{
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
    const QPointF pos = e->position() - QPointF(kFrame, kFrame);
    endIfReleaseLost(e->buttons() & ~e->button());
    lastPos_ = pos;
    lastShift_ = shiftCode(e->modifiers());
    if (pressedItem_) return;  // another button while an item holds the pointer
    lastPressedItem_ = nullptr;
    if (e->buttons() == e->button()) {
        if (Item* hit = itemAt(pos)) {
            // Only the left button clicks a picture; the others go to it and do nothing.
            pressedItem_ = hit;
            lastPressedItem_ = hit;
            clickArmed_ = e->button() == Qt::LeftButton && hit->layer_ == Layer::Pictures;
            return;
        }
    }
    held_ |= e->button();
    if (onMouseDown)
        onMouseDown(buttonCode(e->button()), lastShift_, float(pos.x()), float(pos.y()));
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click on a picture belongs to the click the first one made.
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
    if (onMouseMove)
        onMouseMove(buttonsCode(e->buttons()), lastShift_, float(pos.x()), float(pos.y()));
    paintIfDue();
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
        if (click && item->visible_ && static_cast<PictureItem*>(item)->rect().contains(pos) &&
            onPictureClick)
            onPictureClick(item->index_);
        return;
    }
    held_ &= ~e->button();
    if (onMouseUp) onMouseUp(buttonCode(e->button()), lastShift_, float(pos.x()), float(pos.y()));
}

}  // namespace rt
