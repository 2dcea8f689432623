// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The canvas's persistent raster: its pixels, the record of the segments painted on it (for
// drawing them again on a page at the page's resolution), and the background picture that a
// clear returns to. Plain data, no widget: the canvas shows it and tells it when to change.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace rt {

// Device pixels for a length in canvas pixels at a pixel ratio: whole pixels, none cut off.
inline int devicePixels(qreal length, qreal dpr) { return int(std::ceil(length * dpr)); }
inline QSize devicePixels(QSizeF size, qreal dpr)
{
    return QSize(devicePixels(size.width(), dpr), devicePixels(size.height(), dpr));
}
// A canvas-pixel rectangle in device pixels, for copying a raster's part one to one.
inline QRectF deviceRect(const QRectF& r, qreal dpr)
{
    return QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
}

class Raster {
public:
    struct Stroke {
        float x1, y1, x2, y2;
        float width;
        QRgb color;
    };
    using Strokes = std::vector<Stroke>;
    // Past this many segments the record stops, and the page shows the raster's pixels.
    static constexpr size_t kMaxStrokes = 100000;

    // size in canvas pixels; dpr device pixels per canvas pixel.
    explicit Raster(QSize size, qreal dpr = 1);

    QSize size() const { return size_; }
    qreal dpr() const { return dpr_; }
    // What the pixels take in bytes, whether or not they are made yet.
    size_t pixelBytes() const;
    // Another pixel ratio: what is drawn so far is scaled to it.
    void setDpr(qreal dpr);

    // The pixels, made when first needed: a session that never draws keeps its 2 MB (8 MB at
    // scale 2).
    const QImage& image() const;
    // Nothing but white is on the raster: a repaint may fill white instead of copying it.
    bool white() const { return white_; }

    // Told the canvas-pixel area of every change to the pixels (a segment, a clear, a
    // restore), so that whoever shows the raster paints it again.
    void setChangeHook(std::function<void(const QRectF&)> hook) { changed_ = std::move(hook); }

    // The pen's width, for segments painted without one.
    int drawWidth() const { return drawWidth_; }
    void setDrawWidth(int w) { drawWidth_ = w; }

    // Paints a segment, round caps and joins, cut at the edge widened by the width. Returns
    // the canvas-pixel area it may have changed, empty when it painted nothing.
    QRectF paintSegment(double x1, double y1, double x2, double y2, double width, const QColor& c);
    QRectF paintSegment(double x1, double y1, double x2, double y2, const QColor& c)
    {
        return paintSegment(x1, y1, x2, y2, drawWidth_, c);
    }
    // The canvas-pixel area a recorded segment may have changed.
    static QRectF segmentArea(double x1, double y1, double x2, double y2, double width);
    // Back to the background picture, or to white while there is none; the record with it.
    void clear();
    // The raster's current image becomes the background picture, its record with it.
    void toBackground();

    // Every segment painted since the raster was last cleared, in order, white ones
    // included, after the background picture's own; or nothing once it ran past its bound.
    std::optional<Strokes> strokes() const;
    size_t strokeCount() const { return complete_ ? count_ : 0; }

    // The background picture as it stands, to be put back later.
    struct Background;
    Background backgroundState() const;
    // The raster and its record stay as they are.
    void restoreBackground(const Background& b);
    bool hasBackground() const { return background_.has_value(); }
    const QImage* background() const { return background_ ? &*background_ : nullptr; }

    // The whole raster, record and background included, as a value that shares the pixels and
    // the record with the raster until either changes: a snapshot copies no pixels and no
    // segments, and the first segment painted after it copies the pixels once.
    struct State;
    State snapshot() const;
    // The pixels, which snapshots share or are about to, are copied ahead on a worker thread,
    // so that the next segment draws on that copy instead of copying them on the window's
    // thread. A change of the pixels before it (a clear, a restore) lets the copy go.
    void prepareToDraw();
    // Tells as changed only the segments that differ from the state's when both records are
    // whole over the same background picture; the whole raster otherwise.
    void restore(const State& s);
    // What a state holds, in bytes, counting the parts it shares with others in full: an upper
    // bound for a history that keeps a budget.
    static size_t byteCost(const State& s);

    // The record's pieces, which never change, as one list that copies share: a state copied
    // for a step, a comparison or a worker copies a pointer, not tens of thousands of them.
    // Adding to a list that others hold copies it first.
    class Pieces {
    public:
        using Piece = std::shared_ptr<const Strokes>;
        size_t size() const { return list_ ? list_->size() : 0; }
        size_t capacity() const { return list_ ? list_->capacity() : 0; }
        const Piece& operator[](size_t i) const { return (*list_)[i]; }
        const Piece* begin() const { return list_ ? list_->data() : nullptr; }
        const Piece* end() const { return list_ ? list_->data() + list_->size() : nullptr; }
        // The list's own block, the same for every copy of it; null while it is empty.
        const void* block() const { return list_.get(); }
        void clear() { list_.reset(); }
        void push_back(Piece piece) { own(size() + 1).push_back(std::move(piece)); }
        void assign(size_t n, const Piece& piece) { own(n).assign(n, piece); }
        friend bool operator==(const Pieces& a, const Pieces& b)
        {
            return a.list_ == b.list_ || std::equal(a.begin(), a.end(), b.begin(), b.end());
        }

    private:
        // The list to write, held by nothing else, with room for n pieces and no more: a
        // state keeps its list as it is then.
        std::vector<Piece>& own(size_t n)
        {
            if (!list_ || list_.use_count() > 1) {
                auto fresh = std::make_shared<std::vector<Piece>>();
                fresh->reserve(n);
                if (list_) fresh->assign(list_->begin(), list_->end());
                list_ = std::move(fresh);
            } else {
                list_->reserve(n);
            }
            return *list_;
        }
        std::shared_ptr<std::vector<Piece>> list_;
    };

private:
    QImage whiteImage() const;
    QImage rescaled(const QImage& old) const;
    // The piece being written joins the shared ones, so that others may hold it.
    void seal() const;
    void drop();
    // Tells the areas of the segments that make the raster's pixels and the state's differ;
    // false, having told nothing, when they are not known or too many.
    bool markDifference(const State& s) const;
    static constexpr size_t kMarkedSegments = 4096;

    // The copy prepareToDraw() makes; shared with the worker that makes it.
    struct Ahead;
    // The copy if it is of the pixels as they stand, waited for if it is still being made;
    // a null picture otherwise. Either way the raster lets go of it.
    QImage takeAhead();

    void changed(const QRectF& r) const
    {
        if (changed_) changed_(r);
    }

    QSize size_;
    qreal dpr_ = 1;
    int drawWidth_ = 1;
    std::function<void(const QRectF&)> changed_;
    mutable QImage image_;  // null while nothing has been drawn on white
    std::shared_ptr<Ahead> ahead_;
    bool white_ = true;
    mutable Pieces pieces_;
    mutable Strokes tail_;
    size_t count_ = 0;
    bool complete_ = true;  // false once the record ran past its bound
    std::optional<QImage> background_;
    Pieces bgPieces_;  // the background picture's record
    size_t bgCount_ = 0;
    bool bgComplete_ = true;
    bool bgWhite_ = false;  // the picture is all white
    quint64 base_ = 0;      // what the record was painted over, as State::base
    quint64 bgBase_ = 0;
};

struct Raster::Background {
    std::optional<QImage> image;
    Pieces pieces;
    size_t count = 0;
    bool complete = true;
    bool white = false;
    quint64 base = 0;  // the pixels its record was painted over
};

struct Raster::State {
    QImage image;
    qreal dpr = 1;
    bool white = true;
    Pieces pieces;
    size_t count = 0;
    bool complete = true;
    // The pixels the record was painted over: 0 for white, another value for each picture
    // that no record explains (a raster scaled to another pixel ratio).
    quint64 base = 0;
    Background background;
};

}  // namespace rt
