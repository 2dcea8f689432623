// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture canvas: a persistent raster beneath overlay items, with pointer routing.
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/page/paint_target.h"
#include "runtime/ui/gestures.h"
#include "runtime/ui/items.h"
#include "runtime/ui/raster.h"
#include "runtime/ui/repaint_scheduler.h"

namespace rt {

class Canvas : public QFrame, public PagePainter, public PointerHandlers {
    Q_OBJECT
public:
    static constexpr int kFrame = 2;
    static constexpr int kWidth = 802;  // drawing area
    static constexpr int kHeight = 626;

    explicit Canvas(QWidget* parent = nullptr);
    ~Canvas() override;

    // The persistent raster beneath the items; what changes its pixels is painted again.
    Raster& raster() { return raster_; }
    const Raster& raster() const { return raster_; }

    // --- overlay items --------------------------------------------------------------------
    // Items are drawn in the order of z, bottom to top, and of their making within one z.
    LineItem* addLine(int z, int index) { return add<LineItem>(z, index); }
    LabelItem* addLabel(int z, int index) { return add<LabelItem>(z, index); }
    PictureItem* addPicture(int z, int index) { return add<PictureItem>(z, index); }
    CircleShape* addCircle(int z, int index) { return add<CircleShape>(z, index); }
    TextItem* addText(int z, int index) { return add<TextItem>(z, index); }
    // A hidden copy of an item with all its properties, its z too, as a new element of its
    // array.
    template <class T>
    T* loadCopy(const T& src, int index)
    {
        T* item = new T(src);
        item->index_ = index;
        item->visible_ = false;
        adopt(item);
        return item;
    }

    // --- pointer routing ----------------------------------------------------------------
    // The handlers (onMouseDown, onMouseMove, onMouseUp, onPictureClick) are the base's.

    // Where the window records the pointer: a gesture ended by endGesture() releases there.
    void setPointerRecord(const PointerRecord* record) { gestures_.setPointerRecord(record); }
    // The events now handed to the handlers come from a tablet's eraser end.
    bool eraserPointer() const { return gestures_.eraserPointer(); }

    // The focus frame shows in the sunken frame while the keyboard brought the focus here,
    // never after a click: it leaves the drawing area as it is. Not allowed, it is not drawn
    // (a picture of the window is being taken).
    bool focusFrameShown() const { return focusFrame_ && focusFrameAllowed_; }
    void setFocusFrameAllowed(bool allowed);

    // A press on the canvas whose button has not come up yet (a drag, a stroke, a line).
    bool gestureHeld() const { return gestures_.held(); }
    // Ends that press as if its button came up where the pointer was last recorded: the
    // handlers get the same release. For whenever the canvas will not see the real release,
    // or the press must not go on: a modal dialog, another window taking over, a mode change.
    void endGesture() { gestures_.end(); }

    // Paints the drawing area (raster, then the items bottom to top) onto p, whose origin is
    // the drawing area's top-left corner, limited to the given canvas-pixel rectangle, for the
    // screen or a page as the target says.
    void paintContents(QPainter& p, const QRect& area, const PaintTarget& target) const;
    void paintContents(QPainter& p, const QRegion& area, const PaintTarget& target) const;
    // The frame and the drawing area for a page, in the widget's coordinates: the strokes
    // drawn again and the labels as text, at the page's resolution.
    void paintForPage(QPainter& p, const PaintTarget& target) const override;

    // The two layers of a page's drawing area apart, for a picture whose strokes are drawn in
    // bands on several threads: paintContents for a page is the strokes (on white), then the
    // items. The strokes from their record, in order, as the page draws them; only those whose
    // ink may reach `reach` (canvas pixels) when it is given. Reads nothing of any canvas, so
    // that any thread may draw its own band.
    static void paintStrokesForPage(QPainter& p, const Raster::Strokes& strokes,
                                    const std::optional<QRectF>& reach = std::nullopt);
    // The items alone, bottom to top, as paintContents draws them over the raster: on the
    // window's thread only (fonts, pictures).
    void paintItems(QPainter& p, const QRegion& region, const PaintTarget& target) const;

    // Called by items; accumulates the area that needs painting and asks for one repaint.
    void markDirty(const QRectF& r);
    // The area changed and not yet painted, as at most kDirtyRects rectangles.
    QRegion dirtyRegion() const { return scheduler_.dirtyRegion(); }
    static constexpr int kDirtyRects = RepaintScheduler::kRects;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void tabletEvent(QTabletEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void adopt(Item* item);
    template <class T>
    T* add(int z, int index)
    {
        T* item = new T(this, z, index);
        adopt(item);
        return item;
    }
    void paintRasterForPage(QPainter& p, const QRegion& region) const;
    // paintStrokesForPage's drawing, leaving the painter's pen and smoothing as it drew: in
    // the page's one saved state with its paper, so that a page's vectors stay grouped as
    // they were.
    static void strokeRecord(QPainter& p, const Raster::Strokes& strokes,
                             const std::optional<QRectF>& reach);
    void paintRasterForScreen(QPainter& p, const QRegion& region) const;
    Item* itemAt(QPointF p) const;
    void setFocusFrame(bool shown);
    void updateFrame();

    Raster raster_;
    std::vector<std::unique_ptr<Item>> items_;  // bottom to top
    QBasicTimer frameTimer_;  // the scheduler's; runs only while a change waits for its pair
    QElapsedTimer clock_;
    RepaintScheduler scheduler_;
    Gestures gestures_;
    bool focusFrame_ = false;
    bool focusFrameAllowed_ = true;
};

}  // namespace rt
