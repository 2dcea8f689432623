// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/lesson.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "app/form1.h"
#include "app/lesson_texts.h"
#include "figure/measure_label.h"
#include "runtime/page/cups.h"
#include "runtime/page/file_writer.h"
#include "runtime/ui/canvas.h"
#include "tools/tools.h"

namespace {

namespace T = lesson_texts;

// A copy whose line ends were rewritten no longer matches at the CR LF, so decode turns it away
// before reading a single number.
constexpr char kMagic[8] = {'T', 'R', 'V', 'L', 'S', 'N', '\r', '\n'};
// 8 + 2 + 2 + 4 bytes. pack writes these fields and decode reads them back in the same order, so a
// change of layout has to be made in both.
constexpr size_t kHeaderBytes = 16;  // magic, version, reserved, body length
// Bounds the length a header may claim. decode checks it before inflating, so the claim alone
// cannot ask for more memory than this.
constexpr quint32 kMaxBodyBytes = 64U * 1024 * 1024;
constexpr qsizetype kMaxNameBytes = 65536;
constexpr double kMaxWidth = 1000;  // of a pen, the eraser or a stroke, in canvas pixels
constexpr double kMaxDpr = 4;       // the largest scale the window is drawn at

// Takes four letters and the closing null. The first letter lands in the lowest byte and Out::u32
// writes the lowest byte first, so "FIGR" becomes 0x52474946 and still reads F, I, G, R in the
// file.
constexpr quint32 tag(const char (&t)[5])
{
    return quint32(uchar(t[0])) | quint32(uchar(t[1])) << 8 | quint32(uchar(t[2])) << 16 |
           quint32(uchar(t[3])) << 24;
}
constexpr quint32 kFigure = tag("FIGR"), kLines = tag("LINE"), kItems = tag("ITEM"),
                  kTools = tag("TOOL"), kName = tag("NAME"), kMeasure = tag("MEAS"),
                  kStrokes = tag("STRK"), kPixels = tag("PIXL"), kBackPixels = tag("BGPX");

// The figure's floating fields, in the order the file holds them.
template <class S, class F>
void figureDoubles(S& s, F&& fn)
{
    // This order is the file format: readFigure, body and Lesson's comparison all walk this one
    // list. A field inserted or moved here shifts the ones after it in files already saved. The
    // twenty doubles take 160 bytes.
    for (auto* d : {&s.pY, &s.qY, &s.rY, &s.ellTopX, &s.ellTopY, &s.ellBottomX, &s.ellBottomY,
                    &s.mTopX, &s.mTopY, &s.mBottomX, &s.mBottomY, &s.copyTopX, &s.copyTopY,
                    &s.copyBottomX, &s.xA, &s.xB, &s.xC, &s.xAPrime, &s.xBPrime, &s.xCPrime})
        fn(*d);
}

// --- writing ------------------------------------------------------------------------------

class Out {
public:
    QByteArray bytes;
    void u8(quint8 v) { bytes.append(char(v)); }
    // Splitting by shifts, low byte first, gives the same file whatever the machine's own byte
    // order: 0x1234 is written as 34 12. The wider writers are built on this one.
    void u16(quint16 v) { u8(quint8(v)), u8(quint8(v >> 8)); }
    void u32(quint32 v) { u16(quint16(v)), u16(quint16(v >> 16)); }
    void u64(quint64 v) { u32(quint32(v)), u32(quint32(v >> 32)); }
    void i16(int16_t v) { u16(quint16(v)); }
    void i32(int32_t v) { u32(quint32(v)); }
    // The bits are stored, not a rounded or printed form, so a value reads back exactly as it was.
    void f32(float v) { u32(std::bit_cast<quint32>(v)); }
    void f64(double v) { u64(std::bit_cast<quint64>(v)); }
    void raw(const QByteArray& b) { bytes.append(b); }
    // A section: its tag, its length, then what body() writes.
    template <class F>
    void section(quint32 t, F&& body)
    {
        // The length is known only after body() has run, so a zero holds its place and is
        // overwritten afterwards. `at` is an index because appending may move the buffer. With the
        // placeholder at 4 and a body of 170 bytes, the size is 178 and the length 178 - 4 - 4 =
        // 170.
        u32(t);
        const qsizetype at = bytes.size();
        u32(0);
        body();
        const auto len = quint32(bytes.size() - at - 4);
        for (int i = 0; i < 4; ++i) bytes[at + i] = char(uchar(len >> (8 * i)));
    }
};

// PNG loses nothing, so the pixels survive a save. The scale travels apart from it, as the float
// that body writes in front of the picture.
QByteArray png(const QImage& img)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

QByteArray deflate(const QByteArray& body)
{
    // Room for the worst case, so one call is enough. `len` goes in as the room available and
    // comes back as the bytes used, which is what the buffer is then cut to.
    uLongf len = compressBound(uLong(body.size()));
    QByteArray out(qsizetype(len), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &len,
                  reinterpret_cast<const Bytef*>(body.constData()), uLong(body.size()), 6) != Z_OK)
        return {};
    out.truncate(qsizetype(len));
    return out;
}

// --- reading ------------------------------------------------------------------------------

// A reader over bytes that fails, once and for good, on the first read past the end.
class In {
public:
    // Borrows the bytes without copying them, so the buffer has to outlive this reader and every
    // reader that sub() makes from it.
    In(const char* p, qsizetype n) : p_(p), n_(n) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == n_; }
    qsizetype left() const { return n_ - at_; }
    bool take(void* dst, qsizetype n)
    {
        // Compares with what is left rather than adding to at_, so a huge n cannot overflow. On
        // failure neither dst nor the position changes, and ok_ stays false for later reads.
        if (!ok_ || n > left()) return ok_ = false;
        std::memcpy(dst, p_ + at_, size_t(n));
        at_ += n;
        return true;
    }
    quint8 u8()
    {
        // Starts at zero because a failed take leaves it untouched. Callers can thus read a whole
        // group of fields and ask ok() once at the end, before they believe any of them.
        quint8 v = 0;
        take(&v, 1);
        return v;
    }
    quint16 u16() { return quint16(u8() | quint16(u8()) << 8); }
    quint32 u32() { return u16() | quint32(u16()) << 16; }
    quint64 u64() { return u32() | quint64(u32()) << 32; }
    int16_t i16() { return int16_t(u16()); }
    int32_t i32() { return int32_t(u32()); }
    float f32() { return std::bit_cast<float>(u32()); }
    double f64() { return std::bit_cast<double>(u64()); }
    QByteArray bytes(qsizetype n)
    {
        if (!ok_ || n > left()) {
            ok_ = false;
            return {};
        }
        QByteArray b(p_ + at_, n);
        at_ += n;
        return b;
    }
    // Gives a section a reader of its own that ends where the section ends, so it cannot run into
    // the next one. This reader moves past the section at once, whether or not anyone reads it.
    In sub(qsizetype n)
    {
        if (!ok_ || n > left()) {
            // The failure is marked here, not in the empty reader returned, so the caller has to
            // ask this reader's ok().
            ok_ = false;
            return In(p_, 0);
        }
        In s(p_ + at_, n);
        at_ += n;
        return s;
    }

private:
    const char* p_;
    qsizetype n_;
    // Stays between 0 and n_: it moves only after a read was found to fit, so left() is not
    // negative.
    qsizetype at_ = 0;
    bool ok_ = true;
};

// Why a file is refused; the first reason found stands.
struct Refusal {
    QString reason;
    // Returns false so that a reader can refuse and leave in one expression, as in `return good ||
    // r.refuse(...)`.
    bool refuse(const QString& why)
    {
        if (reason.isEmpty()) reason = why;
        return false;
    }
};

// The bits in a file can spell NaN or infinity as well as a number out of range; all of them fail
// here, before they reach the figure or the painter.
bool place(double v) { return std::isfinite(v) && std::abs(v) <= lesson::kMaxCoordinate; }
// Zero passes, as for the eraser's circle; readStrokes asks for more than zero itself.
bool width(double v) { return std::isfinite(v) && v >= 0 && v <= kMaxWidth; }
bool flag(quint8 v) { return v <= 1; }

// The body inflated, never past its stated length, which is bounded itself.
bool inflateBody(const char* src, qsizetype n, quint32 expected, QByteArray& out, Refusal& r)
{
    // Zeroed because inflateInit reads the allocator fields, where null selects zlib's own.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return r.refuse(T::kDamaged);
    // zlib only reads through this pointer; the cast is there because its field is not declared
    // const.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(src));
    z.avail_in = uInt(n);
    // Grown as the data comes: a short file that claims a long body allocates little.
    constexpr qsizetype kStep = 256 * 1024;
    out.clear();
    int rc = Z_OK;
    // The buffer may grow to one byte more than the stated length, and that byte gives away a body
    // that is too long. With 10 stated the buffer is 11: a true body ends with `have` at 10, while
    // a longer one fills the eleventh byte and fails the comparison after the loop.
    qsizetype have = 0;
    while (rc == Z_OK) {
        if (have == out.size()) {
            if (out.size() >= qsizetype(expected) + 1) break;  // more than it said: refused below
            out.resize(std::min<qsizetype>(out.size() + kStep, qsizetype(expected) + 1));
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data() + have);
        z.avail_out = uInt(out.size() - have);
        rc = inflate(&z, Z_NO_FLUSH);
        have = out.size() - qsizetype(z.avail_out);
        // There is always output room at this point, so no progress with no input left means that
        // the stream stops short. Other errors just end the loop and are told as damage.
        if (rc == Z_BUF_ERROR && z.avail_in == 0) {
            inflateEnd(&z);
            return r.refuse(T::kTruncated);
        }
    }
    // Bytes left over after the end of the compressed stream also count as damage.
    const bool allIn = z.avail_in == 0;
    inflateEnd(&z);
    // Z_STREAM_END also means that zlib's checksum over the inflated bytes agreed.
    if (rc != Z_STREAM_END || !allIn || have != qsizetype(expected)) return r.refuse(T::kDamaged);
    out.truncate(have);
    return true;
}

QSize pixelSize(double dpr)
{
    // A part of a pixel gets a whole one: a side of 101 at a scale of 1.5 is 151.5 and becomes
    // 152. Saved pictures are compared with exactly this size, so the rounding must stay the same
    // on both sides.
    return {int(std::ceil(rt::Canvas::kWidth * dpr)), int(std::ceil(rt::Canvas::kHeight * dpr))};
}

// A raster's picture: its ratio, then a PNG whose stated size is checked before it is decoded.
bool readPicture(In& in, QImage& img, Refusal& r)
{
    const float dpr = in.f32();
    if (!in.ok()) return r.refuse(T::kTruncated);
    if (!std::isfinite(dpr) || dpr < 1 || dpr > kMaxDpr)
        return r.refuse(T::kBadValue.arg(QStringLiteral("画像の倍率")));
    const QByteArray data = in.bytes(in.left());
    static const char sig[] = "\x89PNG\r\n\x1a\n";
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of "IHDR",
    // then the width at 16 and the height at 20.
    if (data.size() < 24 || std::memcmp(data.constData(), sig, 8) != 0 ||
        std::memcmp(data.constData() + 12, "IHDR", 4) != 0)
        return r.refuse(T::kBadPicture);
    // PNG keeps its numbers highest byte first, unlike the rest of the lesson file: 00 00 03 20
    // gives 800. The uchar keeps a byte above 127 from turning negative.
    auto be32 = [&](int at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | uchar(data[at + i]);
        return v;
    };
    const QSize want = pixelSize(dpr);
    const quint32 w = be32(16), h = be32(20);
    // The exact comparison below would refuse these sizes too; this one comes first to give the
    // clearer reason.
    if (w > quint32(pixelSize(kMaxDpr).width()) || h > quint32(pixelSize(kMaxDpr).height()))
        return r.refuse(T::kPictureTooLarge);
    if (w != quint32(want.width()) || h != quint32(want.height())) return r.refuse(T::kBadPicture);
    QImage got;
    // The size is compared again after decoding, because until then only the header's word for it
    // was known.
    if (!got.loadFromData(data, "PNG") || got.size() != want) return r.refuse(T::kBadPicture);
    img = got.convertToFormat(QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    return true;
}

bool readFigure(In& in, figure::State& s, Refusal& r)
{
    bool good = true;
    // Reading goes on after a bad value, so the position stays right for the fields that follow;
    // the verdict is gathered in `good`.
    figureDoubles(s, [&](double& d) {
        d = in.f64();
        good = good && place(d);
    });
    s.copyBottomY = in.i16();
    s.copyQX = in.i16();
    s.ellExtShown = in.i32();
    s.mExtShown = in.i16();
    // Not in the file: whoever held a line at the time of saving, nothing is held after opening.
    s.dragTarget = figure::DragTarget::Nothing;
    // Asked before `good`, so that a section cut short is told as truncated even when a value in
    // it was bad as well.
    if (!in.ok()) return r.refuse(T::kTruncated);
    if (!good) return r.refuse(T::kBadValue.arg(QStringLiteral("図の位置")));
    if (s.ellExtShown < 0 || s.ellExtShown > 1 || s.mExtShown < 0 || s.mExtShown > 1)
        return r.refuse(T::kBadValue.arg(QStringLiteral("延長線")));
    return true;
}

bool readLines(In& in, Lesson& l, Refusal& r)
{
    // The number of lines is fixed, so any other count is refused instead of being read in part. A
    // count that could not be read in full is told as truncation.
    if (in.u32() != Lesson::kLines) return r.refuse(in.ok() ? T::kBadValue.arg(QStringLiteral("直線の数")) : T::kTruncated);
    bool good = true;
    for (WindowSnapshot::Line& w : l.lines) {
        w.x1 = in.f32(), w.y1 = in.f32(), w.x2 = in.f32(), w.y2 = in.f32();
        w.color = in.u32();
        // Kept as the raw byte until flag() has seen it: once turned into a bool, a 2 could not be
        // told from a 1.
        const quint8 v = in.u8();
        w.visible = v != 0;
        good = good && place(w.x1) && place(w.y1) && place(w.x2) && place(w.y2) && flag(v);
    }
    if (!in.ok()) return r.refuse(T::kTruncated);
    return good || r.refuse(T::kBadValue.arg(QStringLiteral("直線")));
}

bool readItems(In& in, Lesson& l, Refusal& r)
{
    bool good = true;
    // No count is stored here: the sizes of the two arrays are the format. Too few points show as
    // a failed read, too many as bytes left over, which decode refuses.
    auto point = [&](QPointF& p) {
        const double x = in.f64(), y = in.f64();
        p = QPointF(x, y);
        good = good && place(x) && place(y);
    };
    for (QPointF& p : l.pictures) point(p);
    for (QPointF& p : l.labels) point(p);
    if (!in.ok()) return r.refuse(T::kTruncated);
    return good || r.refuse(T::kBadValue.arg(QStringLiteral("記号の位置")));
}

bool readTools(In& in, Lesson& l, Refusal& r)
{
    bool good = true;
    for (int& b : l.boxes) {
        b = in.i32();
        good = good && (b == 0 || b == 1);
    }
    l.selected = in.i32();
    l.penColor = in.i32();
    l.lineColor = in.i16();
    l.lineSlot = in.i32();
    l.drawWidth = in.i32();
    l.circleWidth = in.f32();
    const quint8 grid = in.u8();
    l.gridOn = grid != 0;
    if (!in.ok()) return r.refuse(T::kTruncated);
    // Twelve options give the indices 0 to 11, with -1 accepted beside them; colours run from 0 to
    // 15 and the slot from 0 to 5. These ranges are checked here so that applyLesson can hand the
    // values on as they are.
    good = good && l.selected >= -1 && l.selected < 12 && l.penColor >= 0 && l.penColor < 16 &&
           l.lineColor >= 0 && l.lineColor < 16 && l.lineSlot >= 0 && l.lineSlot <= 5 &&
           l.drawWidth >= 0 && l.drawWidth <= int(kMaxWidth) && width(l.circleWidth) && flag(grid);
    return good || r.refuse(T::kBadValue.arg(QStringLiteral("道具の設定")));
}

bool readStrokes(In& in, Lesson& l, Refusal& r)
{
    const quint8 flags = in.u8();
    const quint32 count = in.u32();
    const quint32 bgCount = in.u32();
    if (!in.ok()) return r.refuse(T::kTruncated);
    // Three bits are in use: 1 for a complete record, 2 for a background, 4 for a complete
    // background. Anything above 7 carries a bit this reader does not know.
    if (flags > 7) return r.refuse(T::kBadValue.arg(QStringLiteral("書き込み")));
    l.strokesComplete = flags & 1;
    l.hasBackground = flags & 2;
    l.backgroundComplete = flags & 4;
    // Checked before the vectors are sized by it.
    if (count > rt::Raster::kMaxStrokes)
        return r.refuse(T::kTooManyStrokes.arg(rt::Raster::kMaxStrokes));
    // The record holds what is there: all of it, or the background's part where only that is
    // whole; an incomplete background leaves the rest incomplete too.
    const bool bgWhole = l.hasBackground && l.backgroundComplete;
    // Without a background, its complete bit must be set and its count 0. An incomplete background
    // requires an incomplete record and a background count of 0. An incomplete record holds just
    // the background's strokes if those are whole, else none. So flags 6 with 40 strokes, 40 of
    // them background, pass; with 50 and 40 they are refused.
    if ((!l.hasBackground && !l.backgroundComplete) || (!l.hasBackground && bgCount != 0) ||
        (l.hasBackground && !l.backgroundComplete && (l.strokesComplete || bgCount != 0)) ||
        bgCount > count || (!l.strokesComplete && (bgWhole ? count != bgCount : count != 0)))
        return r.refuse(T::kBadValue.arg(QStringLiteral("書き込み")));
    l.backgroundStrokes = bgCount;
    constexpr qsizetype kStrokeBytes = 24;
    // Six values of four bytes each per stroke. The product is taken in qsizetype, and the exact
    // match means that the column reads below cannot run short.
    if (in.left() != qsizetype(count) * kStrokeBytes)
        return r.refuse(in.left() < qsizetype(count) * kStrokeBytes ? T::kTruncated : T::kDamaged);
    l.strokes.resize(count);
    // Columns, so that like bytes lie together; a segment's start is stored against the end
    // of the one before, which it nearly always is.
    quint32 prevX = 0, prevY = 0;
    // The starts come first in the file but need the ends to be decoded, so their raw words wait
    // here until the x2 and y2 columns are in.
    std::vector<quint32> x1(count), y1(count);
    for (auto& v : x1) v = in.u32();
    for (auto& v : y1) v = in.u32();
    bool good = true;
    for (quint32 i = 0; i < count; ++i) l.strokes[i].x2 = in.f32();
    for (quint32 i = 0; i < count; ++i) l.strokes[i].y2 = in.f32();
    for (quint32 i = 0; i < count; ++i) l.strokes[i].width = in.f32();
    for (quint32 i = 0; i < count; ++i) l.strokes[i].color = in.u32();
    for (quint32 i = 0; i < count; ++i) {
        rt::Raster::Stroke& s = l.strokes[i];
        // Undoes the XOR of writeStrokes. A segment that starts where the last one ended is stored
        // as 0, and 0 ^ prevX gives that end back bit for bit. The first is stored against 0, so
        // it stands as it is.
        s.x1 = std::bit_cast<float>(x1[i] ^ prevX);
        s.y1 = std::bit_cast<float>(y1[i] ^ prevY);
        prevX = std::bit_cast<quint32>(s.x2);
        prevY = std::bit_cast<quint32>(s.y2);
        good = good && place(s.x1) && place(s.y1) && place(s.x2) && place(s.y2) &&
               width(s.width) && s.width > 0;
    }
    return good || r.refuse(T::kBadValue.arg(QStringLiteral("書き込みの線")));
}

void writeStrokes(Out& o, const Lesson& l)
{
    const rt::Raster::Strokes& s = l.strokes;
    // The same three bits that readStrokes takes apart; the two functions have to change together,
    // as do the order of the columns and the XOR chain.
    o.u8(quint8((l.strokesComplete ? 1 : 0) | (l.hasBackground ? 2 : 0) |
                (l.backgroundComplete ? 4 : 0)));
    o.u32(quint32(s.size()));
    o.u32(quint32(l.backgroundStrokes));
    quint32 prevX = 0, prevY = 0;
    for (const auto& v : s) {
        o.u32(std::bit_cast<quint32>(v.x1) ^ prevX);
        prevX = std::bit_cast<quint32>(v.x2);
    }
    for (const auto& v : s) {
        o.u32(std::bit_cast<quint32>(v.y1) ^ prevY);
        prevY = std::bit_cast<quint32>(v.y2);
    }
    for (const auto& v : s) o.f32(v.x2);
    for (const auto& v : s) o.f32(v.y2);
    for (const auto& v : s) o.f32(v.width);
    for (const auto& v : s) o.u32(v.color);
}

QImage atDpr(const QImage& img, qreal dpr)
{
    // Already right in both size and ratio: the picture is returned as it is, without the blur of
    // a second scaling.
    if (img.size() == pixelSize(dpr) && img.devicePixelRatio() == dpr) return img;
    QImage out(pixelSize(dpr), QImage::Format_RGB32);
    // Set before the painter starts, so that the painter works in canvas units and the target
    // rectangle below covers the whole image at whatever ratio. A null picture draws nothing and
    // leaves the white page, which capture relies on.
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(0, 0, rt::Canvas::kWidth, rt::Canvas::kHeight), img);
    return out;
}

// The raster the lesson describes, drawn anew at the canvas's ratio: the record's segments
// painted again are as sharp as when they were first drawn.
rt::Raster::State rasterFor(const Lesson& l, qreal dpr)
{
    rt::Raster r(QSize(rt::Canvas::kWidth, rt::Canvas::kHeight), dpr);
    auto paint = [&](size_t from, size_t to) {
        for (size_t i = from; i < to && i < l.strokes.size(); ++i) {
            const rt::Raster::Stroke& s = l.strokes[i];
            r.paintSegment(s.x1, s.y1, s.x2, s.y2, s.width, QColor::fromRgba(s.color));
        }
    };
    size_t from = 0;
    if (l.hasBackground) {
        if (l.backgroundComplete) {
            // The background's strokes are painted and made the background before the rest go on
            // top. With 50 strokes of which 40 are background, 0 to 39 are painted first and 40 to
            // 49 after.
            paint(0, l.backgroundStrokes);
            r.toBackground();
            from = l.backgroundStrokes;
        } else {
            // There is no record to paint from, so the saved pixels serve, rescaled if this canvas
            // has another ratio. Marked incomplete, the background is one for which capture stores
            // pixels again.
            rt::Raster::Background b;
            b.image = atDpr(l.backgroundPixels, dpr);
            b.complete = false;
            r.restoreBackground(b);
            r.clear();
        }
    }
    if (l.strokesComplete) paint(from, l.strokes.size());
    rt::Raster::State st = r.snapshot();
    if (!l.strokesComplete) {
        // The saved pixels replace whatever was painted so far, and the record is emptied so that
        // it does not pass for the story of this picture. With `complete` false, the next save
        // keeps pixels too.
        st.image = atDpr(l.pixels, dpr);
        st.white = false;
        st.pieces.clear();
        st.count = 0;
        st.complete = false;
    }
    return st;
}

}  // namespace

QString lesson::nameOf(const QString& path)
{
    const QString n = QFileInfo(path).fileName();
    // A path that ends in a slash has no file name, so messages show the whole path then.
    return n.isEmpty() ? path : n;
}

bool Lesson::operator==(const Lesson& o) const
{
    // Values are compared exactly, with no tolerance. A field added to Lesson has to be added here
    // as well, or two lessons that differ in it count as equal.
    bool fig = true;
    std::vector<double> a, b;
    figureDoubles(figure, [&](const double& d) { a.push_back(d); });
    figureDoubles(o.figure, [&](const double& d) { b.push_back(d); });
    fig = a == b && figure.copyBottomY == o.figure.copyBottomY && figure.copyQX == o.figure.copyQX &&
          figure.ellExtShown == o.figure.ellExtShown && figure.mExtShown == o.figure.mExtShown &&
          figure.dragTarget == o.figure.dragTarget;
    auto sameStrokes = [](const rt::Raster::Strokes& x, const rt::Raster::Strokes& y) {
        // Given both ends of both lists, std::equal also answers false when their lengths differ.
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto& s, const auto& t) {
            return s.x1 == t.x1 && s.y1 == t.y1 && s.x2 == t.x2 && s.y2 == t.y2 &&
                   s.width == t.width && s.color == t.color;
        });
    };
    return fig && lines == o.lines && pictures == o.pictures && labels == o.labels &&
           boxes == o.boxes && selected == o.selected && penColor == o.penColor &&
           lineColor == o.lineColor && lineSlot == o.lineSlot && drawWidth == o.drawWidth &&
           circleWidth == o.circleWidth && gridOn == o.gridOn &&
           measurementsShown == o.measurementsShown && nameCaption == o.nameCaption &&
           sameStrokes(strokes, o.strokes) && strokesComplete == o.strokesComplete &&
           pixels == o.pixels && hasBackground == o.hasBackground &&
           backgroundStrokes == o.backgroundStrokes && backgroundComplete == o.backgroundComplete &&
           backgroundPixels == o.backgroundPixels;
}

namespace lesson {

QByteArray encode(const Lesson& l) { return pack(body(l)); }

// Writes the sections uncompressed. The name and the two pictures are written only when there is
// something to say; decode takes a missing name as empty, and refuses a picture that stands beside
// a whole record.
QByteArray body(const Lesson& l)
{
    Out o;
    o.section(kFigure, [&] {
        figureDoubles(l.figure, [&](double d) { o.f64(d); });
        o.i16(l.figure.copyBottomY);
        o.i16(l.figure.copyQX);
        o.i32(l.figure.ellExtShown);
        o.i16(l.figure.mExtShown);
    });
    o.section(kLines, [&] {
        o.u32(quint32(l.lines.size()));
        for (const WindowSnapshot::Line& w : l.lines) {
            o.f32(w.x1), o.f32(w.y1), o.f32(w.x2), o.f32(w.y2);
            o.u32(w.color);
            o.u8(w.visible ? 1 : 0);
        }
    });
    o.section(kItems, [&] {
        for (const QPointF& p : l.pictures) o.f64(p.x()), o.f64(p.y());
        for (const QPointF& p : l.labels) o.f64(p.x()), o.f64(p.y());
    });
    o.section(kTools, [&] {
        for (int b : l.boxes) o.i32(b);
        o.i32(l.selected);
        o.i32(l.penColor);
        o.i16(l.lineColor);
        o.i32(l.lineSlot);
        o.i32(l.drawWidth);
        o.f32(l.circleWidth);
        o.u8(l.gridOn ? 1 : 0);
    });
    if (!l.nameCaption.isEmpty())
        o.section(kName, [&] {
            // Cut, if ever, between characters: the reader refuses a broken UTF-8 sequence.
            QByteArray utf8 = l.nameCaption.toUtf8();
            if (utf8.size() > kMaxNameBytes) {
                // Steps back from the limit to the first byte of a character. If a three-byte
                // character starts at 65535, byte 65536 is a continuation, so the cut moves to
                // 65535 and the character goes as a whole.
                qsizetype cut = kMaxNameBytes;
                while (cut > 0 && (uchar(utf8[cut]) & 0xC0) == 0x80) --cut;
                utf8.truncate(cut);
            }
            o.raw(utf8);
        });
    o.section(kMeasure, [&] { o.u8(l.measurementsShown ? 1 : 0); });
    o.section(kStrokes, [&] { writeStrokes(o, l); });
    // The same condition by which decode demands this picture: without it the strokes would be
    // lost, as the record cannot redraw them.
    if (!l.strokesComplete)
        o.section(kPixels, [&] {
            o.f32(float(l.pixels.devicePixelRatio()));
            o.raw(png(l.pixels));
        });
    if (l.hasBackground && !l.backgroundComplete)
        o.section(kBackPixels, [&] {
            o.f32(float(l.backgroundPixels.devicePixelRatio()));
            o.raw(png(l.backgroundPixels));
        });
    return o.bytes;
}

// The header stays uncompressed and states the body's length before compression, which lets
// inflateBody bound its output and check it.
QByteArray pack(const QByteArray& body, quint16 version)
{
    Out file;
    // The length is given because kMagic has no closing null.
    file.bytes.append(kMagic, sizeof kMagic);
    file.u16(version);
    file.u16(0);
    file.u32(quint32(body.size()));
    file.raw(deflate(body));
    return file.bytes;
}

std::optional<Lesson> decode(const QByteArray& data, QString& reason)
{
    Refusal r;
    auto refused = [&](const QString& why) {
        reason = why;
        return std::nullopt;
    };
    const qsizetype n = data.size();
    const qsizetype magicSeen = std::min<qsizetype>(n, qsizetype(sizeof kMagic));
    // Compares as many bytes as there are, so a file cut inside the magic is told as truncated and
    // not as something else: "TRV" is truncated, "ABC" is no lesson. No bytes at all would compare
    // as equal, hence the test for n == 0.
    if (std::memcmp(data.constData(), kMagic, size_t(magicSeen)) != 0 || n == 0)
        return refused(T::kNotALesson);
    if (n < qsizetype(kHeaderBytes)) return refused(T::kTruncated);
    In head(data.constData(), n);
    char magic[sizeof kMagic];
    head.take(magic, sizeof magic);
    const quint16 version = head.u16();
    const quint16 reserved = head.u16();
    const quint32 bodyBytes = head.u32();
    // Comes before the other header checks, so that a file from a newer version is told as such
    // even if it fills the reserved field.
    if (version > kVersion) return refused(T::kNewerVersion.arg(version).arg(kVersion));
    if (version == 0 || reserved != 0 || bodyBytes > kMaxBodyBytes) return refused(T::kDamaged);

    QByteArray body;
    const QByteArray stream = head.bytes(head.left());
    if (!inflateBody(stream.constData(), stream.size(), bodyBytes, body, r))
        return refused(r.reason);

    Lesson l;
    // Reads straight from `body`, which therefore has to stay unchanged while the sections are
    // read.
    In in(body.constData(), body.size());
    quint32 seen = 0;  // the sections read, a bit each
    const quint32 known[] = {kFigure, kLines, kItems, kTools, kName, kMeasure, kStrokes, kPixels, kBackPixels};
    while (!in.atEnd()) {
        const quint32 t = in.u32();
        const quint32 len = in.u32();
        In s = in.sub(qsizetype(len));
        // The inflated length has already matched the header, so a section that reaches past the
        // end is told as damage, not as truncation.
        if (!in.ok()) return refused(T::kDamaged);
        const auto at = std::find(std::begin(known), std::end(known), t);
        if (at == std::end(known)) continue;  // a later program's addition that this one lacks
        // The bit follows the tag's place in known[], and `required` below counts on it: a new tag
        // belongs at the end of that list.
        const quint32 bit = 1U << (at - std::begin(known));
        // A second section of the same kind would silently overwrite the first.
        if (seen & bit) return refused(T::kDamaged);
        seen |= bit;
        bool ok = true;
        if (t == kFigure) ok = readFigure(s, l.figure, r);
        else if (t == kLines) ok = readLines(s, l, r);
        else if (t == kItems) ok = readItems(s, l, r);
        else if (t == kTools) ok = readTools(s, l, r);
        else if (t == kStrokes) ok = readStrokes(s, l, r);
        else if (t == kPixels) ok = readPicture(s, l.pixels, r);
        else if (t == kBackPixels) ok = readPicture(s, l.backgroundPixels, r);
        else if (t == kMeasure) {
            const quint8 v = s.u8();
            ok = s.ok() ? (flag(v) || r.refuse(T::kBadValue.arg(QStringLiteral("測定の表示"))))
                        : r.refuse(T::kTruncated);
            l.measurementsShown = v != 0;
        } else if (t == kName) {
            if (len > kMaxNameBytes) return refused(T::kBadValue.arg(QStringLiteral("名前")));
            const QByteArray utf8 = s.bytes(s.left());
            l.nameCaption = QString::fromUtf8(utf8);
            // fromUtf8 replaces broken sequences instead of failing, so turning the text back into
            // bytes and comparing shows whether anything was replaced.
            ok = l.nameCaption.toUtf8() == utf8 || r.refuse(T::kBadValue.arg(QStringLiteral("名前")));
        }
        if (!ok) return refused(r.reason);
        // A section longer than what it holds is no file of ours.
        if (!s.atEnd()) return refused(T::kDamaged);
    }
    // Bits 0 to 3 are the figure, lines, items and tools, bit 6 the strokes. The name and the
    // measurement display may be absent and then keep Lesson's initial values.
    const quint32 required = 1U << 0 | 1U << 1 | 1U << 2 | 1U << 3 | 1U << 6;
    if ((seen & required) != required) return refused(T::kDamaged);
    // Checks between sections wait until here because sections may come in any order, so a picture
    // may precede the flags that ask for it.
    if (!l.strokesComplete && l.pixels.isNull()) return refused(T::kDamaged);
    if (l.hasBackground && !l.backgroundComplete && l.backgroundPixels.isNull())
        return refused(T::kDamaged);
    // A picture beside a complete record would be a second account of the same drawing, so the
    // file contradicts itself.
    if ((l.strokesComplete && !l.pixels.isNull()) ||
        ((!l.hasBackground || l.backgroundComplete) && !l.backgroundPixels.isNull()))
        return refused(T::kDamaged);
    return l;
}

ReadResult readFile(const QString& path)
{
    ReadResult out;
    auto fail = [&](const QString& why) {
        out.message = T::kCannotOpen.arg(nameOf(path), why);
        return out;
    };
    const QByteArray native = QFile::encodeName(path);
    // Not blocking: a FIFO opens at once and is refused below, instead of waiting for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Kept at once, since later calls may change errno.
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) return fail(T::kMissing);
        if (e == EACCES || e == EPERM) return fail(T::kNotAllowed);
        if (e == EISDIR) return fail(T::kFolder);
        return fail(T::kUnreadable.arg(QString::fromLocal8Bit(std::strerror(e))));
    }
    // Closes the descriptor on each of the returns that follow.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is given to another meanwhile.
    if (::fstat(fd, &st) != 0) return fail(T::kUnreadable.arg(QString::fromLocal8Bit(std::strerror(errno))));
    // A directory can be opened for reading, so this is where a folder is usually noticed, not at
    // the open.
    if (S_ISDIR(st.st_mode)) return fail(T::kFolder);
    if (!S_ISREG(st.st_mode)) return fail(T::kNotPlainFile);
    const QString tooLarge = T::kTooLarge.arg(kMaxFileBytes / (1024 * 1024));
    if (st.st_size > kMaxFileBytes) return fail(tooLarge);
    // The file may grow while it is read: never past the bound.
    QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    // The buffer has one byte more than the file's stated size. A file of 100 bytes fills 100 of
    // 101, and the next read returns 0 without the buffer having to grow.
    qsizetype have = 0;
    for (;;) {
        if (have == data.size()) {
            // A full buffer of the limit plus one byte proves that the file is too large; short of
            // that it roughly doubles, up to that size.
            if (data.size() > kMaxFileBytes) return fail(tooLarge);
            data.resize(std::min<qsizetype>(data.size() * 2 + 4096, kMaxFileBytes + 1));
        }
        const ssize_t got = ::read(fd, data.data() + have, size_t(data.size() - have));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(T::kUnreadable.arg(QString::fromLocal8Bit(std::strerror(errno))));
        // Means the end of the file, because the step above makes sure that at least one byte was
        // asked for.
        if (got == 0) break;
        have += got;
    }
    data.truncate(have);
    QString why;
    out.lesson = decode(data, why);
    if (!out.lesson) return fail(why);
    return out;
}

Capture capture(const Form1& f)
{
    Capture c;
    Lesson& l = c.lesson;
    // Runs against the live window, so it belongs on the window's thread; the slow work of
    // flattening, PNG and compression is left to encode(const Capture&).
    const WindowSnapshot s = captureWindow(f);
    l.figure = s.figure;
    l.figure.dragTarget = figure::DragTarget::Nothing;
    // Copies no more than both sides have, here and for the pictures and labels below.
    for (size_t i = 0; i < Lesson::kLines && i < s.lines.size(); ++i) l.lines[i] = s.lines[i];
    for (size_t i = 0; i < Lesson::kPictures && i < s.pictures.size(); ++i) l.pictures[i] = s.pictures[i];
    for (size_t i = 0; i < Lesson::kLabels && i < s.labels.size(); ++i) l.labels[i] = s.labels[i];
    l.boxes = s.boxes;
    l.selected = s.selected;
    l.penColor = s.tools.penColor;
    l.lineColor = s.tools.lineColor;
    l.lineSlot = s.tools.lineSlot;
    l.drawWidth = s.drawWidth;
    l.circleWidth = s.circleWidth;
    l.gridOn = s.tools.gridOn != 0;
    l.nameCaption = f.Label5->caption();
    l.measurementsShown = f.st.measureShown;

    c.raster = f.gamen->raster().snapshot();
    const rt::Raster::State& r = c.raster;
    l.strokesComplete = r.complete;
    // With an incomplete record the pixels are the only account of the drawing, so they are taken
    // before the raster's image is dropped below. A null image becomes a blank white page, since
    // decode insists on a picture here.
    if (!r.complete) l.pixels = r.image.isNull() ? atDpr(QImage(), r.dpr) : r.image;
    l.hasBackground = r.background.image.has_value();
    l.backgroundComplete = r.background.complete;
    // An incomplete background gets the count 0, the one value readStrokes accepts for it.
    l.backgroundStrokes = l.hasBackground && r.background.complete ? r.background.count : 0;
    if (l.hasBackground && !r.background.complete) l.backgroundPixels = *r.background.image;
    // The record says it all: the capture, written on a worker, leaves the canvas's pixels to
    // the canvas, which would otherwise copy them all to go on drawing.
    c.raster.image = QImage();
    return c;
}

namespace {
// The record out of its shared pieces: all of it, or the background's part where only that
// is whole.
void flatten(Capture& c)
{
    Lesson& l = c.lesson;
    const rt::Raster::State& r = c.raster;
    const auto& pieces = r.complete ? r.pieces : r.background.pieces;
    const size_t count = r.complete ? r.count : l.backgroundStrokes;
    // Neither part is whole: the strokes stay empty and the pictures carry the drawing.
    if (!r.complete && !(l.hasBackground && l.backgroundComplete)) return;
    l.strokes.clear();
    l.strokes.reserve(count);
    for (const auto& piece : pieces) l.strokes.insert(l.strokes.end(), piece->begin(), piece->end());
    // The pieces may hold more strokes than the count covers, and the surplus is cut off: 1112
    // gathered for a count of 1000 leave 1000. The minimum keeps resize from padding with blank
    // strokes when there are fewer.
    l.strokes.resize(std::min(l.strokes.size(), count));
}
}  // namespace

QByteArray encode(const Capture& c)
{
    // Flattening writes into the lesson, so it works on a copy and leaves the caller's capture as
    // it was.
    Capture whole = c;
    flatten(whole);
    return encode(whole.lesson);
}

QString saveNow(const QString& path, const Capture& c)
{
    QString error;
    if (!rt::writeFileChecked(path, encode(c), error))
        return T::kCannotSave.arg(nameOf(path), error);
    return {};
}

void save(QObject* context, const QString& path, Capture c,
          std::function<void(const QString& error)> done)
{
    // The lambda owns the path and the capture and holds no reference to the window, so the user
    // can go on drawing while the file is written. An empty text from saveNow means that it was
    // saved.
    rt::cups::startAsync<QString>(
        context, [path, c = std::move(c)] { return saveNow(path, c); }, std::move(done));
}

}  // namespace lesson

Lesson captureLesson(const Form1& f)
{
    lesson::Capture c = lesson::capture(f);
    lesson::flatten(c);
    // The move is written out because a member of a local is not moved by itself on return.
    return std::move(c.lesson);
}

void applyLesson(Form1& f, const Lesson& l)
{
    // The grid's lines are the grid's own: its toggle shows or hides them.
    if ((f.st.gridOn != 0) != l.gridOn) tools::gridToggle(f.toolView());
    // Taken after the grid's toggle, so that whatever the lesson does not hold stays as the window
    // has it at this point.
    WindowSnapshot s = captureWindow(f);
    s.figure = l.figure;
    s.figure.dragTarget = figure::DragTarget::Nothing;
    // Figure mode: neither tool on, nothing held, every option disabled.
    s.tools.memoOn = 0;
    s.tools.lineModeOn = 0;
    s.tools.penDown = 0;
    s.tools.lineDrawing = 0;
    s.tools.lineSlot = l.lineSlot;
    s.tools.penColor = l.penColor;
    s.tools.lineColor = l.lineColor;
    s.tools.gridOn = l.gridOn ? 1 : 0;
    for (size_t i = 0; i < Lesson::kLines && i < s.lines.size(); ++i) s.lines[i] = l.lines[i];
    s.pictures.assign(l.pictures.begin(), l.pictures.end());
    s.labels.assign(l.labels.begin(), l.labels.end());
    s.circleShown = false;
    s.circleWidth = l.circleWidth;
    s.drawWidth = l.drawWidth;
    s.boxes = l.boxes;
    s.enabled.fill(false);
    s.selected = l.selected;
    // Packed pixels would belong to the picture the window had, not to the raster set next.
    s.packedPixels.clear();
    // The ratio is the canvas's own, not the one the lesson was saved at, so strokes are redrawn
    // for this screen.
    s.raster = rasterFor(l, f.gamen->raster().snapshot().dpr);
    // restoreWindow keeps the background picture the canvas has: this lesson's goes there first.
    f.gamen->raster().restoreBackground(s.raster.background);
    restoreWindow(f, s);
    f.Label5->setCaption(l.nameCaption);
    f.st.eraserEnd.reset();  // the pen's settings are the lesson's
    f.setMeasureShown(l.measurementsShown);
    // Last, once the figure has the lesson's places and the display is on or off as the lesson
    // says.
    figure::placeMeasures(f.figureView());
}

QString openLesson(Form1& f, const QString& path)
{
    // The file is read and checked in full before the window is touched, so a refused file changes
    // nothing. The caller tells success by the empty text.
    const lesson::ReadResult r = lesson::readFile(path);
    if (!r.lesson) return r.message;
    applyLesson(f, *r.lesson);
    return {};
}
