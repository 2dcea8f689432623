// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The canvas's drawing area as a file for a worksheet: SVG and PDF as vectors, PNG at three
// times the pixels, all drawn by the canvas's one paint routine as it draws a page. And the
// SVG of the layout that the copy puts beside its picture.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "runtime/ui/raster.h"

class QMimeData;
class QObject;
class QWidget;

namespace rt {
class Canvas;
}

namespace exporting {

enum class Kind { Svg, Pdf, Png };

// The kind a file's name asks for, from its suffix in any case; nothing for any other name.
std::optional<Kind> kindOfFile(const QString& path);

// A PNG has this many pixels for each canvas pixel, each way.
inline constexpr int kPngScale = 3;

// The drawing area drawn for the kind. A PNG is drawn here and encoded by encode(), which may
// run on another thread; SVG and PDF come out whole.
struct Drawn {
    Kind kind = Kind::Svg;
    QByteArray data;
    QImage image;
};
Drawn draw(const rt::Canvas& canvas, Kind kind, const QString& title);
// The file's bytes; empty when the picture could not be encoded.
QByteArray encode(const Drawn& drawn);

QByteArray svgOf(const rt::Canvas& canvas, const QString& title);
QByteArray pdfOf(const rt::Canvas& canvas, const QString& title);

// How a PNG's strokes are drawn: in horizontal bands of this many canvas rows, on up to this
// many threads at once. Each band's painter is clipped to its rows and draws, in their order,
// the segments that reach them: the pixels are those one painter draws.
struct Bands {
    int rows = 1;
    int threads = 1;
};
// Bands much thinner than this stroke the segments that cross them once for each band.
inline constexpr int kBandRows = 40;
// Of the machine's cores, at most this many for one export (the encoding's too).
inline constexpr int kMaxThreads = 8;
Bands defaultBands();
// The strokes drawn onto `image`, kPngScale times the canvas's pixels, as a page draws them
// over its paper; false when memory ran out for a band, which is then left undrawn.
bool drawStrokesInBands(QImage& image, const rt::Raster::Strokes& strokes, const Bands& bands);
// Drawn in bands, the items on top; without bands the whole area is drawn by one painter, as
// a page is. The pixels are the same.
QImage pngImageOf(const rt::Canvas& canvas, const std::optional<Bands>& bands = defaultBands());

// Draws the area now and writes the file with the checked writer, blocking: for the command
// line, where no window waits. On failure says why in `error` (Japanese, naming the file).
bool exportFile(const rt::Canvas& canvas, const QString& path, QString& error);

// Draws the area now, on the window's thread, and encodes and writes it on a worker; `done`
// gets the outcome on context's thread (an empty error when it was written), unless context is
// gone by then.
void exportFileAsync(QObject* context, const rt::Canvas& canvas, const QString& path,
                     std::function<void(const QString& error)> done);

// The layout's area of the window (from its origin) as SVG, the canvas and the controls drawn
// as the page draws them.
QByteArray layoutSvg(QWidget& window, const QRect& area);
// What the copy puts on the clipboard: the picture, and the layout as SVG (image/svg+xml).
QMimeData* copyData(const QImage& picture, QWidget& window, const QRect& area);

}  // namespace exporting
