// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the five line-name pictures (black italic letters on white) at 1x and 2x, as PNG
// files, and each 1x one once more as its decoded pixels (NAME.raw), which the program reads
// at start without an image reader: reading any image through Qt's reader loads every image
// format plugin installed (JPEG, GIF, ...) to ask it first. A .raw file holds the width, the
// height and Qt's pixel format as three little-endian 32-bit numbers, then the rows, each
// width * depth / 8 bytes.
// Run by hand when the artwork changes: make_pictures <output folder>
// make_pictures --raw-only <folder> writes only the .raw files, from the 1x PNG files there.
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <cstdio>
#include <cstring>

namespace {

struct Picture {
    const char* name;
    QString letter;
    int w, h;
};

QImage draw(const Picture& pic, int scale)
{
    QImage img(pic.w * scale, pic.h * scale, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setItalic(true);
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, pic.letter);
    // Fit the glyph's outline into the box with a small margin, keeping its proportions.
    const QRectF glyph = path.boundingRect();
    const double margin = 2.0 * scale;
    const double s = std::min((img.width() - 2 * margin) / glyph.width(),
                              (img.height() - 2 * margin) / glyph.height());
    p.translate(img.width() / 2.0, img.height() / 2.0);
    p.scale(s, s);
    p.translate(-glyph.center());
    p.fillPath(path, Qt::black);
    return img;
}

bool writeRaw(const QImage& img, const QString& file)
{
    QFile out(file);
    if (img.isNull() || img.depth() % 8 != 0 ||
        !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const quint32 head[3] = {qToLittleEndian(quint32(img.width())),
                             qToLittleEndian(quint32(img.height())),
                             qToLittleEndian(quint32(img.format()))};
    bool ok = out.write(reinterpret_cast<const char*>(head), sizeof head) == qint64(sizeof head);
    const qint64 row = qint64(img.width()) * img.depth() / 8;
    for (int y = 0; ok && y < img.height(); ++y)
        ok = out.write(reinterpret_cast<const char*>(img.constScanLine(y)), row) == row;
    return ok && out.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const bool rawOnly = argc > 1 && std::strcmp(argv[1], "--raw-only") == 0;
    if (argc < 2 + int(rawOnly)) {
        std::fprintf(stderr, "usage: make_pictures [--raw-only] <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1 + int(rawOnly)]);
    const Picture pictures[] = {
        {"ell", QString(QChar(0x2113)), 24, 34}, {"m", QStringLiteral("m"), 35, 24},
        {"p", QStringLiteral("p"), 24, 34},      {"q", QStringLiteral("q"), 24, 31},
        {"r", QStringLiteral("r"), 24, 27},
    };
    for (const Picture& pic : pictures) {
        for (int scale : {1, 2}) {
            const QString file = QStringLiteral("%1/%2%3.png")
                                     .arg(out, QLatin1String(pic.name),
                                          scale == 2 ? QStringLiteral("@2x") : QString());
            if (!rawOnly && !draw(pic, scale).save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
            // From the PNG file as written, so the two cannot differ.
            const QString raw = QStringLiteral("%1/%2.raw").arg(out, QLatin1String(pic.name));
            if (scale == 1 && !writeRaw(QImage(file), raw)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(raw));
                return 1;
            }
        }
    }
    return 0;
}
