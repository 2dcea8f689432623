// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/gestures.h"

#include <QMouseEvent>
#include <QTabletEvent>
#include <utility>

#include "runtime/ui/items.h"
#include "runtime/ui/pointer.h"

namespace rt {

// Turns the canvas's pointer events into calls of the window's handlers and keeps each press with
// whoever took it: an item, through pressedItem_, or the canvas itself, through held_. Press, move
// and release first compare the event's buttons with that state, so a press whose release got lost
// is finished before the new event is handled. The eraser's events go through the same three
// methods. handlers_ is a reference, so what it refers to must outlive this object, and the hooks
// are called without a test, so each must be set.
Gestures::Gestures(const PointerHandlers& handlers, Hooks hooks, QPointF offset)
    : handlers_(handlers), hooks_(std::move(hooks)), offset_(offset)
{}

int Gestures::buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return LeftButton;
    case Qt::RightButton: return RightButton;
    case Qt::MiddleButton: return MiddleButton;
    case Qt::NoButton: return 0;
    default: return OtherButton;
    }
}

static int buttonsCode(Qt::MouseButtons bs)
{
    // A sum of bits, so left and middle together give 1 + 4 = 5; other buttons add nothing here.
    int code = 0;
    if (bs & Qt::LeftButton) code |= LeftButton;
    if (bs & Qt::RightButton) code |= RightButton;
    if (bs & Qt::MiddleButton) code |= MiddleButton;
    return code;
}

int Gestures::shiftCode(Qt::KeyboardModifiers m)
{
    int code = 0;
    if (m & Qt::ShiftModifier) code |= 1;
    if (m & Qt::ControlModifier) code |= 2;
    if (m & Qt::AltModifier) code |= 4;
    return code;
}

QPointF Gestures::canvasPos(const QMouseEvent& e) const { return e.position() - offset_; }

void Gestures::end()
{
    pressedItem_ = nullptr;  // a press on a picture that ends this way makes no click
    clickArmed_ = false;
    if (held_ == Qt::NoButton) return;
    int button = OtherButton;
    // One mouse-up stands for all the held buttons, the first in this order naming it: right and
    // middle held give RightButton.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (held_ & b) {
            button = buttonCode(b);
            break;
        }
    }
    held_ = Qt::NoButton;  // first, so that a handler ending the gesture again finds none
    const float x = record_ ? float(record_->lastX) : 0.f;
    const float y = record_ ? record_->lastY : 0.f;
    if (handlers_.onMouseUp) handlers_.onMouseUp(button, lastShift_, x, y);
    hooks_.released();
}

void Gestures::endIfReleaseLost(Qt::MouseButtons stillDown)
{
    // With left held and only right still down, left remains after the mask and the press ends. An
    // item's press lasts until no button is down.
    if ((held_ & ~stillDown) != Qt::NoButton) {
        end();
    } else if (pressedItem_ && stillDown == Qt::NoButton) {
        pressedItem_ = nullptr;
        clickArmed_ = false;
    }
}

void Gestures::press(const QMouseEvent& e)
{
    hooks_.pressBegins();
    const QPointF pos = canvasPos(e);
    // The button now going down is left out: if held_ still has it, its earlier release was lost
    // and that press must end first.
    endIfReleaseLost(e.buttons() & ~e.button());
    // Set after the check above, so a mouse-up sent from there carries the previous event's shift
    // state.
    lastShift_ = shiftCode(e.modifiers());
    if (pressedItem_) return;  // another button while an item holds the pointer
    lastPressedItem_ = nullptr;
    // Only a button pressed alone can go to an item; one added during a canvas press stays with
    // the canvas.
    if (e.buttons() == e.button()) {
        if (Item* hit = hooks_.itemAt(pos)) {
            // Only the left button clicks an item; the others go to it and do nothing.
            pressedItem_ = hit;
            lastPressedItem_ = hit;
            clickArmed_ = e.button() == Qt::LeftButton && hit->clicks();
            return;
        }
    }
    // Recorded before the handler runs, so that a handler calling end() finds this press.
    held_ |= e.button();
    if (handlers_.onMouseDown)
        handlers_.onMouseDown(buttonCode(e.button()), lastShift_, float(pos.x()), float(pos.y()));
}

void Gestures::doubleClick(const QMouseEvent& e)
{
    // The second press of a double click on an item belongs to the click the first one made.
    // On the canvas itself a quick second press is a press like any other: drags start there.
    if (!pressedItem_ && lastPressedItem_ && e.buttons() == e.button() &&
        hooks_.itemAt(canvasPos(e)) == lastPressedItem_) {
        endIfReleaseLost(e.buttons() & ~e.button());
        lastShift_ = shiftCode(e.modifiers());
        pressedItem_ = lastPressedItem_;
        // The item holds the pointer again, but unarmed, so the second release makes no second
        // click.
        clickArmed_ = false;
        return;
    }
    press(e);
}

void Gestures::move(const QMouseEvent& e)
{
    const QPointF pos = canvasPos(e);
    endIfReleaseLost(e.buttons());
    lastShift_ = shiftCode(e.modifiers());
    if (pressedItem_) return;
    hooks_.moveBegins();
    if (handlers_.onMouseMove)
        handlers_.onMouseMove(buttonsCode(e.buttons()), lastShift_, float(pos.x()), float(pos.y()));
    // A change waiting for the next move of a pair goes now.
    hooks_.moveHandled();
}

void Gestures::release(const QMouseEvent& e)
{
    const QPointF pos = canvasPos(e);
    // The button coming up is no longer in buttons(); without adding it back, its own release
    // would count as lost and the handlers would get two mouse-ups.
    endIfReleaseLost(e.buttons() | e.button());
    lastShift_ = shiftCode(e.modifiers());
    if (pressedItem_) {
        Item* item = pressedItem_;
        const bool click = clickArmed_ && e.button() == Qt::LeftButton;
        if (click) clickArmed_ = false;
        // Cleared before the click handler runs; while another button is down the item keeps the
        // press.
        if (e.buttons() == Qt::NoButton) pressedItem_ = nullptr;
        if (click && item->takesPress(pos) && handlers_.onPictureClick)
            handlers_.onPictureClick(item->index());
        return;
    }
    held_ &= ~e.button();
    if (handlers_.onMouseUp)
        handlers_.onMouseUp(buttonCode(e.button()), lastShift_, float(pos.x()), float(pos.y()));
    hooks_.released();
}

bool Gestures::tablet(const QTabletEvent& e)
{
    if (e.pointerType() != QPointingDevice::PointerType::Eraser) return false;
    QEvent::Type type;
    switch (e.type()) {
    case QEvent::TabletPress: type = QEvent::MouseButtonPress; break;
    case QEvent::TabletMove: type = QEvent::MouseMove; break;
    case QEvent::TabletRelease: type = QEvent::MouseButtonRelease; break;
    default: return false;
    }
    const QMouseEvent m(type, e.position(), e.scenePosition(), e.globalPosition(), e.button(),
                        e.buttons(), e.modifiers(), e.pointingDevice());
    // True only during the dispatch below, so handlers called from it can ask eraserPointer().
    eraserPointer_ = true;
    if (type == QEvent::MouseButtonPress)
        press(m);
    else if (type == QEvent::MouseMove)
        move(m);
    else
        release(m);
    eraserPointer_ = false;
    return true;
}

}  // namespace rt
