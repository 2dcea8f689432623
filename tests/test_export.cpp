// SPDX-License-Identifier: GPL-3.0-or-later
// Export of the drawing area: each kind read back and laid over a grab of the canvas, the PDF
// free of pictures of pixels, and the copy's SVG beside its picture.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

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

}  // namespace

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
