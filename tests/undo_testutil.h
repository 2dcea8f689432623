// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Looking at the whole window the way undo must give it back: its picture, and its state
// field by field, with a readable list of what differs.
#include <QImage>
#include <QStringList>
#include <QTest>

#include "app/form1.h"
#include "app/window_snapshot.h"
#include "testutil.h"

namespace undotest {

// The layout's area as it is painted now, toolbar and canvas, at the window's pixel ratio.
inline QImage windowPicture(Form1& f)
{
    QApplication::processEvents();
    return f.grab(QRect(0, 0, Form1::kInsideWidth, Form1::kInsideHeight)).toImage();
}

struct Look {
    QImage picture;
    WindowSnapshot state;
    QImage raster;
    QString name;  // the name label's caption
};

// The eraser circle follows the pointer, whatever undo does: it is put on one place first,
// by a move with no button, which changes nothing else while nothing is held. (Under a held
// press the move would be the press's; the circle is hidden in the figure's mode then.)
inline Look look(Form1& f)
{
    if (!f.gamen->gestureHeld()) testutil::move(f, 795, 620, Qt::NoButton);
    return {windowPicture(f), captureWindow(f), f.gamen->raster().image(), f.Label5->caption()};
}

// The fields and items that differ, by name; empty when the two are the same.
inline QStringList differences(const Look& a, const Look& b)
{
    QStringList d;
    const WindowSnapshot& x = a.state;
    const WindowSnapshot& y = b.state;
#define UNDO_FIELD(part, name) \
    if (x.part.name != y.part.name) d << QStringLiteral(#name);
    UNDO_FIELD(figure, pY) UNDO_FIELD(figure, qY) UNDO_FIELD(figure, rY)
    UNDO_FIELD(figure, ellTopX) UNDO_FIELD(figure, ellTopY) UNDO_FIELD(figure, ellBottomX)
    UNDO_FIELD(figure, ellBottomY) UNDO_FIELD(figure, mTopX) UNDO_FIELD(figure, mTopY)
    UNDO_FIELD(figure, mBottomX) UNDO_FIELD(figure, mBottomY) UNDO_FIELD(figure, copyTopX)
    UNDO_FIELD(figure, copyTopY) UNDO_FIELD(figure, copyBottomX) UNDO_FIELD(figure, copyBottomY)
    UNDO_FIELD(figure, xA) UNDO_FIELD(figure, xB) UNDO_FIELD(figure, xC)
    UNDO_FIELD(figure, xAPrime) UNDO_FIELD(figure, xBPrime) UNDO_FIELD(figure, xCPrime)
    UNDO_FIELD(figure, copyQX) UNDO_FIELD(figure, ellExtShown) UNDO_FIELD(figure, mExtShown)
    UNDO_FIELD(figure, dragTarget)
    UNDO_FIELD(tools, penDown) UNDO_FIELD(tools, lineDrawing) UNDO_FIELD(tools, lineSlot)
    UNDO_FIELD(tools, penColor) UNDO_FIELD(tools, lineColor)
#undef UNDO_FIELD
    if (int(x.tools.memoOn) != int(y.tools.memoOn)) d << QStringLiteral("memoOn");
    if (int(x.tools.lineModeOn) != int(y.tools.lineModeOn)) d << QStringLiteral("lineModeOn");
    if (int(x.tools.gridOn) != int(y.tools.gridOn)) d << QStringLiteral("gridOn");
    for (size_t i = 0; i < x.lines.size() && i < y.lines.size(); ++i)
        if (!(x.lines[i] == y.lines[i])) d << QStringLiteral("line item %1").arg(i);
    if (x.lines.size() != y.lines.size()) d << QStringLiteral("number of lines");
    if (x.pictures != y.pictures) d << QStringLiteral("Image1");
    if (x.labels != y.labels) d << QStringLiteral("Label2");
    if (x.circleShown != y.circleShown || x.circleWidth != y.circleWidth)
        d << QStringLiteral("Shape1");
    if (x.drawWidth != y.drawWidth) d << QStringLiteral("draw width");
    if (x.boxes != y.boxes) d << QStringLiteral("Check1");
    if (x.enabled != y.enabled) d << QStringLiteral("options enabled");
    if (x.selected != y.selected) d << QStringLiteral("option selected");
    if (x.bold != y.bold) d << QStringLiteral("bold captions");
    if (a.raster != b.raster) d << QStringLiteral("raster");
    if (a.name != b.name) d << QStringLiteral("Label5");
    if (a.picture != b.picture) {
        QRect box;
        for (int py = 0; py < a.picture.height() && py < b.picture.height(); ++py)
            for (int px = 0; px < a.picture.width() && px < b.picture.width(); ++px)
                if (a.picture.pixel(px, py) != b.picture.pixel(px, py)) box |= QRect(px, py, 1, 1);
        d << QStringLiteral("picture (%1,%2 %3x%4)")
                 .arg(box.x())
                 .arg(box.y())
                 .arg(box.width())
                 .arg(box.height());
    }
    if (x.raster.count != y.raster.count || x.raster.complete != y.raster.complete)
        d << QStringLiteral("stroke record");
    return d;
}

}  // namespace undotest

// Fails with the list of what differs.
#define COMPARE_LOOK(actual, expected)                                                       \
    do {                                                                                     \
        const QStringList undoDiff_ = undotest::differences(actual, expected);               \
        QVERIFY2(undoDiff_.isEmpty(), qPrintable(undoDiff_.join(QStringLiteral(", "))));     \
    } while (false)
