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

#include "runtime/ui/items.h"
#include "runtime/page/paint_target.h"
#include "runtime/ui/raster.h"
#include "runtime/ui/repaint_scheduler.h"

namespace rt {

// Canvas pointer buttons and shift state as the window's handlers receive them.
enum Button : int { LeftButton = 1, RightButton = 2, MiddleButton = 4, OtherButton = 8 };

class Canvas : public QFrame, public PagePainter {
    Q_OBJECT
public:
    static constexpr int kFrame = 2;
    static constexpr int kWidth = 802;  // drawing area
    static constexpr int kHeight = 626;

    explicit Canvas(QWidget* parent = nullptr);
    ~Canvas() override;

    // --- raster -------------------------------------------------------------------------
    int drawWidth() const { return drawWidth_; }
    void setDrawWidth(int w) { drawWidth_ = w; }
    // Paints a segment in the current draw width, round caps and joins, cut at the edge.
    void paintSegment(double x1, double y1, double x2, double y2, const QColor& c);
    // Fills the raster with the background picture, or white while there is none.
    void clearRaster();
    // The raster's current image becomes the background picture.
    void rasterToBackground();
    const QImage& raster() const { return raster_.image(); }
    // What the raster holds, kept as data for the page: the screen shows the raster; a printer
    // gets the segments drawn again at its resolution.
    using Stroke = Raster::Stroke;
    using Strokes = Raster::Strokes;
    static constexpr size_t kMaxStrokes = Raster::kMaxStrokes;
    // The record, or nothing once it ran past its bound.
    std::optional<Strokes> strokes() const { return raster_.strokes(); }
    size_t strokeCount() const { return raster_.strokeCount(); }

    // The background picture as it stands, to be put back later.
    using Background = Raster::Background;
    Background backgroundState() const { return raster_.backgroundState(); }
    void restoreBackground(const Background& b) { raster_.restoreBackground(b); }
    bool hasBackground() const { return raster_.hasBackground(); }
    const QImage* background() const { return raster_.background(); }

    // The whole raster, its record and background picture, shared until either changes.
    Raster::State rasterState() const { return raster_.snapshot(); }
    void restoreRaster(const Raster::State& s);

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
    std::function<void(int button, int shift, float x, float y)> onMouseDown, onMouseMove,
        onMouseUp;
    // The click of an item that clicks (a picture), with the item's index.
    std::function<void(int index)> onPictureClick;

    // A press on the canvas whose button has not come up yet (a drag, a stroke, a line).
    // The events now handed to the handlers come from a tablet's eraser end.
    bool eraserPointer() const { return eraserPointer_; }

    // The focus frame shows in the sunken frame while the keyboard brought the focus here,
    // never after a click: it leaves the drawing area as it is. Not allowed, it is not drawn
    // (a picture of the window is being taken).
    bool focusFrameShown() const { return focusFrame_ && focusFrameAllowed_; }
    void setFocusFrameAllowed(bool allowed);

    bool gestureHeld() const { return held_ != Qt::NoButton || pressedItem_ != nullptr; }
    // Ends that press as if its button came up at the last position the canvas saw: the
    // handlers get the same release. For whenever the canvas will not see the real release,
    // or the press must not go on: a modal dialog, another window taking over, a mode change.
    void endGesture();

    // Paints the drawing area (raster, then the items bottom to top) onto p, whose origin is
    // the drawing area's top-left corner, limited to the given canvas-pixel rectangle, for the
    // screen or a page as the target says.
    void paintContents(QPainter& p, const QRect& area, const PaintTarget& target) const;
    void paintContents(QPainter& p, const QRegion& area, const PaintTarget& target) const;
    // The frame and the drawing area for a page, in the widget's coordinates: the strokes
    // drawn again and the labels as text, at the page's resolution.
    void paintForPage(QPainter& p, const PaintTarget& target) const override;

    // Called by items; accumulates the area that needs painting and asks for one repaint.
    void markDirty(const QRectF& r);
    // The area changed and not yet painted, as at most kDirtyRects rectangles.
    QRegion dirtyRegion() const { return scheduler_.dirtyRegion(); }
    static constexpr int kDirtyRects = RepaintScheduler::kRects;

    // The least time from one repaint to the next: changes that come faster are painted
    // together at its end. By default zero: each change is painted at the event loop's next
    // turn, with whatever else changed until then, so that a drag's frame shows its move at
    // once; holding changes back for the screen's frame made a move wait up to a frame.
    // Pointer moves that come faster than one every 3 ms are painted two by two whatever the
    // interval (RepaintScheduler::kPairGapNs).
    void setFrameInterval(qint64 ns) { frameNs_ = ns; }
    qint64 frameInterval() const { return frameNs_; }

    static int buttonCode(Qt::MouseButton b);
    static int shiftCode(Qt::KeyboardModifiers m);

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
    void paintRasterForScreen(QPainter& p, const QRegion& region) const;
    Item* itemAt(QPointF p) const;
    // A button that went down on the canvas is no longer down: its release went elsewhere.
    void endIfReleaseLost(Qt::MouseButtons stillDown);
    void setFocusFrame(bool shown);
    void updateFrame();

    Raster raster_;
    int drawWidth_ = 1;
    std::vector<std::unique_ptr<Item>> items_;  // bottom to top
    QBasicTimer frameTimer_;  // the scheduler's; runs only while a change waits for its frame
    QElapsedTimer clock_;
    qint64 frameNs_ = 0;
    RepaintScheduler scheduler_;
    // The item that took the current press (a picture or a label); the canvas gets no pointer
    // events until every button is up again.
    Item* pressedItem_ = nullptr;
    // The press on pressedItem_ was the left button's, so its release there makes a click.
    bool clickArmed_ = false;
    // The item that took the last press, for telling a double click on it.
    Item* lastPressedItem_ = nullptr;
    // Buttons pressed on the canvas itself whose release the handlers have not had.
    Qt::MouseButtons held_ = Qt::NoButton;
    QPointF lastPos_;  // canvas pixels, of the last pointer event
    int lastShift_ = 0;
    bool eraserPointer_ = false;
    bool focusFrame_ = false;
    bool focusFrameAllowed_ = true;
};

}  // namespace rt
