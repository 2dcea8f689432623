// SPDX-License-Identifier: GPL-3.0-or-later
// Export of the drawing area: each kind read back and laid over a grab of the canvas, the PDF
// free of pictures of pixels, and the copy's SVG beside its picture.
#include <QBuffer>
#include <QClipboard>
#include <QtEndian>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "app/export.h"
#include "app/export_window.h"
#include "printutil.h"
#include "runtime/page/cups.h"
#include "tools_testutil.h"

namespace {

constexpr int kW = rt::Canvas::kWidth;
constexpr int kH = rt::Canvas::kHeight;

// Under the contrast of the faintest thing drawn (the grid's silver, 63 from the paper), so
// that none of it can go missing; over what antialiasing moves between two painters.
constexpr int kTolerance = 48;
// Half a channel's range: an edge pixel of a glyph or a picture one pixel off still matches,
// ink where there should be paper (or another colour) does not.
constexpr int kTextTolerance = 128;

// Pixels of `a` that no pixel of `b` within one pixel comes near (no channel further apart than
// the tolerance). Antialiasing puts an edge's partial pixels a little differently when the same
// lines are drawn by another painter (the SVG renderer, poppler, the raster's own stroking):
// that moves an edge's grey by at most a pixel. Within `text` (the labels and the line pictures)
// the tolerance is wider: the screen's glyphs are hinted to its pixels where a vector target
// keeps their outlines as they are, at the screen's own scale a made-up bold is thickened by the
// font engine where every other target draws the outline the page uses, and a picture on the
// screen is its pixels where the others trace its outline; their edges differ by up to a pixel
// in full contrast. A line, stroke, grid line, label or picture that is missing, moved or in
// another colour leaves whole pixels unmatched.
int unmatched(const QImage& a, const QImage& b, const QRegion& text)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int py = 0; py < x.height(); ++py) {
        for (int px = 0; px < x.width(); ++px) {
            const int tolerance = text.contains(QPoint(px, py)) ? kTextTolerance : kTolerance;
            const QRgb c = x.pixel(px, py);
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int qx = px + dx, qy = py + dy;
                    if (qx < 0 || qy < 0 || qx >= y.width() || qy >= y.height()) continue;
                    const QRgb d = y.pixel(qx, qy);
                    near = std::abs(qRed(c) - qRed(d)) <= tolerance &&
                           std::abs(qGreen(c) - qGreen(d)) <= tolerance &&
                           std::abs(qBlue(c) - qBlue(d)) <= tolerance;
                }
            }
            if (!near) ++count;
        }
    }
    return count;
}

QImage renderSvg(const QByteArray& svg)
{
    QSvgRenderer renderer(svg);
    QImage img(kW, kH, QImage::Format_RGB32);
    img.fill(Qt::white);
    if (!renderer.isValid()) return QImage();
    QPainter p(&img);
    renderer.render(&p, QRectF(0, 0, kW, kH));
    return img;
}

// Pixels that differ between two pictures of one size, every one counted.
int differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int py = 0; py < x.height(); ++py) {
        const auto* l = reinterpret_cast<const QRgb*>(x.constScanLine(py));
        const auto* r = reinterpret_cast<const QRgb*>(y.constScanLine(py));
        for (int px = 0; px < x.width(); ++px) count += l[px] != r[px];
    }
    return count;
}

// Pixels of the picture, whatever its scale, that are neither paper nor near it.
int inked(const QImage& img, const QRect& rows)
{
    int count = 0;
    for (int y = rows.top(); y <= rows.bottom(); ++y)
        for (int x = rows.left(); x <= rows.right(); ++x) count += qGray(img.pixel(x, y)) < 200;
    return count;
}

// Strokes as a hand draws them, as the bench has them: short segments of a wandering path in
// the pens' colours and widths, with a point wherever the path leaves the area and comes back.
rt::Raster::Strokes wanderingStrokes(int count)
{
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255)};
    rt::Raster::Strokes strokes;
    double x = 400, y = 300, heading = 0;
    for (int i = 0; i < count; ++i) {
        const float width = (i / 200) % 2 ? 3 : 7;
        heading += std::sin(i * 0.37) * 0.6;
        const double nx = std::fmod(x + 6 * std::cos(heading) + kW, kW);
        const double ny = std::fmod(y + 6 * std::sin(heading) + kH, kH);
        const QRgb c = colours[(i / 500) % 3];
        if (std::abs(nx - x) < 20 && std::abs(ny - y) < 20)
            strokes.push_back({float(x), float(y), float(nx), float(ny), width, c});
        else
            strokes.push_back({float(nx), float(ny), float(nx), float(ny), width, c});
        x = nx;
        y = ny;
    }
    return strokes;
}

// The strokes as one painter draws them for a page, at the PNG's scale.
QImage strokesByOnePainter(const rt::Raster::Strokes& strokes)
{
    QImage img(kW * exporting::kPngScale, kH * exporting::kPngScale, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(exporting::kPngScale, exporting::kPngScale);
    p.setClipRect(QRect(0, 0, kW, kH));
    rt::Canvas::paintStrokesForPage(p, strokes);
    return img;
}

QImage strokesInBands(const rt::Raster::Strokes& strokes, const exporting::Bands& bands)
{
    QImage img(kW * exporting::kPngScale, kH * exporting::kPngScale, QImage::Format_RGB32);
    img.fill(Qt::white);
    exporting::drawStrokesInBands(img, strokes, bands);
    return img;
}

// A picture whose every byte is unlike its neighbours: none of the filters makes it small.
QImage noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    quint32 v = 12345;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            v = v * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (v >> 8);
        }
    }
    return img;
}

}  // namespace

Q_DECLARE_METATYPE(rt::Raster::Strokes)
Q_DECLARE_METATYPE(exporting::Bands)

using printutil::PdfInfo;
using printutil::pdfInfo;
using printutil::poppler;

class TestExport : public testutil::WindowTest {
    Q_OBJECT

    QTemporaryDir dir_;

    // The lesson every comparison uses: a turned ell, the continuations, strokes in two pens, a
    // straight line in red, the grid and a printed name.
    void prepareLesson()
    {
        using toolstest::click;
        testutil::drag(*f, 330, 125, 390, 125);  // ell's top end
        QVERIFY(click(f->Command3));            // memo
        testutil::drag(*f, 100, 400, 300, 520, 20);
        testutil::drag(*f, 500, 450, 650, 380, 12);
        QVERIFY(click(f->Option1[1]));
        testutil::drag(*f, 120, 560, 700, 590, 15);
        QVERIFY(click(f->Command3));
        QVERIFY(click(f->Command5));  // straight lines
        QVERIFY(click(f->Option2[1]));
        testutil::drag(*f, 720, 90, 140, 300);
        QVERIFY(click(f->Command5));
        QVERIFY(click(f->Command4));  // grid
        f->Label5->setCaption(QStringLiteral("名前：花子"));
        QVERIFY(f->gamen->raster().strokeCount() > 0);
    }

    // Where the labels and the line pictures are, in canvas pixels, a pixel around.
    QRegion textArea() const
    {
        QRegion r;
        if (f->Label5->visible()) r += f->Label5->bounds().toAlignedRect().adjusted(-1, -1, 1, 1);
        for (const rt::LabelItem* l : f->Label2)
            if (l->visible()) r += l->bounds().toAlignedRect().adjusted(-1, -1, 1, 1);
        for (const rt::PictureItem* p : f->Image1)
            if (p->visible()) r += p->bounds().toAlignedRect().adjusted(-1, -1, 1, 1);
        return r;
    }

private Q_SLOTS:
    void init()
    {
        WindowTest::init();
        QVERIFY(dir_.isValid());
    }
    void cleanup() { WindowTest::cleanup(); }

    // Each kind, read back at the canvas's size, shows what the canvas shows: the initial screen
    // and a lesson with every kind of content.
    void kindsMatchTheCanvas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("lesson");
        for (const char* name : {"a.svg", "a.pdf", "a.png"}) {
            QTest::addRow("%s initial screen", name) << QString::fromLatin1(name) << false;
            QTest::addRow("%s lesson", name) << QString::fromLatin1(name) << true;
        }
    }
    void kindsMatchTheCanvas()
    {
        QFETCH(QString, name);
        QFETCH(bool, lesson);
        if (lesson) prepareLesson();
        if (QTest::currentTestFailed()) return;
        const QImage grab = testutil::grabCanvas(*f);
        QCOMPARE(grab.size(), QSize(kW, kH));
        const QString path = dir_.filePath(name);
        QString error;
        QVERIFY2(exporting::exportFile(*f->gamen, path, error), qPrintable(error));

        QImage back;
        if (name.endsWith(QLatin1String(".svg"))) {
            QFile in(path);
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QByteArray svg = in.readAll();
            // Lines stay lines: the drawing is no picture of pixels.
            QVERIFY(!svg.contains("<image"));
            back = renderSvg(svg);
        } else if (name.endsWith(QLatin1String(".pdf"))) {
            const PdfInfo info = pdfInfo(path);
            QCOMPARE(info.pages, 1);
            // The drawing at its size on the screen (0.75 pt a pixel), on whole points.
            QCOMPARE(info.width, std::ceil(kW * 0.75));
            QCOMPARE(info.height, std::ceil(kH * 0.75));
            // Vector only: poppler finds no picture in it.
            const QStringList images =
                QString::fromUtf8(poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}))
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(images.size(), 2);  // the table's two heading lines, no row
            // At three times the screen's resolution, brought down as the PNG is: poppler's own
            // antialiasing at 96 dpi is coarser than the screen's.
            const QString out = dir_.filePath(QStringLiteral("page"));
            poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("288"),
                                                 QStringLiteral("-png"),
                                                 QStringLiteral("-singlefile"), path, out});
            back = QImage(out + QStringLiteral(".png"))
                       .copy(0, 0, kW * 3, kH * 3)
                       .scaled(kW, kH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } else {
            QImage png(path);
            QCOMPARE(png.size(), QSize(kW * 3, kH * 3));
            back = png.scaled(kW, kH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        QCOMPARE(back.size(), QSize(kW, kH));
        const int grabOnly = unmatched(grab, back, textArea());
        const int exportOnly = unmatched(back, grab, textArea());
        qInfo("%s: %d pixels of the grab and %d of the export unmatched", qPrintable(name),
              grabOnly, exportOnly);
        QCOMPARE(grabOnly, 0);
        QCOMPARE(exportOnly, 0);
    }

    // The PNG is drawn at its size, not the screen's pixels enlarged: a pen's stroke whose
    // edges fall in the middle of the screen's pixels has one full row less than its width there,
    // and three times its width less one at the PNG's scale, where an enlarged grab would have
    // three times the screen's rows.
    void pngIsDrawnAtItsScale()
    {
        QVERIFY(toolstest::click(f->Command3));
        QVERIFY(toolstest::click(f->Option1[2]));  // the thin blue pen
        testutil::drag(*f, 200, 300, 600, 300, 1);  // one segment: no joins darken its edges
        const std::optional<rt::Raster::Strokes> strokes = f->gamen->raster().strokes();
        QVERIFY(strokes && !strokes->empty());
        const int width = int(strokes->back().width);
        QCOMPARE(float(width), strokes->back().width);
        QVERIFY(width % 2 == 1);  // odd: centred on a whole pixel, its edges fall in mid-pixel
        const QRgb ink = strokes->back().color;
        auto full = [ink](QRgb c) {
            return std::abs(qRed(c) - qRed(ink)) < 40 && std::abs(qGreen(c) - qGreen(ink)) < 40 &&
                   std::abs(qBlue(c) - qBlue(ink)) < 40;
        };
        const QImage png = exporting::pngImageOf(*f->gamen);
        const QImage grab = testutil::grabCanvas(*f);
        int pngColumns = 0, screenColumns = 0;
        for (int x = 300; x < 500; ++x) {  // between ell and m, which cross it
            int pngRows = 0, screenRows = 0;
            for (int y = 290 * 3; y < 310 * 3; ++y) pngRows += full(png.pixel(x * 3 + 1, y));
            for (int y = 290; y < 310; ++y) screenRows += full(grab.pixel(x, y));
            pngColumns += pngRows == 3 * width - 1;
            screenColumns += screenRows == width - 1;
        }
        QCOMPARE(pngColumns, 200);
        QCOMPARE(screenColumns, 200);
    }

    // The strokes drawn in bands, each band's painter clipped to its rows and given the
    // segments that reach them, are the pixels one painter draws: no seam where two bands
    // meet, nothing drawn twice, no segment's ink left out of a band it reaches.
    void bandsDrawWhatOnePainterDraws_data()
    {
        using Stroke = rt::Raster::Stroke;
        QTest::addColumn<rt::Raster::Strokes>("strokes");
        QTest::addColumn<exporting::Bands>("bands");
        // Canvas rows where ink must show, to make sure the case draws what it means to.
        QTest::addColumn<QRect>("ink");
        const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
        const int b = exporting::kBandRows;
        const exporting::Bands usual = exporting::defaultBands();
        QTest::addRow("hand-drawn strokes, the export's bands")
            << wanderingStrokes(3000) << usual << QRect(0, 0, kW, kH);
        QTest::addRow("hand-drawn strokes, bands of one row on three threads")
            << wanderingStrokes(1500) << exporting::Bands{1, 3} << QRect(0, 0, kW, kH);
        QTest::addRow("hand-drawn strokes, bands of seven rows, more threads than cores")
            << wanderingStrokes(1500) << exporting::Bands{7, 64} << QRect(0, 0, kW, kH);
        QTest::addRow("one band on one thread")
            << wanderingStrokes(1500) << exporting::Bands{kH, 1} << QRect(0, 0, kW, kH);
        // Along the boundary, and half a pen's width or less either side of it: each reaches
        // both bands.
        QTest::addRow("segments on and beside a band's boundary")
            << rt::Raster::Strokes{Stroke{100, float(b), 700, float(b), 3, red},
                                   Stroke{100, float(2 * b) + 3.4f, 700, float(2 * b) + 3.4f, 7, blue},
                                   Stroke{100, float(3 * b) - 3.4f, 700, float(3 * b) - 3.4f, 7, red},
                                   Stroke{100, float(4 * b) + 0.5f, 700, float(4 * b) - 0.5f, 1, blue}}
            << usual << QRect(0, b - 1, kW, 3 * b + 3);
        QTest::addRow("a wide segment down through many bands")
            << rt::Raster::Strokes{Stroke{400, 3, 430, 620, 7, blue}, Stroke{380, 600, 450, 10, 7, red}}
            << exporting::Bands{5, 4} << QRect(0, 0, kW, kH);
        QTest::addRow("points on and beside boundaries")
            << rt::Raster::Strokes{Stroke{200, float(b), 200, float(b), 7, red},
                                   Stroke{260, float(b) + 3.2f, 260, float(b) + 3.2f, 7, blue},
                                   Stroke{320, float(2 * b) - 1.5f, 320, float(2 * b) - 1.5f, 3, red},
                                   Stroke{380, float(2 * b) + 0.2f, 380, float(2 * b) + 0.2f, 1, blue}}
            << usual << QRect(0, b - 4, kW, b + 8);
        // The raster keeps segments that run past the area by up to their width.
        QTest::addRow("segments past the area's edges")
            << rt::Raster::Strokes{Stroke{-5, -5, 60, 40, 7, red}, Stroke{790, 610, 808, 632, 7, blue},
                                   Stroke{-6, 300, -6, 300, 7, red}}
            << exporting::Bands{9, 4} << QRect(0, 0, kW, kH);
        // Later ink over earlier in every band: the order of the segments is kept.
        QTest::addRow("crossing segments, the later on top")
            << rt::Raster::Strokes{Stroke{100, 100, 700, 500, 7, red}, Stroke{100, 500, 700, 100, 7, blue},
                                   Stroke{400, 90, 400, 510, 3, red}}
            << exporting::Bands{3, 8} << QRect(0, 90, kW, 420);
    }
    void bandsDrawWhatOnePainterDraws()
    {
        QFETCH(rt::Raster::Strokes, strokes);
        QFETCH(exporting::Bands, bands);
        QFETCH(QRect, ink);
        const QImage one = strokesByOnePainter(strokes);
        const QImage banded = strokesInBands(strokes, bands);
        const int s = exporting::kPngScale;
        QVERIFY(inked(one, QRect(ink.topLeft() * s, ink.size() * s) & one.rect()) > 0);
        QCOMPARE(differing(banded, one), 0);
    }

    // The whole picture, the items over the strokes, is the one painter's page: for the
    // initial screen with the bench's strokes and for a lesson of every kind of content.
    void pngDrawsWhatOnePainterDraws_data()
    {
        QTest::addColumn<bool>("lesson");
        QTest::addRow("initial screen") << false;
        QTest::addRow("lesson") << true;
    }
    void pngDrawsWhatOnePainterDraws()
    {
        QFETCH(bool, lesson);
        if (lesson) prepareLesson();
        if (QTest::currentTestFailed()) return;
        rt::Raster& raster = f->gamen->raster();
        for (const rt::Raster::Stroke& st : wanderingStrokes(2000))
            raster.paintSegment(st.x1, st.y1, st.x2, st.y2, st.width, QColor::fromRgb(st.color));
        QVERIFY(raster.strokes().has_value());
        const QImage banded = exporting::pngImageOf(*f->gamen);
        const QImage one = exporting::pngImageOf(*f->gamen, std::nullopt);
        QCOMPARE(banded.size(), QSize(kW * 3, kH * 3));
        QCOMPARE(differing(banded, one), 0);
    }

    // Past its bound the record is no more: the picture is the raster's pixels, as one painter
    // draws them for the page, the ink where it was painted.
    void pngPastTheRecordsBoundShowsTheRaster()
    {
        rt::Raster& raster = f->gamen->raster();
        raster.setDrawWidth(5);
        for (size_t i = 0; i <= rt::Raster::kMaxStrokes; ++i)
            raster.paintSegment(100 + double(i % 600), 200, 101 + double(i % 600), 201, Qt::blue);
        QVERIFY(!raster.strokes().has_value());
        const QImage banded = exporting::pngImageOf(*f->gamen);
        const QImage one = exporting::pngImageOf(*f->gamen, std::nullopt);
        QCOMPARE(differing(banded, one), 0);
        QCOMPARE(QColor(banded.pixel(400 * 3, 200 * 3)), QColor(Qt::blue));
        QCOMPARE(QColor(banded.pixel(400 * 3, 300 * 3)), QColor(Qt::white));
    }

    // The PNG's bytes read back (by libpng, through Qt's reader, which checks every chunk's
    // sum and the stream's) as the picture's pixels exactly, at its resolution.
    void pngEncodesThePixels_data()
    {
        QTest::addColumn<QImage>("picture");
        QImage white(kW * 3, kH * 3, QImage::Format_RGB32);
        white.fill(Qt::white);
        QTest::addRow("the export's strokes") << strokesByOnePainter(wanderingStrokes(3000));
        QTest::addRow("all paper") << white;
        QTest::addRow("noise, larger than it packs") << noise(997, 301);
        QTest::addRow("one pixel") << noise(1, 1);
        QTest::addRow("one row") << noise(640, 1);
        QTest::addRow("one column") << noise(1, 200);
        QImage alpha = noise(300, 130).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QTest::addRow("another format, opaque") << alpha;
        QImage dense = noise(50, 70);
        dense.setDotsPerMeterX(11811);
        dense.setDotsPerMeterY(5906);
        QTest::addRow("its own resolution") << dense;
    }
    void pngEncodesThePixels()
    {
        QFETCH(QImage, picture);
        exporting::Drawn drawn;
        drawn.kind = exporting::Kind::Png;
        drawn.image = picture;
        QByteArray bytes = exporting::encode(drawn);
        QVERIFY(!bytes.isEmpty());
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "png");
        QImage back;
        QVERIFY2(reader.read(&back), qPrintable(reader.errorString()));
        QCOMPARE(back.size(), picture.size());
        QVERIFY(!back.hasAlphaChannel());
        QCOMPARE(differing(back, picture), 0);
        QCOMPARE(back.dotsPerMeterX(), picture.dotsPerMeterX());
        QCOMPARE(back.dotsPerMeterY(), picture.dotsPerMeterY());

        // The image data is one whole zlib stream, its own sum at its end: a reader stops
        // when it has all the rows, zlib itself reads on to the sum.
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        QStringList chunks;
        QByteArray stream;
        for (qsizetype at = 8; at + 12 <= bytes.size();) {
            const auto length = qsizetype(qFromBigEndian<quint32>(bytes.constData() + at));
            QVERIFY(at + 12 + length <= bytes.size());
            const QByteArray type = bytes.mid(at + 4, 4);
            if (type == "IDAT") stream += bytes.mid(at + 8, length);
            if (chunks.isEmpty() || chunks.back() != QLatin1String(type))
                chunks << QString::fromLatin1(type);
            at += 12 + length;
        }
        QCOMPARE(chunks.front(), QStringLiteral("IHDR"));
        QCOMPARE(chunks.back(), QStringLiteral("IEND"));
        QCOMPARE(chunks.count(QStringLiteral("IDAT")), 1);  // all in a row
        const auto rows = quint32(picture.height() * (picture.width() * 3 + 1));
        QByteArray sized(4, '\0');
        qToBigEndian(rows, sized.data());
        QCOMPARE(qUncompress(sized + stream).size(), qsizetype(rows));
    }

    // A failure says why once, naming the file, and leaves an earlier file of that name whole.
    void failures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::addRow("unknown kind") << QStringLiteral("a.gif") << QStringLiteral(".svg、.pdf、.png");
        QTest::addRow("no suffix") << QStringLiteral("a") << QStringLiteral(".svg、.pdf、.png");
        QTest::addRow("no folder") << QStringLiteral("missing/a.svg")
                                   << QStringLiteral("フォルダーがありません");
        QTest::addRow("a folder of that name")
            << QStringLiteral("taken.png") << QStringLiteral("同じ名前のフォルダーがあります");
    }
    void failures()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("taken.png")));
        const QString path = dir_.filePath(name);
        QString error;
        QVERIFY(!exporting::exportFile(*f->gamen, path, error));
        QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));
        QVERIFY(!error.contains(QLatin1Char('\n')));

        // The same on the window's way, whose writing runs on a worker.
        std::optional<QString> told;
        exporting::exportFileAsync(f.get(), *f->gamen, path, [&](const QString& e) { told = e; });
        QTRY_VERIFY(told.has_value());
        QCOMPARE(*told, error);

        // From the window: one warning, with that text.
        auto* messages = new printutil::ScriptedMessages;
        f->messageBox.reset(messages);
        exporting::exportFromWindow(*f, path);
        QTRY_COMPARE(messages->warnings, QStringList{error});
        QCOMPARE(messages->titles, QStringList{exporting::kWarningTitle});
    }

    // Written on a worker, the file takes its place whole, over an earlier one.
    void asyncReplacesTheFile()
    {
        QTemporaryDir own;
        QVERIFY(own.isValid());
        const QString path = own.filePath(QStringLiteral("sheet.png"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        std::optional<QString> told;
        exporting::exportFileAsync(f.get(), *f->gamen, path, [&](const QString& e) { told = e; });
        QTRY_VERIFY(told.has_value());
        QCOMPARE(*told, QString());
        QCOMPARE(QImageReader(path).size(), QSize(kW * 3, kH * 3));
        QCOMPARE(QDir(own.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        // From the window, a success says nothing.
        auto* messages = new printutil::ScriptedMessages;
        f->messageBox.reset(messages);
        const QString svg = own.filePath(QStringLiteral("sheet.svg"));
        exporting::exportFromWindow(*f, svg);
        QTRY_VERIFY(QFileInfo::exists(svg));
        QTRY_COMPARE(rt::cups::workersRunning(), 0);
        QTest::qWait(20);  // the worker's answer, delivered by the event loop
        QCOMPARE(messages->order, QStringList());
    }

    // Ctrl+C: today's picture, and beside it an SVG of the same layout.
    void copyPutsSvgBesideThePicture()
    {
        prepareLesson();
        if (QTest::currentTestFailed()) return;
        QTest::keyClick(f.get(), Qt::Key_C, Qt::ControlModifier);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QVERIFY(data->hasImage());
        const QImage picture = qvariant_cast<QImage>(data->imageData());
        QCOMPARE(picture, f->layoutPicture());
        QVERIFY(data->hasFormat(QStringLiteral("image/svg+xml")));
        QSvgRenderer svg(data->data(QStringLiteral("image/svg+xml")));
        QVERIFY(svg.isValid());
        QCOMPARE(svg.viewBox(), QRect(0, 0, Form1::kInsideWidth, Form1::kInsideHeight));
        // Its canvas part shows what the canvas shows.
        QImage layout(Form1::kInsideWidth, Form1::kInsideHeight, QImage::Format_RGB32);
        layout.fill(Qt::white);
        {
            QPainter p(&layout);
            svg.render(&p, QRectF(0, 0, Form1::kInsideWidth, Form1::kInsideHeight));
        }
        const QPoint at = f->gamen->pos() + QPoint(rt::Canvas::kFrame, rt::Canvas::kFrame);
        const QImage area = layout.copy(QRect(at, QSize(kW, kH)));
        const QImage grab = testutil::grabCanvas(*f);
        QCOMPARE(unmatched(grab, area, textArea()), 0);
        QCOMPARE(unmatched(area, grab, textArea()), 0);
    }
};

QTEST_MAIN(TestExport)
#include "test_export.moc"
