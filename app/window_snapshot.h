// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's whole state as a value, for undo and redo: the figure's and the tools' fields,
// every canvas item the handlers place, the toolbar's options, boxes and captions, and the
// canvas raster (shared with the canvas until either changes).
#include <QPointF>
#include <QRgb>
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "figure/figure.h"
#include "runtime/ui/raster.h"
#include "tools/tools.h"

class Form1;

// What a snapshot holds besides the raster: compared field by field, as declared.
struct WindowValues {
    figure::State figure;
    tools::State tools;

    struct Line {
        float x1, y1, x2, y2;
        QRgb color;
        bool visible;
        bool operator==(const Line&) const = default;
    };
    // Line1 ... Line6, one array after the other.
    std::vector<Line> lines;
    std::vector<QPointF> pictures;  // Image1: left, top
    std::vector<QPointF> labels;    // Label2: left, top
    bool circleShown = false;  // the eraser circle; its place follows the pointer, not undo
    float circleWidth = 0;
    int drawWidth = 0;

    std::array<int, 5> boxes{};          // Check1 values
    std::array<bool, 12> enabled{};      // Option1(0 ... 7), then Option2(0 ... 3)
    int selected = -1;                   // of those twelve, the one selected
    std::array<bool, 3> bold{};          // メモ, 方眼, 直線

    bool operator==(const WindowValues&) const = default;
};

// Which background picture (which print) a state was taken over: the picture's record, or the
// picture itself where no whole record stands for it.
struct BackgroundMark {
    bool present = false;
    decltype(rt::Raster::Background::pieces) pieces;
    size_t count = 0;
    bool complete = true;
    qint64 pictureKey = 0;
    bool operator==(const BackgroundMark& o) const
    {
        if (present != o.present) return false;
        if (!present) return true;
        return complete == o.complete && count == o.count && pieces == o.pieces &&
               (complete || pictureKey == o.pictureKey);
    }
};
BackgroundMark backgroundMark(const rt::Raster& r);

// What opening a lesson replaces beside a step's state: the name label and the background
// picture that a print left. Kept only by the steps that replace them, so that their undo and
// redo give them back; any other step leaves them as the latest print left them.
struct LessonScene {
    QString caption;
    rt::Raster::Background background;
};
LessonScene captureScene(const Form1& f);
bool sameScene(const LessonScene& a, const LessonScene& b);

struct WindowSnapshot : WindowValues {
    BackgroundMark background;  // not compared: a print changes nothing a step records
    std::optional<LessonScene> scene;  // only in a step that opened a lesson, and its redo
    rt::Raster::State raster;  // pixels and record shared, not copied; no background picture
    // The raster's pixels compressed, once the history has packed this state; its image is
    // null then.
    QByteArray packedPixels;
    QSize packedSize;
    QImage::Format packedFormat = QImage::Format_Invalid;
    qreal packedDpr = 1;
};

WindowSnapshot captureWindow(const Form1& f);
// Puts the window back as it was captured. The name label and the background picture stay as
// the last print left them (a print is not undone), unless the state holds a scene.
void restoreWindow(Form1& f, const WindowSnapshot& s);
// A state taken before the raster's latest print would hide what was printed: it comes back
// with the raster as a clear after that print leaves it, the background picture and its
// record, and the rest of the window as it was taken.
void overLatestPrint(WindowSnapshot& s, const rt::Raster& r);
// The two show the same: every field, item, control and the raster alike.
bool sameWindow(const WindowSnapshot& a, const WindowSnapshot& b);
// A step from one to the other changed what the window shows or holds.
bool stepChanged(const WindowSnapshot& before, const WindowSnapshot& after);
