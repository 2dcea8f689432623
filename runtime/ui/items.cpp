// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/items.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QTextLayout>

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "runtime/page/bold_outline.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/device_pixels.h"
#include "runtime/ui/geometry.h"
#include "runtime/ui/palette.h"

namespace rt {

namespace {

// Area a line may paint into: the drawing area widened by the line's width.
ClipBox lineBox(int width)
{
    const double m = width + 2.0;
    return {-m, -m, Canvas::kWidth + m, Canvas::kHeight + m};
}

// The value an item keeps for v, or nothing when v is refused or changes nothing.
bool differs(float field, double v, float& out)
{
    if (!std::isfinite(v)) return false;
    out = toSingle(v);
    return out != field;
}

// The outline of the dark part of a picture, traced along the middle of its anti-aliased edges
// (marching squares on the pixels' darkness), in the picture's pixels: black letters on white
// go to a page as their shapes, sharp at any resolution, instead of as a picture of pixels.
QPainterPath traceDark(const QImage& img)
{
    const int w = img.width(), h = img.height();
    const QImage gray = img.convertToFormat(QImage::Format_Grayscale8);
    // Darkness at a pixel's centre, white around the picture so that every outline closes.
    auto d = [&](int x, int y) -> double {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return 1.0 - gray.constScanLine(y)[x] / 255.0;
    };
    constexpr double kMid = 0.5;
    // Every crossing of the outline with a line between two pixel centres has a key: the edge
    // of a cell, horizontal or vertical, by its first pixel.
    auto hKey = [&](int x, int y) { return (qint64(y + 1) * (w + 2) + (x + 1)) * 2; };
    auto vKey = [&](int x, int y) { return (qint64(y + 1) * (w + 2) + (x + 1)) * 2 + 1; };
    auto cross = [&](double a, double b) { return (kMid - a) / (b - a); };
    struct Step {
        qint64 to;
        QPointF from;
    };
    QHash<qint64, Step> next;
    for (int y = -1; y < h; ++y)
        for (int x = -1; x < w; ++x) {
            const double tl = d(x, y), tr = d(x + 1, y), br = d(x + 1, y + 1), bl = d(x, y + 1);
            const int cell = (tl > kMid) << 3 | (tr > kMid) << 2 | (br > kMid) << 1 | (bl > kMid);
            if (cell == 0 || cell == 15) continue;
            // The four edges of the cell: top, right, bottom, left.
            const QPointF at[4] = {{x + cross(tl, tr), double(y)},
                                   {x + 1.0, y + cross(tr, br)},
                                   {x + cross(bl, br), y + 1.0},
                                   {double(x), y + cross(tl, bl)}};
            const qint64 key[4] = {hKey(x, y), vKey(x + 1, y), hKey(x, y + 1), vKey(x, y)};
            const bool centre = (tl + tr + br + bl) / 4 > kMid;
            static const int kPairs[16][4] = {
                {-1, -1, -1, -1}, {3, 2, -1, -1}, {2, 1, -1, -1}, {3, 1, -1, -1},
                {0, 1, -1, -1},   {3, 0, 2, 1},   {0, 2, -1, -1}, {3, 0, -1, -1},
                {3, 0, -1, -1},   {0, 2, -1, -1}, {0, 1, 3, 2},   {0, 1, -1, -1},
                {3, 1, -1, -1},   {2, 1, -1, -1}, {3, 2, -1, -1}, {-1, -1, -1, -1}};
            // A saddle: the centre decides which corners the dark part joins.
            static const int kLightSaddle[2][4] = {{3, 2, 0, 1}, {3, 0, 2, 1}};
            const int* pairs = (cell == 5 && !centre)    ? kLightSaddle[0]
                               : (cell == 10 && !centre) ? kLightSaddle[1]
                                                         : kPairs[cell];
            // The ends of each edge, and their darkness.
            const QPointF corner[4][2] = {{{double(x), double(y)}, {x + 1.0, double(y)}},
                                          {{x + 1.0, double(y)}, {x + 1.0, y + 1.0}},
                                          {{double(x), y + 1.0}, {x + 1.0, y + 1.0}},
                                          {{double(x), double(y)}, {double(x), y + 1.0}}};
            const double value[4][2] = {{tl, tr}, {tr, br}, {bl, br}, {tl, bl}};
            for (int k = 0; k < 4 && pairs[k] >= 0; k += 2) {
                int a = pairs[k], b = pairs[k + 1];
                // Each step keeps the dark side on the same hand: the dark end of the edge it
                // starts from lies that side of it.
                const QPointF dark = value[a][0] > kMid ? corner[a][0] : corner[a][1];
                const QPointF v = at[b] - at[a], toDark = dark - at[a];
                if (v.x() * toDark.y() - v.y() * toDark.x() < 0) {
                    // Walked the other way, the step has the dark side on that hand.
                    std::swap(a, b);
                }
                next.insert(key[a], {key[b], at[a]});
            }
        }
    QPainterPath path;
    while (!next.isEmpty()) {
        const qint64 first = next.begin().key();
        qint64 k = first;
        bool started = false;
        while (next.contains(k)) {
            const Step s = next.take(k);
            const QPointF pt = s.from + QPointF(0.5, 0.5);  // a pixel's centre
            started ? path.lineTo(pt) : path.moveTo(pt);
            started = true;
            k = s.to;
        }
        path.closeSubpath();
    }
    return path;
}

bool whole(double v) { return v == std::floor(v); }

// Fills a rectangle given in device pixels from the painter's origin, under a hundred rows at
// a time: the raster engine hands a fill of 96 rows or more to its thread pool in slices,
// which for a line a pixel or two wide costs far more in waking threads than the fill itself.
void fillDevicePixels(QPainter& p, const QRectF& r, const QBrush& brush)
{
    const QTransform world = p.worldTransform();
    const qreal dpr = p.device()->devicePixelRatio();
    p.setWorldTransform(QTransform(1 / dpr, 0, 0, 1 / dpr, world.dx(), world.dy()));
    p.setRenderHint(QPainter::Antialiasing, false);
    constexpr double kRows = 95;
    for (double y = r.top(); y < r.bottom(); y += kRows)
        p.fillRect(QRectF(r.left(), y, r.width(), std::min(kRows, r.bottom() - y)), brush);
    p.setWorldTransform(world);
}

// A strip of dots, one dot and one gap repeated, longer than a line across the canvas at
// scale 2; made once for a colour and a dot's size, in each direction.
const QImage& dotStrip(bool across, int dot, QRgb ink)
{
    struct Strip {
        int dot = 0;
        QRgb ink = 0;
        QImage img;
    };
    thread_local Strip strips[2];
    Strip& s = strips[across ? 1 : 0];
    if (s.img.isNull() || s.dot != dot || s.ink != ink) {
        const int period = 2 * dot;
        const int length = period * ((2048 + period - 1) / period);
        QImage img(across ? length : dot, across ? dot : length,
                   QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        for (int i = 0; i < length; ++i)
            if (i % period < dot)
                for (int j = 0; j < dot; ++j) img.setPixel(across ? i : j, across ? j : i, ink);
        s = {dot, ink, std::move(img)};
    }
    return s.img;
}

// A dotted horizontal or vertical line on the screen, at a whole pixel ratio, with whole ends:
// the dots land on whole device pixels, and copies from a strip of dots put them exactly where
// the painter's dashes would, in a fraction of the time (a grid has thousands of dots; a fill
// with a texture of one dot costs a pass for each row of a line down the canvas, five times the
// copy). False when the painter is not in that case; nothing is painted then.
bool paintDotsOnPixels(QPainter& p, double x1, double y1, double x2, double y2, int width,
                       const QColor& color)
{
    const int s = wholePixelRatio(p);
    if (!s || color.alpha() != 255 || !whole(x1) || !whole(y1) || !whole(x2) || !whole(y2) ||
        (x1 == x2) == (y1 == y2))
        return false;
    const bool across = y1 == y2;  // a horizontal line: the dots run across the canvas
    const double from = across ? x1 : y1, to = across ? x2 : y2, at = across ? y1 : x1;
    const int dot = width * s, period = 2 * dot;
    // The pen's band across the line, on whole pixels as the painter's stroke has it.
    const double before = (width % 2) ? (width - 1) / 2.0 : width / 2.0;
    // The dashes start at the line's first end and run towards its second.
    const int origin = int(to > from ? from * s : from * s - dot);
    const int lo = int(std::min(from, to) * s), hi = int(std::max(from, to) * s);
    const int top = int((at - before) * s);
    const QImage& strip = dotStrip(across, dot, color.rgba());
    const int length = across ? strip.width() : strip.height();
    const QTransform world = p.worldTransform();
    p.setWorldTransform(QTransform(1.0 / s, 0, 0, 1.0 / s, world.dx(), world.dy()));
    for (int t = lo; t < hi;) {
        // Where in the strip the dots are in step with the line's.
        const int phase = ((t - origin) % period + period) % period;
        const int n = std::min(length - phase, hi - t);
        if (across)
            p.drawImage(QRect(t, top, n, dot), strip, QRect(phase, 0, n, dot));
        else
            p.drawImage(QRect(top, t, dot, n), strip, QRect(0, phase, dot, n));
        t += n;
    }
    p.setWorldTransform(world);
    return true;
}

}  // namespace

void Item::setVisible(bool v)
{
    if (visible_ == v) return;
    visible_ = v;
    markArea();
}

void Item::markArea() const { canvas_->markDirty(bounds()); }

void Item::setCoord(float& field, double v)
{
    float f;
    if (!differs(field, v, f)) return;
    if (visible_) markArea();
    field = f;
    if (visible_) markArea();
}

// --- LineItem -----------------------------------------------------------------------------

void LineItem::setEnds(double x1, double y1, double x2, double y2)
{
    float n[4];
    // Every end is taken, so no short-circuit.
    bool changed = differs(x1_, x1, n[0]);
    changed |= differs(y1_, y1, n[1]);
    changed |= differs(x2_, x2, n[2]);
    changed |= differs(y2_, y2, n[3]);
    if (!changed) return;
    if (visible_) markArea();
    // A refused value keeps the old one.
    if (std::isfinite(x1)) x1_ = n[0];
    if (std::isfinite(y1)) y1_ = n[1];
    if (std::isfinite(x2)) x2_ = n[2];
    if (std::isfinite(y2)) y2_ = n[3];
    if (visible_) markArea();
}

void LineItem::setColor(const QColor& c)
{
    if (color_ == c) return;
    color_ = c;
    if (visible_) markArea();
}

void LineItem::setColorIndex(int paletteIndex) { setColor(paletteColor(paletteIndex)); }

void LineItem::setWidth(int w)
{
    if (width_ == w) return;
    if (visible_) markArea();
    width_ = w;
    if (visible_) markArea();
}

void LineItem::setStyle(Style s)
{
    if (style_ == s) return;
    style_ = s;
    if (visible_) markArea();
}

QRectF LineItem::bounds() const
{
    double x1 = x1_, y1 = y1_, x2 = x2_, y2 = y2_;
    if (!clipSegment(x1, y1, x2, y2, lineBox(width_))) return QRectF();
    const double m = width_ / 2.0 + 1.5;
    return QRectF(QPointF(std::min(x1, x2) - m, std::min(y1, y2) - m),
                  QPointF(std::max(x1, x2) + m, std::max(y1, y2) + m));
}

void LineItem::markArea() const
{
    double x1 = x1_, y1 = y1_, x2 = x2_, y2 = y2_;
    if (!clipSegment(x1, y1, x2, y2, lineBox(width_))) return;
    // A long slanted line's box is mostly empty: its upper and lower halves, each in a box of
    // its own, cover it with about half the pixels. The two meet on a row of a fixed 32-pixel
    // grid, so that the halves of the line before and after a small move meet on the same row
    // and the boxes stay two, not overlapping.
    constexpr double kSplitFrom = 96;
    if (std::abs(x2 - x1) < kSplitFrom || std::abs(y2 - y1) < kSplitFrom) {
        canvas_->markDirty(bounds());
        return;
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double m = width_ / 2.0 + 1.5;
    const double split = 32 * std::round((y1 + y2) / 64);
    auto xAt = [&](double y) { return x1 + (x2 - x1) * (y - y1) / (y2 - y1); };
    const double a = xAt(split + m), b = xAt(split - m);
    canvas_->markDirty(
        QRectF(QPointF(std::min(x1, a) - m, y1 - m), QPointF(std::max(x1, a) + m, split)));
    canvas_->markDirty(
        QRectF(QPointF(std::min(b, x2) - m, split), QPointF(std::max(b, x2) + m, y2 + m)));
}

void LineItem::paint(QPainter& p, const PaintTarget& target) const
{
    if (style_ == Dotted && !target.page() &&
        paintDotsOnPixels(p, x1_, y1_, x2_, y2_, width_, color_))
        return;
    double x1 = x1_, y1 = y1_, x2 = x2_, y2 = y2_;
    // Only the part inside the area being painted is drawn: a small repaint across a long
    // line then costs a few dots, not the whole line.
    ClipBox box = lineBox(width_);
    const QRectF clip = p.clipBoundingRect();
    if (!clip.isEmpty()) {
        const double m = width_ + 2.0;
        box = {std::max(box.left, clip.left() - m), std::max(box.top, clip.top() - m),
               std::min(box.right, clip.right() + m), std::min(box.bottom, clip.bottom() + m)};
    }
    if (!clipSegment(x1, y1, x2, y2, box)) return;
    QPen pen(color_, width_);
    pen.setCapStyle(Qt::FlatCap);
    if (style_ == Dotted) {
        pen.setStyle(Qt::CustomDashLine);
        pen.setDashPattern({1.0, 1.0});
        // Keep the dots where they fall on the whole line, whichever part is drawn.
        const double skipped = std::hypot(x1 - x1_, y1 - y1_) / width_;
        pen.setDashOffset(std::fmod(skipped, 2.0));
    }
    const bool axisAligned = (x1 == x2) || (y1 == y2);
    if (axisAligned && style_ == Solid) {
        // A solid horizontal or vertical line is a rectangle on whole pixels: filling it is
        // sharp and far cheaper than stroking it.
        const double w = width_;
        QRectF r;
        if (y1 == y2) {
            const double top = std::floor(y1 - w / 2 + 0.5);
            r = QRectF(QPointF(std::floor(std::min(x1, x2) + 0.5), top),
                       QPointF(std::floor(std::max(x1, x2) + 0.5), top + w));
        } else {
            const double left = std::floor(x1 - w / 2 + 0.5);
            r = QRectF(QPointF(left, std::floor(std::min(y1, y2) + 0.5)),
                       QPointF(left + w, std::floor(std::max(y1, y2) + 0.5)));
        }
        if (const int s = wholePixelRatio(p))
            fillDevicePixels(p, QRectF(r.topLeft() * s, r.size() * s), color_);
        else {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(r, color_);
        }
        return;
    }
    if (axisAligned) {
        // Horizontal and vertical lines sit on whole pixels, so they stay sharp.
        p.setRenderHint(QPainter::Antialiasing, false);
        const double shift = (width_ % 2) ? 0.5 : 0.0;
        if (y1 == y2) {
            y1 += shift;
            y2 += shift;
        }
        if (x1 == x2) {
            x1 += shift;
            x2 += shift;
        }
    } else {
        p.setRenderHint(QPainter::Antialiasing, true);
    }
    p.setPen(pen);
    p.drawLine(QLineF(x1, y1, x2, y2));
}

// --- LabelItem ----------------------------------------------------------------------------

void LabelItem::setLeft(double v) { setCoord(left_, v); }
void LabelItem::setTop(double v) { setCoord(top_, v); }

void LabelItem::setCaption(const QString& text)
{
    if (caption_ == text) return;
    if (visible_) markArea();
    image_ = QImage();
    caption_ = text;
    // CR, LF and CRLF each break the line.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines_ = t.split(QLatin1Char('\n'));
    bidi_ = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirAN: return true;
        default: return false;
        }
    });
    resize();
    if (visible_) markArea();
}

void LabelItem::setFont(const QFont& f)
{
    if (visible_) markArea();
    image_ = QImage();
    font_ = f;
    resize();
    if (visible_) markArea();
}

void LabelItem::setColors(const QColor& text, const QColor& box)
{
    image_ = QImage();
    fg_ = text;
    bg_ = box;
    if (visible_) markArea();
}

void LabelItem::setFixedSize(QSizeF s)
{
    if (visible_) markArea();
    image_ = QImage();
    autoSize_ = false;
    size_ = s;
    if (visible_) markArea();
}

void LabelItem::setAutoSize()
{
    if (visible_) markArea();
    image_ = QImage();
    autoSize_ = true;
    resize();
    if (visible_) markArea();
}

void LabelItem::resize()
{
    if (!autoSize_) return;
    if (caption_.isEmpty()) {
        size_ = QSizeF();
        return;
    }
    const QFontMetricsF fm(font_);
    qreal widest = 0;
    for (const QString& line : lines_) widest = std::max(widest, fm.horizontalAdvance(line));
    size_ = QSizeF(std::ceil(widest), std::ceil(fm.height() * double(lines_.size())));
}

QRectF LabelItem::bounds() const { return rect(); }

void LabelItem::drawBox(QPainter& p, const QRectF& r, const QRectF& visible,
                        const PaintTarget& target) const
{
    p.fillRect(r & visible, bg_);
    p.setFont(font_);
    p.setPen(fg_);
    const QFontMetricsF fm(font_);
    const qreal h = fm.height();
    const bool page = target.page();
    // A made-up bold is drawn one way at every scale but the screen's own 1, where the font
    // engine's thickening is what the window has always shown: as thickened outlines, so it
    // keeps its weight on a projector's screen and on paper.
    const bool bold = (page || target.scale != 1) && madeUpBold(font_);
    // Only the lines that can be seen are laid out: a very long name costs no more than a
    // short one.
    const int first = std::max(0, int(std::floor((visible.top() - r.top()) / h)));
    const int last =
        std::min(int(lines_.size()) - 1, int(std::ceil((visible.bottom() - r.top()) / h)));
    for (int i = first; i <= last; ++i) {
        const QString& line = lines_[i];
        const QPointF at(r.left(), r.top() + h * i);
        if (page && bidi_) {
            // A recording for the page keeps text in its typed order and loses its direction:
            // text that runs right to left goes there as the glyphs the screen shows, placed
            // the same way.
            QTextLayout layout(line, font_);
            layout.beginLayout();
            QTextLine tl = layout.createLine();
            tl.setLineWidth(1e9);
            tl.setPosition(QPointF(0, (h - tl.height()) / 2));
            layout.endLayout();
            for (const QGlyphRun& run : layout.glyphRuns()) p.drawGlyphRun(at, run);
            continue;
        }
        if (bold) {
            fillTextOutline(p, QPointF(at.x(), at.y() + fm.ascent()), line, font_, fg_);
            continue;
        }
        // drawText never reads markup, so any caption shows exactly as typed.
        p.drawText(QPointF(at.x(), at.y() + fm.ascent()), line);
    }
}

void LabelItem::paint(QPainter& p, const PaintTarget& target) const
{
    const QRectF r = rect();
    if (r.isEmpty()) return;
    // On the screen a label is drawn from a picture of itself made once: laying out its text
    // on every repaint would cost more than the rest of a move. The picture covers only what
    // can be seen on the canvas, and is copied one to one, so a painter that scales gets the
    // text itself, as a page does.
    const QRectF canvas(0, 0, Canvas::kWidth, Canvas::kHeight);
    if (target.page() || p.worldTransform().type() > QTransform::TxTranslate) {
        drawBox(p, r, canvas, target);
        return;
    }
    const qreal dpr = target.scale;
    // On the screen the label sits on whole device pixels, so that its picture stays the same
    // while it moves and is made again only when the part of it that is seen changes. Moving
    // it to the pixel on its left keeps it inside the area its bounds ask to be painted.
    const QRectF r0(QPointF(std::floor(r.left() * dpr) / dpr, std::floor(r.top() * dpr) / dpr),
                    r.size());
    const QRectF seen = (r0 & canvas).toAlignedRect();
    if (seen.isEmpty()) return;
    const QRectF part = seen.translated(-r0.topLeft());
    if (image_.isNull() || image_.devicePixelRatio() != dpr || imageArea_ != part) {
        image_ = QImage(devicePixels(seen.size(), dpr), QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(dpr);
        image_.fill(Qt::transparent);
        imageArea_ = part;
        QPainter ip(&image_);
        ip.translate(-seen.topLeft());
        ip.setClipRect(seen);
        drawBox(ip, r0, seen, {PaintTarget::Screen, dpr});
    }
    p.drawImage(seen.topLeft(), image_);
}

// --- TextItem -----------------------------------------------------------------------------

void TextItem::setCaption(const QString& text)
{
    if (caption_ == text) return;
    if (visible_) markArea();
    caption_ = text;
    resize();
    if (visible_) markArea();
}

void TextItem::setFont(const QFont& f)
{
    if (visible_) markArea();
    font_ = f;
    glyphs_.clear();
    advances_.clear();
    resize();
    if (visible_) markArea();
}

void TextItem::setColors(const QColor& text, const QColor& box)
{
    fg_ = text;
    bg_ = box;
    glyphs_.clear();
    if (visible_) markArea();
}

void TextItem::setFixedSize(QSizeF s)
{
    if (visible_) markArea();
    autoSize_ = false;
    size_ = s;
    if (visible_) markArea();
}

void TextItem::resize()
{
    if (!autoSize_) return;
    if (caption_.isEmpty()) {
        size_ = QSizeF();
        return;
    }
    // The sum of the characters' own advances: what the screen draws them at.
    qreal w = 0;
    for (QChar c : caption_) w += advance(c);
    size_ = QSizeF(std::ceil(w), std::ceil(QFontMetricsF(font_).height()));
}

qreal TextItem::advance(QChar c) const
{
    auto it = advances_.find(c);
    if (it == advances_.end()) it = advances_.insert(c, QFontMetricsF(font_).horizontalAdvance(c));
    return *it;
}

const TextItem::Glyph& TextItem::glyph(QChar c, qreal dpr) const
{
    const quint64 key = quint64(c.unicode()) | (quint64(std::llround(dpr * 1000)) << 16);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return *it;
    const QFontMetricsF fm(font_);
    Glyph g;
    g.advance = advance(c);
    const QSize px(int(std::ceil(g.advance * dpr)), int(std::ceil(fm.height() * dpr)));
    if (!px.isEmpty()) {
        g.image = QImage(px, QImage::Format_ARGB32_Premultiplied);
        g.image.setDevicePixelRatio(dpr);
        g.image.fill(bg_);
        QPainter ip(&g.image);
        ip.setFont(font_);
        ip.setPen(fg_);
        ip.drawText(QPointF(0, fm.ascent()), QString(c));
    }
    return *glyphs_.insert(key, g);
}

void TextItem::paint(QPainter& p, const PaintTarget& target) const
{
    const QRectF r = rect();
    if (r.isEmpty()) return;
    p.fillRect(r, bg_);
    if (target.page() || p.worldTransform().type() > QTransform::TxTranslate) {
        p.setFont(font_);
        p.setPen(fg_);
        p.drawText(QPointF(r.left(), r.top() + QFontMetricsF(font_).ascent()), caption_);
        return;
    }
    // On whole device pixels, so the characters' pictures are copied one to one.
    const qreal dpr = target.scale;
    QPointF at(std::floor(r.left() * dpr) / dpr, std::floor(r.top() * dpr) / dpr);
    for (QChar c : caption_) {
        const Glyph& g = glyph(c, dpr);
        if (!g.image.isNull()) p.drawImage(at, g.image);
        at.rx() += g.advance;
    }
}

// --- PictureItem --------------------------------------------------------------------------

void PictureItem::setLeft(double v) { setCoord(left_, v); }
void PictureItem::setTop(double v) { setCoord(top_, v); }

void PictureItem::setPicture(const QImage& normal, const QString& doubledFile)
{
    if (visible_) markArea();
    img1_ = normal;
    file2_ = doubledFile;
    img2_ = QImage();
    if (visible_) markArea();
}

QRectF PictureItem::bounds() const { return rect(); }

void PictureItem::paint(QPainter& p, const PaintTarget& target) const
{
    // A page is drawn at more than one pixel a pixel.
    const QTransform& t = p.worldTransform();
    const qreal scale = target.scale * std::max(std::abs(t.m11()), std::abs(t.m22()));
    const bool fine = target.page() || scale > 1.0;
    if (fine && img2_.isNull() && !file2_.isEmpty()) {
        img2_ = QImage(file2_);
        img2_.setDevicePixelRatio(2);
    }
    const QImage& img = (fine && !img2_.isNull()) ? img2_ : img1_;
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (target.page()) {
        // The letter goes to the page as its outline, traced once from the finest artwork, on
        // the picture's white: no picture of pixels, sharp at the printer's resolution.
        static QHash<qint64, QPainterPath> outlines;
        auto it = outlines.find(img.cacheKey());
        if (it == outlines.end()) it = outlines.insert(img.cacheKey(), traceDark(img));
        const QRectF r = rect();
        p.fillRect(r, Qt::white);
        p.save();
        p.translate(r.topLeft());
        p.scale(r.width() / img.width(), r.height() / img.height());
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(*it, Qt::black);
        p.restore();
        return;
    }
    p.drawImage(rect(), img);
}

// --- CircleShape --------------------------------------------------------------------------

void CircleShape::setLeft(double v) { setCoord(left_, v); }
void CircleShape::setTop(double v) { setCoord(top_, v); }
void CircleShape::setWidth(double v) { setCoord(width_, v); }
void CircleShape::setHeight(double v) { setCoord(height_, v); }

QRectF CircleShape::bounds() const
{
    return QRectF(left_, top_, width_, height_).adjusted(-2, -2, 2, 2);
}

void CircleShape::paint(QPainter& p, const PaintTarget&) const
{
    // The largest circle that fits the box, centred in it.
    const double d = std::min(width_, height_);
    if (d <= 0) return;
    const QPointF c(left_ + width_ / 2.0, top_ + height_ / 2.0);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, d / 2.0 - 0.5, d / 2.0 - 0.5);
}

}  // namespace rt
