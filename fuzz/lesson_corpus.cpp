// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzzer's seeds into a folder: real lessons of each kind of content, their bodies
// (the section layer alone), and the bad kinds the reader refuses.
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QPushButton>
#include <QImage>
#include <cmath>
#include <cstdio>

#include "app/form1.h"
#include "app/lesson.h"
#include "runtime/ui/canvas.h"

namespace {

// Builds some lessons field by field and captures others from a Form1 driven by clicks and mouse
// events, then encodes them and saves the bytes. Window lessons must first decode to an equal
// lesson; the built ones are saved without that check. The flag ok links the writes: after the
// first failure nothing more is written and the program returns 1.
bool put(const QDir& dir, const char* name, const QByteArray& data)
{
    QFile f(dir.filePath(QString::fromUtf8(name)));
    // A short write counts as a failure too, since the number of bytes written must match.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

Lesson withStrokes(size_t n)
{
    Lesson l;
    float x = 100, y = 100;
    for (size_t i = 0; i < n; ++i) {
        // Rounded to whole numbers, x stays within 100 to 700 and y within 100 to 500. The first
        // stroke runs from (100, 100) to (400, 500), and each later one starts where the last
        // ended.
        const float nx = std::round(400.f + 300.f * std::sin(float(i) * 0.05f));
        const float ny = std::round(300.f + 200.f * std::cos(float(i) * 0.04f));
        // Strokes 0, 5, 10 and so on get 30 and opaque white, the rest 3 and opaque red: 8 against
        // 32 when n is 40.
        l.strokes.push_back({x, y, nx, ny, i % 5 ? 3.f : 30.f, i % 5 ? 0xffff0000U : 0xffffffffU});
        x = nx, y = ny;
    }
    return l;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);  // a window makes the real lessons
    if (argc != 2) {
        std::fputs("usage: lesson_corpus FOLDER\n", stderr);
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself with any missing parents, and succeeds if it is already there.
    if (!dir.mkpath(QStringLiteral("."))) return 1;

    Lesson rest;
    rest.lines[0] = {0, 100, 802, 100, 0xff000000U, true};
    Lesson strokes = withStrokes(40);
    Lesson printed = withStrokes(30);
    printed.hasBackground = true;
    printed.backgroundStrokes = 12;
    printed.nameCaption = QStringLiteral("名前：山田");
    printed.gridOn = true;
    printed.measurementsShown = true;
    Lesson overflowed;
    // This lesson has no strokes at all: full-canvas images take their place, for the drawing and
    // for the background.
    overflowed.strokesComplete = false;
    overflowed.pixels = QImage(rt::Canvas::kWidth, rt::Canvas::kHeight, QImage::Format_RGB32);
    overflowed.pixels.fill(Qt::white);
    overflowed.hasBackground = true;
    overflowed.backgroundComplete = false;
    overflowed.backgroundPixels = overflowed.pixels;

    // Lessons as a window holds them: a drag of the figure, the grid, strokes, a printed name
    // over them, a straight line.
    std::vector<Lesson> real;
    {
        Form1 w;
        // The drag starts at (400, 125), where ResetFigure puts the top end of ell.
        w.gamen_MouseDown(1, 0, 400, 125);
        w.gamen_MouseMove(1, 0, 440, 125);
        w.gamen_MouseUp(1, 0, 440, 125);
        w.Command4->click();
        real.push_back(captureLesson(w));
        w.Command3->click();
        // Each segment starts where the last ended, so the 50 form one zigzag from (100, 200) to
        // (300, 201).
        for (int i = 0; i < 50; ++i)
            w.gamen->raster().paintSegment(100 + 4 * i, 200 + (i % 7), 104 + 4 * i, 200 + ((i + 1) % 7), Qt::red);
        real.push_back(captureLesson(w));
        w.Label5->setCaption(QStringLiteral("名前：山田"));
        // Caption first, then toBackground, as when a page is printed; the blue segment is painted
        // only after that.
        w.gamen->raster().toBackground();
        w.gamen->raster().paintSegment(300, 300, 500, 320, Qt::blue);
        w.Command3->click();
        w.Command5->click();
        w.gamen_MouseDown(1, 0, 100, 500);
        w.gamen_MouseMove(1, 0, 600, 450);
        w.gamen_MouseUp(1, 0, 600, 450);
        w.Command5->click();
        real.push_back(captureLesson(w));
    }

    bool ok = true;
    for (size_t i = 0; i < real.size(); ++i) {
        const QByteArray name = "window" + QByteArray::number(qulonglong(i));
        const QByteArray file = lesson::encode(real[i]);
        // A seed that the reader refuses would start the fuzzer from the wrong side.
        QString why;
        const auto back = lesson::decode(file, why);
        // A mismatch stops the writing but not the loop, so each window lesson that fails is still
        // reported.
        if (!back || !(*back == real[i])) {
            std::fprintf(stderr, "%s does not read back: %s\n", name.constData(), qPrintable(why));
            ok = false;
        }
        ok = ok && put(dir, (name + ".trelvane").constData(), file);
        ok = ok && put(dir, (name + ".body").constData(), lesson::body(real[i]));
    }
    int k = 0;
    // The order fixes the names: rest becomes lesson0 and overflowed lesson3.
    for (const Lesson* l : {&rest, &strokes, &printed, &overflowed}) {
        const QByteArray file = lesson::encode(*l);
        const QByteArray name = "lesson" + QByteArray::number(k);
        ok = ok && put(dir, (name + ".trelvane").constData(), file);
        ok = ok && put(dir, (name + ".body").constData(), lesson::body(*l));
        // Only the first half of the bytes, so the file ends early.
        ok = ok && put(dir, (name + ".cut").constData(), file.left(file.size() / 2));
        ++k;
    }
    // The body is one that lesson0 also uses; only the version differs, one above kVersion.
    ok = ok && put(dir, "newer", lesson::pack(lesson::body(rest), lesson::kVersion + 1));
    Lesson nan = strokes;
    // NaN is unequal even to itself, so a float comparison after a round trip could not succeed
    // with it.
    nan.strokes[3].x1 = std::nanf("");
    ok = ok && put(dir, "nan", lesson::encode(nan));
    Lesson many = withStrokes(1);
    // One stroke more than kMaxStrokes, all copies of the first.
    many.strokes.resize(rt::Raster::kMaxStrokes + 1, many.strokes.front());
    // Cut to at most 4096 bytes, which keeps the seed small however large kMaxStrokes is.
    ok = ok && put(dir, "many", lesson::body(many).left(4096));
    ok = ok && put(dir, "text", "not a lesson\n");
    return ok ? 0 : 1;
}
