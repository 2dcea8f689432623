// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A lesson: what the window shows and holds, as a value that outlives the window, and its
// file. Not the modes (a lesson opens in figure mode) and not the history.
#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/window_snapshot.h"
#include "figure/figure.h"
#include "runtime/ui/raster.h"

class Form1;
class QObject;

struct Lesson {
    // Line1 (5), Line2 (3), Line3 (6) and Line4 (5), one array after the other: the grid's
    // lines are fixed and follow gridOn.
    static constexpr size_t kLines = 19;
    static constexpr size_t kPictures = 5;
    static constexpr size_t kLabels = 6;

    figure::State figure;  // dragTarget is always Nothing: a lesson holds nothing in a drag
    std::array<WindowSnapshot::Line, kLines> lines{};
    std::array<QPointF, kPictures> pictures{};
    std::array<QPointF, kLabels> labels{};
    std::array<int, 5> boxes{};  // Check1 values
    int selected = -1;           // of the twelve options, the one selected
    int penColor = 0;
    int16_t lineColor = 0;
    int lineSlot = 0;
    int drawWidth = 3;
    float circleWidth = 0;
    bool gridOn = false;
    bool measurementsShown = false;
    QString nameCaption;  // Label5 as the last print left it

    // The raster: its record when complete (the background picture's segments first), or its
    // pixels where the record ran past its bound.
    rt::Raster::Strokes strokes;
    bool strokesComplete = true;
    QImage pixels;  // only when !strokesComplete
    bool hasBackground = false;
    size_t backgroundStrokes = 0;  // the first this many of strokes are the background's
    bool backgroundComplete = true;
    QImage backgroundPixels;  // only when hasBackground && !backgroundComplete

    bool operator==(const Lesson& o) const;
};

namespace lesson {

inline constexpr quint16 kVersion = 1;
inline constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
// No place the window can reach is this far out; a value beyond it is no lesson of ours.
inline constexpr double kMaxCoordinate = 100000;

QByteArray encode(const Lesson& l);
// The two layers of a file: its sections, and the header and deflated stream around them.
QByteArray body(const Lesson& l);
QByteArray pack(const QByteArray& body, quint16 version = kVersion);
// The lesson, or nothing and the reason why (one of lesson_texts' reasons).
std::optional<Lesson> decode(const QByteArray& data, QString& reason);

// The file's name as the messages show it.
QString nameOf(const QString& path);

struct ReadResult {
    std::optional<Lesson> lesson;
    QString message;  // when there is no lesson: the whole message for the user
};
// Reads and checks the whole file; nothing of it is used unless all of it is sound.
ReadResult readFile(const QString& path);

// What a save takes on the window's thread: the lesson without its record, and the raster's
// state, whose record is shared with the canvas. Flattened and encoded on the worker.
struct Capture {
    Lesson lesson;
    rt::Raster::State raster;
};
Capture capture(const Form1& f);
QByteArray encode(const Capture& c);

// Writes the lesson atomically on a worker; done gets the message for the user on context's
// thread (empty when saved), unless context is gone by then.
void save(QObject* context, const QString& path, Capture c,
          std::function<void(const QString& error)> done);
// The same, waiting for it: for tests and the command line, never on the window's thread.
QString saveNow(const QString& path, const Capture& c);

}  // namespace lesson

Lesson captureLesson(const Form1& f);
// The window shows the lesson, in figure mode. The lesson must have come from decode() or
// captureLesson(): it is applied as it is.
void applyLesson(Form1& f, const Lesson& l);
// Reads the file and, only when all of it is sound, shows it. Returns the message for the
// user when it cannot (the window is then as it was), or an empty text.
QString openLesson(Form1& f, const QString& path);
