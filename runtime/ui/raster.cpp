// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/raster.h"

#include <QMutex>
#include <QPainter>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "runtime/ui/geometry.h"

namespace rt {

Raster::Raster(QSize size, qreal dpr) : size_(size), dpr_(dpr > 0 ? dpr : 1) {}

QImage Raster::whiteImage() const
{
    QImage img(devicePixels(QSizeF(size_), dpr_), QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr_);
    img.fill(Qt::white);
    return img;
}

QImage Raster::rescaled(const QImage& old) const
{
    QImage img = whiteImage();
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(size_)), old);
    return img;
}

namespace {
// A picture no record explains, for State::base.
quint64 newBase()
{
    static std::atomic<quint64> next{1};
    return next++;
}
}  // namespace

void Raster::setDpr(qreal dpr)
{
    if (dpr <= 0) dpr = 1;
    dpr_ = dpr;
    ahead_.reset();
    // Scaled pixels are no longer those the record paints at this ratio.
    if (!image_.isNull()) {
        image_ = rescaled(image_);
        base_ = newBase();
    }
    if (background_) {
        background_ = rescaled(*background_);
        bgBase_ = newBase();
    }
}

size_t Raster::pixelBytes() const
{
    const QSize px = devicePixels(QSizeF(size_), dpr_);
    return size_t(std::max(px.width(), 0)) * size_t(std::max(px.height(), 0)) * sizeof(QRgb);
}

const QImage& Raster::image() const
{
    if (image_.isNull()) image_ = whiteImage();
    return image_;
}

QRectF Raster::paintSegment(double x1, double y1, double x2, double y2, double w, const QColor& c)
{
    const ClipBox box{-w, -w, size_.width() + w, size_.height() + w};
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return QRectF();
    if (!clipSegment(x1, y1, x2, y2, box)) return QRectF();
    // Painted in device pixels with no transform: on a HiDPI raster the painter's scaled path
    // takes about twice as long for thin segments, and this runs on every pointer move.
    image();
    if (ahead_) {
        // Pixels still shared with a snapshot are drawn on in the copy made of them ahead.
        const bool shared = !image_.isDetached();
        QImage own = shared ? takeAhead() : QImage();
        ahead_.reset();
        if (!own.isNull()) {
            own.setDevicePixelRatio(image_.devicePixelRatio());
            image_ = std::move(own);
        }
    }
    const qreal dpr = image_.devicePixelRatio();
    image_.setDevicePixelRatio(1);
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(c, w * dpr, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (x1 == x2 && y1 == y2)
        p.drawPoint(QPointF(x1 * dpr, y1 * dpr));
    else
        p.drawLine(QLineF(x1 * dpr, y1 * dpr, x2 * dpr, y2 * dpr));
    p.end();
    image_.setDevicePixelRatio(dpr);
    white_ = false;
    if (complete_) {
        if (count_ < kMaxStrokes) {
            tail_.push_back({float(x1), float(y1), float(x2), float(y2), float(w), c.rgba()});
            ++count_;
        } else {
            drop();
        }
    }
    const QRectF area = segmentArea(x1, y1, x2, y2, w);
    changed(area);
    return area;
}

QRectF Raster::segmentArea(double x1, double y1, double x2, double y2, double w)
{
    // Half the width, and the antialiased edge's pixel beyond it.
    const double m = w / 2.0 + 1.5;
    return QRectF(QPointF(std::min(x1, x2) - m, std::min(y1, y2) - m),
                  QPointF(std::max(x1, x2) + m, std::max(y1, y2) + m));
}

void Raster::clear()
{
    ahead_.reset();
    if (background_)
        image_ = *background_;  // implicitly shared until the next stroke
    else
        image_ = QImage();  // white, made again when something is drawn
    white_ = !background_ || bgWhite_;
    pieces_ = bgPieces_;
    tail_.clear();
    tail_.shrink_to_fit();
    count_ = bgCount_;
    complete_ = bgComplete_;
    base_ = background_ ? bgBase_ : 0;
    changed(QRectF(QPointF(0, 0), QSizeF(size_)));
}

void Raster::toBackground()
{
    // A raster not yet made is white: the picture is made white without making it too.
    background_ = image_.isNull() ? whiteImage() : image_.copy();
    bgWhite_ = white_;
    seal();
    bgPieces_ = pieces_;
    bgCount_ = count_;
    bgComplete_ = complete_;
    bgBase_ = base_;
}

Raster::Background Raster::backgroundState() const
{
    return {background_, bgPieces_, bgCount_, bgComplete_, bgWhite_, bgBase_};
}

void Raster::restoreBackground(const Background& b)
{
    background_ = b.image;
    bgPieces_ = b.pieces;
    bgCount_ = b.count;
    bgComplete_ = b.complete;
    bgWhite_ = b.image && b.white;
    bgBase_ = b.base;
}

std::optional<Raster::Strokes> Raster::strokes() const
{
    if (!complete_) return std::nullopt;
    Strokes all;
    all.reserve(count_);
    for (const auto& piece : pieces_) all.insert(all.end(), piece->begin(), piece->end());
    all.insert(all.end(), tail_.begin(), tail_.end());
    return all;
}

void Raster::seal() const
{
    if (tail_.empty()) return;
    pieces_.push_back(std::make_shared<const Strokes>(std::move(tail_)));
    tail_ = Strokes();
}

void Raster::drop()
{
    complete_ = false;
    pieces_.clear();
    tail_.clear();
    tail_.shrink_to_fit();
    count_ = 0;
}

Raster::State Raster::snapshot() const
{
    seal();
    return {image_, dpr_, white_, pieces_, count_, complete_, base_, backgroundState()};
}

struct Raster::Ahead {
    qint64 key = 0;  // the pixels it copies, by their cache key, which every change changes
    QMutex mutex;
    QWaitCondition made;
    bool done = false;
    QImage source;
    QImage copy;
};

namespace {
QThreadPool& aheadPool()
{
    // One thread: a copy asked for while one is being made replaces it.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}
}  // namespace

void Raster::prepareToDraw()
{
    // Not shared yet, perhaps: the next step's state will share them, as it starts.
    if (image_.isNull() || (ahead_ && ahead_->key == image_.cacheKey())) return;
    auto a = std::make_shared<Ahead>();
    a->key = image_.cacheKey();
    a->source = image_;
    ahead_ = a;
    aheadPool().start([a] {
        // A copy let go of before it is made is not made.
        QImage copy = a.use_count() > 1 ? a->source.copy() : QImage();
        const QMutexLocker lock(&a->mutex);
        a->copy = std::move(copy);
        a->source = QImage();
        a->done = true;
        a->made.wakeAll();
    });
}

QImage Raster::takeAhead()
{
    std::shared_ptr<Ahead> a = std::move(ahead_);
    ahead_.reset();
    if (!a || image_.isNull() || a->key != image_.cacheKey()) return QImage();
    const QMutexLocker lock(&a->mutex);
    // Being made: what is left of one copy is less than the whole copy a segment would make.
    while (!a->done) a->made.wait(&a->mutex);
    return std::move(a->copy);
}

bool Raster::markDifference(const State& s) const
{
    // Both records whole, at one pixel ratio, over one background picture: the pixels of each
    // are that picture (white without one) and their record's segments, in order.
    if (!complete_ || !s.complete || s.dpr != dpr_ || s.base != base_) return false;
    const auto key = [](const std::optional<QImage>& img) { return img ? img->cacheKey() : 0; };
    if (key(background_) != key(s.background.image) || bgPieces_ != s.background.pieces)
        return false;
    size_t shared = 0;
    while (shared < pieces_.size() && shared < s.pieces.size() &&
           pieces_[shared] == s.pieces[shared])
        ++shared;
    size_t segments = tail_.size();
    for (size_t i = shared; i < pieces_.size(); ++i) segments += pieces_[i]->size();
    for (size_t i = shared; i < s.pieces.size(); ++i) segments += s.pieces[i]->size();
    // Past this, one whole repaint costs less than marking them.
    if (segments > kMarkedSegments) return false;
    const auto mark = [&](const Strokes& strokes) {
        for (const Stroke& k : strokes) changed(segmentArea(k.x1, k.y1, k.x2, k.y2, k.width));
    };
    for (size_t i = shared; i < pieces_.size(); ++i) mark(*pieces_[i]);
    mark(tail_);
    for (size_t i = shared; i < s.pieces.size(); ++i) mark(*s.pieces[i]);
    return true;
}

void Raster::restore(const State& s)
{
    // An undo of a stroke shows again only where that stroke was.
    const bool marked = markDifference(s);
    ahead_.reset();
    image_ = s.image;
    white_ = s.white;
    pieces_ = s.pieces;
    tail_.clear();
    count_ = s.count;
    complete_ = s.complete;
    base_ = s.base;
    restoreBackground(s.background);
    // Taken at another pixel ratio (the window went to another screen): shown at this one.
    if (s.dpr != dpr_) {
        const qreal now = dpr_;
        dpr_ = s.dpr;
        setDpr(now);
    }
    if (!marked) changed(QRectF(QPointF(0, 0), QSizeF(size_)));
}

size_t Raster::byteCost(const State& s)
{
    auto bytes = [](const QImage& img) {
        return size_t(std::max<qsizetype>(img.sizeInBytes(), 0));
    };
    size_t n = sizeof(State) + bytes(s.image) + s.count * sizeof(Stroke);
    if (s.background.image) n += bytes(*s.background.image) + s.background.count * sizeof(Stroke);
    return n;
}

}  // namespace rt
