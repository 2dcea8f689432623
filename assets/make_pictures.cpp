// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the five line-name pictures (black italic letters on white) at 1x and 2x.
// Run by hand when the artwork changes: make_pictures <output folder>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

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

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_pictures <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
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
            if (!draw(pic, scale).save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
