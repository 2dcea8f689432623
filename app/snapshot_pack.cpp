// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/snapshot_pack.h"

#include <QMetaObject>
#include <QRunnable>
#include <algorithm>
#include <cstring>
#include <malloc.h>
#include <unordered_set>

bool packSnapshot(WindowSnapshot& s)
{
    QImage& img = s.raster.image;
    if (img.isNull()) return false;
    // The fastest level: a raster is mostly one colour.
    QByteArray packed = qCompress(img.constBits(), img.sizeInBytes(), 1);
    // The compressor writes into a buffer the size of the raw pixels and keeps it: hand back
    // what the packed pixels need, or each packed state would hold a whole raster's bytes.
    packed.squeeze();
    s.packedPixels = std::move(packed);
    s.packedSize = img.size();
    s.packedFormat = img.format();
    s.packedDpr = img.devicePixelRatio();
    img = QImage();
    return true;
}

bool unpackSnapshot(WindowSnapshot& s)
{
    if (s.packedPixels.isEmpty()) return false;
    QImage img(s.packedSize, s.packedFormat);
    if (img.isNull()) return false;
    // The stream starts with the length it unpacks to: one that is not the picture's is not
    // unpacked at all.
    const QByteArray& p = s.packedPixels;
    if (p.size() < 4) return false;
    const qsizetype expected = qsizetype((uint(uchar(p[0])) << 24) | (uint(uchar(p[1])) << 16) |
                                         (uint(uchar(p[2])) << 8) | uint(uchar(p[3])));
    if (expected != img.sizeInBytes()) return false;
    const QByteArray raw = qUncompress(p);
    if (raw.size() != img.sizeInBytes()) return false;
    std::memcpy(img.bits(), raw.constData(), size_t(raw.size()));
    img.setDevicePixelRatio(s.packedDpr);
    s.raster.image = std::move(img);
    s.packedPixels = QByteArray();
    return true;
}

bool snapshotPacked(const WindowSnapshot& s) { return !s.packedPixels.isEmpty(); }

size_t snapshotBytes(const std::vector<const WindowSnapshot*>& all)
{
    // What a heap block costs beside what it holds.
    constexpr size_t kBlock = 16;
    size_t bytes = 0;
    std::unordered_set<qint64> images;
    std::unordered_set<const void*> pieces;
    auto image = [&](const QImage& img) {
        if (!img.isNull() && images.insert(img.cacheKey()).second)
            bytes += size_t(std::max<qsizetype>(img.sizeInBytes(), 0)) + kBlock;
    };
    // Each state holds its own list of the record's pieces; the pieces themselves are shared.
    // A piece is made once, at the end of the list it was written after, so the pieces before
    // one already counted were counted with it: the walk goes from the end and stops there,
    // which keeps this linear in the pieces however many states share them.
    auto record = [&](const auto& list) {
        bytes += list.capacity() * sizeof(list[0]) + kBlock;
        for (size_t i = list.size(); i-- > 0;) {
            const auto& piece = list[i];
            if (!piece) continue;
            if (!pieces.insert(piece.get()).second) break;
            // The piece, its control block and its segments.
            bytes += piece->capacity() * sizeof(rt::Raster::Stroke) + 64 + kBlock;
        }
    };
    for (const WindowSnapshot* s : all) {
        image(s->raster.image);
        record(s->raster.pieces);
        if (s->raster.background.image) image(*s->raster.background.image);
        record(s->raster.background.pieces);
        bytes += sizeof(WindowSnapshot) + kBlock;
        if (!s->packedPixels.isEmpty()) bytes += size_t(s->packedPixels.capacity()) + kBlock;
        bytes += s->lines.capacity() * sizeof(WindowSnapshot::Line) + kBlock;
        bytes += (s->pictures.capacity() + s->labels.capacity()) * sizeof(QPointF) + 2 * kBlock;
    }
    return bytes;
}

SnapshotHistory::SnapshotHistory()
    : History<WindowSnapshot>(snapshotBytes,
                              {[](const WindowSnapshot& s) { return !s.raster.image.isNull(); },
                               snapshotPacked})
{
    // One worker: the jobs come one after the other, each from the history as it is then.
    pool_.setMaxThreadCount(1);
}

SnapshotHistory::~SnapshotHistory()
{
    // A job under way holds a copy only; it ends before the history goes, and its result,
    // posted to the context, goes with the context.
    pool_.waitForDone();
}

void SnapshotHistory::changed()
{
    if (!running_) start();
}

void SnapshotHistory::start()
{
    std::optional<Job> job = nextJob();
    if (!job) return;
    running_ = true;
    QObject* context = &context_;
    pool_.start([this, context, j = std::move(*job)]() mutable {
        if (j.pack)
            packSnapshot(j.state);
        else
            unpackSnapshot(j.state);
        QMetaObject::invokeMethod(context, [this, j = std::move(j)]() mutable { done(std::move(j)); },
                                  Qt::QueuedConnection);
    });
}

void SnapshotHistory::done(Job job)
{
    running_ = false;
    finish(std::move(job));
    start();
}
