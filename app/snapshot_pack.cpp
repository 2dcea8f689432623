// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/snapshot_pack.h"

#include <QMetaObject>
#include <QRunnable>
#include <QSemaphore>
#include <atomic>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <unordered_set>

namespace {

// The pixels go in bands of rows, each compressed on its own: the worker then holds a band's
// worth of buffers beside the packed pixels, never a second raster.
constexpr int kBandBytes = 1 << 19;

int bandRows(const QImage& img) { return std::max(1, kBandBytes / int(img.bytesPerLine())); }

void putLength(QByteArray& out, qsizetype n)
{
    const auto u = quint32(n);
    const char b[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
    out.append(b, 4);
}

qsizetype getLength(const char* p)
{
    return qsizetype((quint32(uchar(p[0])) << 24) | (quint32(uchar(p[1])) << 16) |
                     (quint32(uchar(p[2])) << 8) | quint32(uchar(p[3])));
}

}  // namespace

bool packSnapshot(WindowSnapshot& s)
{
    QImage& img = s.raster.image;
    if (img.isNull()) return false;
    const int rows = bandRows(img);
    QByteArray packed;
    for (int y = 0; y < img.height(); y += rows) {
        const int n = std::min(rows, img.height() - y);
        // The fastest level: a raster is mostly one colour.
        const QByteArray band =
            qCompress(img.constScanLine(y), qsizetype(img.bytesPerLine()) * n, 1);
        putLength(packed, band.size());
        packed.append(band);
    }
    // What the packed pixels need and no more: appending leaves room to grow.
    packed.squeeze();
    s.packedPixels = std::move(packed);
    s.packedSize = img.size();
    s.packedFormat = img.format();
    s.packedDpr = img.devicePixelRatio();
    img = QImage();
    return true;
}

bool unpackSnapshot(WindowSnapshot& s, QThreadPool* pool)
{
    if (s.packedPixels.isEmpty()) return false;
    QImage img(s.packedSize, s.packedFormat);
    if (img.isNull()) return false;
    const QByteArray& p = s.packedPixels;
    const int rows = bandRows(img);
    // Where each band lies, all checked before any is unpacked.
    struct Band {
        int y;
        qsizetype want, at, len;
    };
    std::vector<Band> bands;
    qsizetype at = 0;
    for (int y = 0; y < img.height(); y += rows) {
        const qsizetype want = qsizetype(img.bytesPerLine()) * std::min(rows, img.height() - y);
        if (p.size() - at < 8) return false;
        const qsizetype len = getLength(p.constData() + at);
        // A band that does not unpack to its rows' bytes is not unpacked at all.
        if (len < 4 || len > p.size() - at - 4 || getLength(p.constData() + at + 4) != want)
            return false;
        bands.push_back({y, want, at + 4, len});
        at += 4 + len;
    }
    if (at != p.size()) return false;
    std::atomic<bool> ok = true;
    auto unpackBand = [&](const Band& b) {
        const QByteArray band =
            qUncompress(reinterpret_cast<const uchar*>(p.constData() + b.at), b.len);
        if (band.size() != b.want) {
            ok = false;
            return;
        }
        std::memcpy(img.scanLine(b.y), band.constData(), size_t(b.want));
    };
    // scanLine() detaches a shared image: the picture is made the image's own before the
    // bands are handed out.
    img.bits();
    if (pool && bands.size() > 1) {
        QSemaphore finished;
        for (size_t i = 1; i < bands.size(); ++i)
            pool->start([&, i] {
                unpackBand(bands[i]);
                finished.release();
            });
        unpackBand(bands[0]);
        finished.acquire(int(bands.size() - 1));
    } else {
        for (const Band& b : bands) unpackBand(b);
    }
    if (!ok) return false;
    img.setDevicePixelRatio(s.packedDpr);
    s.raster.image = std::move(img);
    s.packedPixels = QByteArray();
    return true;
}

bool snapshotPacked(const WindowSnapshot& s) { return !s.packedPixels.isEmpty(); }

namespace {

// Blocks already counted (the record's pieces, say): a set of addresses with open addressing,
// since a long lesson's record has tens of thousands of pieces and the history counts them on
// every step, undo and redo; a node per address would cost more than the counting.
class AddressSet {
public:
    explicit AddressSet(size_t expected) { slots_.assign(std::bit_ceil(2 * expected + 16), nullptr); }
    // False when the address was there already.
    bool insert(const void* p)
    {
        if (2 * (used_ + 1) > slots_.size()) grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash(p) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == p) return false;
            if (!slots_[i]) {
                slots_[i] = p;
                ++used_;
                return true;
            }
        }
    }

private:
    static size_t hash(const void* p)
    {
        // Heap blocks are 16-byte aligned: the low bits say nothing.
        const auto v = reinterpret_cast<uintptr_t>(p) >> 4;
        return size_t(v * 0x9E3779B97F4A7C15ull >> 16);
    }
    void grow()
    {
        std::vector<const void*> old(slots_.size() * 2, nullptr);
        old.swap(slots_);
        used_ = 0;
        for (const void* p : old)
            if (p) insert(p);
    }
    std::vector<const void*> slots_;
    size_t used_ = 0;
};

}  // namespace

size_t snapshotBytes(const std::vector<const WindowSnapshot*>& all)
{
    // What a heap block costs beside what it holds.
    constexpr size_t kBlock = 16;
    size_t bytes = 0;
    std::unordered_set<qint64> images;
    size_t expected = 0;
    for (const WindowSnapshot* s : all)
        expected = std::max(expected, s->raster.pieces.size() + s->raster.background.pieces.size());
    AddressSet pieces(expected);
    // Lists and packed bytes that states share, by their blocks' addresses.
    AddressSet lists(3 * all.size()), packs(all.size());
    auto image = [&](const QImage& img) {
        if (!img.isNull() && images.insert(img.cacheKey()).second)
            bytes += size_t(std::max<qsizetype>(img.sizeInBytes(), 0)) + kBlock;
    };
    // States share lists of the record's pieces, and lists share pieces: a list counts once,
    // and a piece once. A piece is made once, at the end of the list it was written after, so
    // the pieces before one already counted were counted with it: the walk goes from the end
    // and stops there, which keeps this linear in the pieces however many states share them.
    auto record = [&](const rt::Raster::Pieces& list) {
        if (!list.block() || !lists.insert(list.block())) return;
        // The block with the list's control and the buffer of its pointers.
        bytes += list.capacity() * sizeof(list[0]) + 48 + 2 * kBlock;
        for (size_t i = list.size(); i-- > 0;) {
            const auto& piece = list[i];
            if (!piece) continue;
            if (!pieces.insert(piece.get())) break;
            // The piece, its control block and its segments.
            bytes += piece->capacity() * sizeof(rt::Raster::Stroke) + 64 + kBlock;
        }
    };
    for (const WindowSnapshot* s : all) {
        image(s->raster.image);
        record(s->raster.pieces);
        if (s->raster.background.image) image(*s->raster.background.image);
        record(s->raster.background.pieces);
        if (s->scene) {
            if (s->scene->background.image) image(*s->scene->background.image);
            record(s->scene->background.pieces);
        }
        bytes += sizeof(WindowSnapshot) + kBlock;
        // States packed from one picture may share its packed bytes.
        if (!s->packedPixels.isEmpty() && packs.insert(s->packedPixels.constData()))
            bytes += size_t(s->packedPixels.capacity()) + kBlock;
        bytes += s->lines.capacity() * sizeof(WindowSnapshot::Line) + kBlock;
        bytes += (s->pictures.capacity() + s->labels.capacity()) * sizeof(QPointF) + 2 * kBlock;
    }
    return bytes;
}

SnapshotHistory::SnapshotHistory()
    : History<WindowSnapshot>(snapshotBytes,
                              {[](const WindowSnapshot& s) { return !s.raster.image.isNull(); },
                               snapshotPacked,
                               [this](WindowSnapshot& s) { return quickPack(s); }})
{
    // One worker each way: the jobs of a way come one after the other, each from the history
    // as it is then, and an unpack never waits behind a pack.
    for (Lane& lane : lanes_) lane.pool.setMaxThreadCount(1);
}

SnapshotHistory::~SnapshotHistory()
{
    // A job under way holds a copy only; it ends before the history goes, and its result,
    // posted to the context, goes with the context.
    for (Lane& lane : lanes_) lane.pool.waitForDone();
    bands_.waitForDone();
}

void SnapshotHistory::changed()
{
    for (const bool pack : {false, true})
        if (!lanes_[pack].running) start(pack);
}

void SnapshotHistory::start(bool pack)
{
    std::optional<Job> job = pack ? nextPack() : nextUnpack();
    if (!job) return;
    Lane& lane = lanes_[pack];
    lane.running = true;
    QObject* context = &context_;
    lane.pool.start([this, context, j = std::move(*job)]() mutable {
        QByteArray packed = j.state.packedPixels;
        if (j.pack)
            packSnapshot(j.state);
        else
            unpackSnapshot(j.state);
        // What the window's thread let go since the last job (states dropped, packed, made
        // whole) leaves free blocks among the kept ones: their whole pages go back to the
        // system here, or the resident memory keeps what the budget gave up.
        malloc_trim(0);
        QMetaObject::invokeMethod(
            context,
            [this, j = std::move(j), p = std::move(packed)]() mutable {
                done(std::move(j), std::move(p));
            },
            Qt::QueuedConnection);
    });
}

void SnapshotHistory::done(Job job, QByteArray packed)
{
    const bool pack = job.pack;
    lanes_[pack].running = false;
    if (!pack) remember(job.state, std::move(packed));
    finish(std::move(job));
    // What the finished job changed may give either way work.
    changed();
}

void SnapshotHistory::unpack(WindowSnapshot& s)
{
    if (!snapshotPacked(s)) return;
    QByteArray packed = s.packedPixels;
    // The window waits for this one: its bands are unpacked side by side.
    if (unpackSnapshot(s, &bands_)) remember(s, std::move(packed));
}

void SnapshotHistory::remember(const WindowSnapshot& whole, QByteArray packed)
{
    if (whole.raster.image.isNull() || packed.isEmpty()) return;
    // A few are enough for the states next to the present; the bytes they hold are held by
    // the packed states of the history too, or soon given up.
    constexpr size_t kRecent = 4;
    if (recent_.size() == kRecent) recent_.erase(recent_.begin());
    recent_.push_back({whole.raster.image.cacheKey(), std::move(packed)});
}

bool SnapshotHistory::quickPack(WindowSnapshot& s) const
{
    const QImage& img = s.raster.image;
    if (img.isNull()) return false;
    // The cache key changes with every change of the pixels: the same key is the same picture.
    for (const Packed& p : recent_)
        if (p.key == img.cacheKey()) {
            s.packedPixels = p.pixels;
            s.packedSize = img.size();
            s.packedFormat = img.format();
            s.packedDpr = img.devicePixelRatio();
            s.raster.image = QImage();
            return true;
        }
    return false;
}
