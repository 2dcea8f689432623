// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The canvas's pointer gestures: which buttons pressed on the canvas are still held, which item
// took a press, the tablet's eraser end, and ending a gesture whose release will not come. No
// widget here: the canvas hands over its pointer events and tells it when the pointer is lost.
#include <QPointF>
#include <Qt>
#include <functional>

class QMouseEvent;
class QTabletEvent;

namespace rt {

class Item;
struct PointerRecord;

// Canvas pointer buttons and shift state as the window's handlers receive them.
enum Button : int { LeftButton = 1, RightButton = 2, MiddleButton = 4, OtherButton = 8 };

// What the window hears of the pointer on the canvas, in canvas pixels.
struct PointerHandlers {
    std::function<void(int button, int shift, float x, float y)> onMouseDown, onMouseMove,
        onMouseUp;
    // The click of an item that clicks (a picture), with the item's index.
    std::function<void(int index)> onPictureClick;
};

class Gestures {
public:
    struct Hooks {
        std::function<Item*(QPointF)> itemAt;  // the topmost item that takes a press there
        std::function<void()> pressBegins;     // the pointer is in use now
        // The repaint scheduler's share: a move begins, a move was handled, a release was.
        std::function<void()> moveBegins, moveHandled, released;
    };
    // offset: where the canvas's pixel (0, 0) is in the widget's coordinates.
    Gestures(const PointerHandlers& handlers, Hooks hooks, QPointF offset);

    // The position the window last recorded, where an ended gesture's release goes: the
    // window's handlers saw every event of a held press, so it is where the press stands.
    void setPointerRecord(const PointerRecord* record) { record_ = record; }

    void press(const QMouseEvent& e);
    // A second press: on the item the first one clicked it is part of that click.
    void doubleClick(const QMouseEvent& e);
    void move(const QMouseEvent& e);
    void release(const QMouseEvent& e);
    // The eraser end's events handed on as the mouse's, marked as the eraser's; false for
    // what is not the eraser's (the pen end comes as the mouse events Qt makes of it).
    bool tablet(const QTabletEvent& e);

    bool held() const { return held_ != Qt::NoButton || pressedItem_ != nullptr; }
    bool eraserPointer() const { return eraserPointer_; }
    // Ends the press as if its button came up where the pointer was last recorded.
    void end();

    static int buttonCode(Qt::MouseButton b);
    static int shiftCode(Qt::KeyboardModifiers m);

private:
    QPointF canvasPos(const QMouseEvent& e) const;
    // A button that went down on the canvas is no longer down: its release went elsewhere.
    void endIfReleaseLost(Qt::MouseButtons stillDown);

    const PointerHandlers& handlers_;
    Hooks hooks_;
    QPointF offset_;
    const PointerRecord* record_ = nullptr;
    // The item that took the current press (a picture or a label); the canvas's handlers get
    // no pointer events until every button is up again.
    Item* pressedItem_ = nullptr;
    // The press on pressedItem_ was the left button's, so its release there makes a click.
    bool clickArmed_ = false;
    // The item that took the last press, for telling a double click on it.
    Item* lastPressedItem_ = nullptr;
    // Buttons pressed on the canvas itself whose release the handlers have not had.
    Qt::MouseButtons held_ = Qt::NoButton;
    int lastShift_ = 0;
    bool eraserPointer_ = false;
};

}  // namespace rt
