// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QSvgGenerator>
#include <QWidget>
#include <cmath>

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

}  // namespace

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

QImage pngImageOf(const rt::Canvas& canvas)
{
    QImage img(kW * kPngScale, kH * kPngScale, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(kPngScale, kPngScale);
    paintArea(p, canvas, kPngScale);
    p.end();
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
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // zlib's fastest level still packs a figure of few colours well, in a fraction of the
    // default's time; Qt's PNG writer takes it as a quality (100 - 91 * level / 9).
    writer.setQuality(85);
    if (!writer.write(drawn.image.convertToFormat(QImage::Format_RGB888))) return QByteArray();
    return buffer.data();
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
