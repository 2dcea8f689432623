// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QSvgGenerator>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <new>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>
#include <zlib.h>

#include "runtime/page/cups.h"
#include "runtime/page/file_writer.h"
#include "runtime/page/page_controls.h"
#include "runtime/page/paint_target.h"
#include "runtime/ui/canvas.h"

namespace exporting {

namespace {

// %1: the file.
const QString kUnknownKind = QStringLiteral(
    "ファイル「%1」に書き出せません：名前の終わりを .svg、.pdf、.png のどれかにしてください。");
const QString kNotDrawn = QStringLiteral("ファイル「%1」に書き出せません：図を描けませんでした。");

constexpr int kW = rt::Canvas::kWidth;
constexpr int kH = rt::Canvas::kHeight;
// The window's resolution: a canvas pixel is a CSS pixel, 0.75 pt.
constexpr int kScreenDpi = 96;
// The page's own resolution, as the printer uses.
constexpr int kPdfDpi = 1200;

// The drawing area as the page draws it: the strokes from their record, the labels and pictures
// as text and outlines, whatever the device.
void paintArea(QPainter& p, const rt::Canvas& canvas, qreal scale)
{
    const QRect area(0, 0, kW, kH);
    p.setClipRect(area);
    canvas.paintContents(p, area, {rt::PaintTarget::Page, scale});
}

// Runs job(0) .. job(count - 1), each once, on up to `threads` threads, the caller's among
// them, and returns when all are done; false when a job failed for want of memory. The jobs
// are taken in order as threads come free, so that a band of many strokes does not hold up
// the ones behind it.
template <class Job>
bool runInParallel(int count, int threads, const Job& job)
{
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            // Out of memory on a thread of its own would end the program: the export fails.
            try {
                job(i);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        }
    };
    std::vector<std::jthread> helpers;
    try {
        for (int t = 1; t < std::min(threads, count); ++t) helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those there are, this one among them, do all the jobs.
    }
    work();
    for (std::jthread& t : helpers) t.join();
    return !failed;
}

int defaultThreads() { return std::clamp(QThread::idealThreadCount(), 1, kMaxThreads); }

// --- PNG ------------------------------------------------------------------------------------
// Qt's writer runs libpng's filter search and one deflate stream on one thread: most of an
// export's time. Here the rows are filtered and deflated in bands on several threads, each
// band its own run of deflate blocks ended on a byte boundary, joined into the one stream a
// PNG holds; by zlib, which the lesson files use already.

// Rows of the picture each band of the encoding deflates: enough that a band's fresh start
// (no earlier bytes to refer to) costs next to nothing.
constexpr int kEncodeRows = 64;

void putBE32(QByteArray& out, quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void putChunk(QByteArray& out, const char type[4], const char* data, qsizetype size)
{
    putBE32(out, quint32(size));
    const qsizetype at = out.size();
    out.append(type, 4);
    out.append(data, size);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.constData() + at),
                            uInt(size + 4));
    putBE32(out, quint32(crc));
}

// A row as the PNG holds it: the filter's byte, then each of R, G, B less the one of the pixel
// on its left (the Sub filter). Weighing all five filters for each row, as libpng does, packs
// a lesson's strokes 3% smaller in more than twice the time.
void subFilteredRow(const QImage& img, int y, uchar* out)
{
    const auto* in = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    out[0] = 1;  // Sub
    QRgb left = 0;
    for (int x = 0, w = img.width(); x < w; ++x) {
        const QRgb c = in[x];
        out[1 + 3 * x] = uchar(qRed(c) - qRed(left));
        out[2 + 3 * x] = uchar(qGreen(c) - qGreen(left));
        out[3 + 3 * x] = uchar(qBlue(c) - qBlue(left));
        left = c;
    }
}

struct Deflated {
    QByteArray data;
    uLong adler = 1;
    uLong length = 0;  // of the filtered rows
    bool ok = false;
};

// Rows [y0, y1) filtered and deflated as raw blocks; the last band ends the stream, the
// others end on a byte boundary so that the next band's blocks follow.
Deflated deflateRows(const QImage& img, int y0, int y1, bool last)
{
    Deflated d;
    const int n = 1 + img.width() * 3;
    std::vector<uchar> filtered(static_cast<size_t>(n));
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return d;
    d.data.resize(qsizetype(deflateBound(&z, uLong(y1 - y0) * uLong(n)) + 16));
    z.next_out = reinterpret_cast<Bytef*>(d.data.data());
    z.avail_out = uInt(d.data.size());
    bool ok = true;
    for (int y = y0; y < y1 && ok; ++y) {
        subFilteredRow(img, y, filtered.data());
        d.adler = adler32(d.adler, filtered.data(), uInt(n));
        d.length += uLong(n);
        z.next_in = filtered.data();
        z.avail_in = uInt(n);
        const int flush = y + 1 < y1 ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
        const int r = deflate(&z, flush);
        ok = z.avail_in == 0 && (r == Z_OK || r == Z_STREAM_END || r == Z_BUF_ERROR) &&
             z.avail_out > 0;
    }
    d.data.resize(qsizetype(d.data.size() - qsizetype(z.avail_out)));
    d.ok = ok;
    deflateEnd(&z);
    return d;
}

// The picture, opaque, as an 8-bit RGB PNG at zlib's fastest level, with its resolution.
QByteArray pngOf(const QImage& picture, int threads)
{
    const QImage img = picture.format() == QImage::Format_RGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    if (img.isNull()) return QByteArray();
    const int bands = (img.height() + kEncodeRows - 1) / kEncodeRows;
    std::vector<Deflated> parts(static_cast<size_t>(bands));
    const bool done = runInParallel(bands, threads, [&](int b) {
        parts[size_t(b)] = deflateRows(img, b * kEncodeRows,
                                       std::min(img.height(), (b + 1) * kEncodeRows),
                                       b + 1 == bands);
    });
    if (!done) return QByteArray();
    QByteArray out;
    out.append("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putBE32(header, quint32(img.width()));
    putBE32(header, quint32(img.height()));
    header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, filtered, whole
    putChunk(out, "IHDR", header.constData(), header.size());
    if (img.dotsPerMeterX() > 0 && img.dotsPerMeterY() > 0) {
        QByteArray phys;
        putBE32(phys, quint32(img.dotsPerMeterX()));
        putBE32(phys, quint32(img.dotsPerMeterY()));
        phys.append('\x01');  // per metre
        putChunk(out, "pHYs", phys.constData(), phys.size());
    }
    // zlib's header for its fastest level, a 32K window.
    QByteArray first("\x78\x01", 2);
    uLong adler = 1;
    for (size_t b = 0; b < parts.size(); ++b) {
        const Deflated& part = parts[b];
        if (!part.ok) return QByteArray();
        adler = adler32_combine(adler, part.adler, z_off_t(part.length));
        QByteArray data = b == 0 ? first + part.data : part.data;
        if (b + 1 == parts.size()) putBE32(data, quint32(adler));
        putChunk(out, "IDAT", data.constData(), data.size());
    }
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace

bool drawStrokesInBands(QImage& image, const rt::Raster::Strokes& strokes, const Bands& bands)
{
    const int rows = std::max(bands.rows, 1);
    const int count = (kH + rows - 1) / rows;
    // One buffer for all: each band's painter draws into the rows it is clipped to, and
    // nothing else, through an image of its own over the same pixels.
    uchar* const pixels = image.bits();
    const int w = image.width(), h = image.height();
    const qsizetype stride = image.bytesPerLine();
    const QImage::Format format = image.format();
    return runInParallel(count, std::max(bands.threads, 1), [&](int b) {
        // Whole canvas pixels: the band's edges are whole device rows at any whole scale.
        const QRect band(0, b * rows, kW, std::min(rows, kH - b * rows));
        QImage view(pixels, w, h, stride, format);
        QPainter p(&view);
        p.scale(kPngScale, kPngScale);
        p.setClipRect(band);
        rt::Canvas::paintStrokesForPage(p, strokes, QRectF(band));
    });
}

Bands defaultBands() { return {kBandRows, defaultThreads()}; }

std::optional<Kind> kindOfFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg")) return Kind::Svg;
    if (suffix == QLatin1String("pdf")) return Kind::Pdf;
    if (suffix == QLatin1String("png")) return Kind::Png;
    return std::nullopt;
}

QByteArray svgOf(const rt::Canvas& canvas, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(kW, kH));
    svg.setViewBox(QRect(0, 0, kW, kH));
    svg.setResolution(kScreenDpi);
    svg.setTitle(title);
    QPainter p;
    if (!p.begin(&svg)) return QByteArray();
    paintArea(p, canvas, 1);
    p.end();
    return buffer.data();
}

QByteArray pdfOf(const rt::Canvas& canvas, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Trelvane"));
        pdf.setResolution(kPdfDpi);
        // The page is the drawing area itself, at the size the screen shows it. A page is a
        // whole number of points: the half point left over stays paper, so that the drawing
        // keeps its exact size and proportions.
        const QSizeF points(std::ceil(kW * 72.0 / kScreenDpi), std::ceil(kH * 72.0 / kScreenDpi));
        pdf.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(),
                                                QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
        QPainter p;
        if (!p.begin(&pdf)) return QByteArray();
        const qreal scale = qreal(kPdfDpi) / kScreenDpi;
        p.scale(scale, scale);
        paintArea(p, canvas, scale);
        p.end();
    }
    return buffer.data();
}

QImage pngImageOf(const rt::Canvas& canvas, const std::optional<Bands>& bands)
{
    QImage img(kW * kPngScale, kH * kPngScale, QImage::Format_RGB32);
    if (img.isNull()) return img;
    img.fill(Qt::white);
    // The strokes are plain data, drawn in bands on several threads; the items use fonts and
    // pictures, and are drawn over them here. Past its bound the record is no more: the
    // raster's pixels are one copy, drawn as the page draws them.
    const std::optional<rt::Raster::Strokes> strokes =
        bands ? canvas.raster().strokes() : std::nullopt;
    if (strokes) {
        if (!drawStrokesInBands(img, *strokes, *bands)) return QImage();
        QPainter p(&img);
        p.scale(kPngScale, kPngScale);
        const QRect area(0, 0, kW, kH);
        p.setClipRect(area);
        canvas.paintItems(p, area, {rt::PaintTarget::Page, kPngScale});
    } else {
        QPainter p(&img);
        p.scale(kPngScale, kPngScale);
        paintArea(p, canvas, kPngScale);
    }
    return img;
}

Drawn draw(const rt::Canvas& canvas, Kind kind, const QString& title)
{
    Drawn d;
    d.kind = kind;
    switch (kind) {
    case Kind::Svg: d.data = svgOf(canvas, title); break;
    case Kind::Pdf: d.data = pdfOf(canvas, title); break;
    case Kind::Png: d.image = pngImageOf(canvas); break;
    }
    return d;
}

QByteArray encode(const Drawn& drawn)
{
    if (drawn.kind != Kind::Png) return drawn.data;
    // zlib's fastest level still packs a figure of few colours well, in a fraction of the
    // default's time.
    return pngOf(drawn.image, defaultThreads());
}

namespace {

QString titleOf(const QString& path) { return QFileInfo(path).completeBaseName(); }

bool writeDrawn(const Drawn& drawn, const QString& path, QString& error)
{
    const QByteArray data = encode(drawn);
    if (data.isEmpty()) {
        error = kNotDrawn.arg(path);
        return false;
    }
    return rt::writeFileChecked(path, data, error);
}

}  // namespace

bool exportFile(const rt::Canvas& canvas, const QString& path, QString& error)
{
    const std::optional<Kind> kind = kindOfFile(path);
    if (!kind) {
        error = kUnknownKind.arg(path);
        return false;
    }
    return writeDrawn(draw(canvas, *kind, titleOf(path)), path, error);
}

void exportFileAsync(QObject* context, const rt::Canvas& canvas, const QString& path,
                     std::function<void(const QString& error)> done)
{
    const std::optional<Kind> kind = kindOfFile(path);
    if (!kind) {
        done(kUnknownKind.arg(path));
        return;
    }
    // The items live on the window's thread: they are drawn here; the drawing is plain data
    // from then on.
    Drawn drawn = draw(canvas, *kind, titleOf(path));
    rt::cups::startAsync<QString>(
        context,
        [drawn = std::move(drawn), path] {
            QString error;
            writeDrawn(drawn, path, error);
            return error;
        },
        [asker = QPointer<QObject>(context), done = std::move(done)](QString error) {
            if (asker) done(error);
        });
}

QByteArray layoutSvg(QWidget& window, const QRect& area)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(area.size());
    svg.setViewBox(QRect(QPoint(), area.size()));
    svg.setResolution(kScreenDpi);
    svg.setTitle(window.windowTitle());
    QPainter p;
    if (!p.begin(&svg)) return QByteArray();
    p.translate(-area.topLeft());
    p.setClipRect(area);
    p.fillRect(area, window.palette().color(QPalette::Window));
    // As the page has it: the canvas paints itself for a page, the controls are drawn as
    // vectors of their own, anything else as it paints itself. Bottom to top.
    for (QObject* child : window.children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || w->isHidden() || !w->geometry().intersects(area)) continue;
        p.save();
        p.translate(w->pos());
        if (const auto* page = dynamic_cast<const rt::PagePainter*>(w))
            page->paintForPage(p, {rt::PaintTarget::Page, 1});
        else if (!rt::drawControlForPage(p, *w))
            w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.restore();
    }
    p.end();
    return buffer.data();
}

QMimeData* copyData(const QImage& picture, QWidget& window, const QRect& area)
{
    auto* data = new QMimeData;
    data->setImageData(picture);
    const QByteArray svg = layoutSvg(window, area);
    if (!svg.isEmpty()) data->setData(QStringLiteral("image/svg+xml"), svg);
    return data;
}

}  // namespace exporting
