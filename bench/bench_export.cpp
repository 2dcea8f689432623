// SPDX-License-Identifier: GPL-3.0-or-later
// Export of a lesson with 10,000 pen segments: the drawing on the window's thread alone, and the
// whole export to a file (drawn, encoded, written and flushed to disk), for each kind. Run on
// Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/export.h"
#include "app/form1.h"
#include "app/lesson.h"
#include "runtime/ui/canvas.h"

namespace {

constexpr int kSegments = 10000;

// Strokes as a hand draws them: short segments of a wandering path in the pens' colours and
// widths, all over the drawing area.
void drawStrokes(Form1& f)
{
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    double x = 400, y = 300, heading = 0;
    for (int i = 0; i < kSegments; ++i) {
        if (i % 200 == 0) f.gamen->raster().setDrawWidth((i / 200) % 2 ? 3 : 7);
        heading += std::sin(i * 0.37) * 0.6;
        const double nx = std::fmod(x + 6 * std::cos(heading) + 802, 802);
        const double ny = std::fmod(y + 6 * std::sin(heading) + 626, 626);
        if (std::abs(nx - x) < 20 && std::abs(ny - y) < 20)
            f.gamen->raster().paintSegment(x, y, nx, ny, colours[(i / 500) % 3]);
        else
            f.gamen->raster().paintSegment(nx, ny, nx, ny, colours[(i / 500) % 3]);
        x = nx;
        y = ny;
    }
}

Form1& strokesWindow()
{
    static Form1* f = [] {
        auto* w = new Form1;
        drawStrokes(*w);
        return w;
    }();
    return *f;
}

const exporting::Kind kKinds[] = {exporting::Kind::Svg, exporting::Kind::Pdf,
                                  exporting::Kind::Png};
const char* const kNames[] = {"lesson.svg", "lesson.pdf", "lesson.png"};

// What the window's thread does: the drawing; a PNG is encoded afterwards on the worker.
void BM_ExportDraw(benchmark::State& state)
{
    Form1& f = strokesWindow();
    if (f.gamen->raster().strokeCount() != size_t(kSegments)) state.SkipWithError("strokes not recorded");
    const exporting::Kind kind = kKinds[state.range(0)];
    size_t bytes = 0;
    for (auto _ : state) {
        const exporting::Drawn d = exporting::draw(*f.gamen, kind, QStringLiteral("lesson"));
        bytes = size_t(d.data.size()) + size_t(d.image.sizeInBytes());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_ExportDraw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// What the worker does for a PNG: the picture drawn above encoded to the file's bytes.
void BM_ExportEncode(benchmark::State& state)
{
    Form1& f = strokesWindow();
    const exporting::Drawn d = exporting::draw(*f.gamen, exporting::Kind::Png, QStringLiteral("lesson"));
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = size_t(exporting::encode(d).size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
    state.SetLabel(kNames[2]);
}
BENCHMARK(BM_ExportEncode)->Unit(benchmark::kMillisecond);

// The whole export, from the canvas to the file on disk.
void BM_ExportFile(benchmark::State& state)
{
    Form1& f = strokesWindow();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kNames[state.range(0)]));
    QString error;
    for (auto _ : state) {
        if (!exporting::exportFile(*f.gamen, path, error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_ExportFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A save's share of the window's thread: the capture; the record is shared, not copied.
void BM_LessonSaveOnWindowThread(benchmark::State& state)
{
    Form1& f = strokesWindow();
    for (auto _ : state) {
        lesson::Capture c = lesson::capture(f);
        benchmark::DoNotOptimize(c.raster.count);
    }
}
BENCHMARK(BM_LessonSaveOnWindowThread)->Unit(benchmark::kMillisecond);

// Opening the 10,000-stroke lesson in a window: read, checked, shown and painted.
void BM_LessonOpen(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lesson.trelvane"));
    if (!lesson::saveNow(path, lesson::capture(strokesWindow())).isEmpty()) {
        state.SkipWithError("cannot save the lesson");
        return;
    }
    Form1 w;
    for (auto _ : state) {
        const QString error = openLesson(w, path);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(w.grab());
    }
}
BENCHMARK(BM_LessonOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // --write-lesson PATH: the bench's lesson to a file, for bench/startup.sh.
    if (argc == 3 && !std::strcmp(argv[1], "--write-lesson")) {
        const QString error = lesson::saveNow(QString::fromLocal8Bit(argv[2]), lesson::capture(strokesWindow()));
        if (!error.isEmpty()) std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return error.isEmpty() ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
