// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo, the figure by keyboard, and the copy of the layout's picture: the window's
// additions to what the pointer does.
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QShortcut>

#include "app/form1.h"
#include "app/texts.h"
#include "figure/keyboard.h"

void Form1::beginStep()
{
    if (!stepStart_) stepStart_ = current();
}

void Form1::endStep()
{
    if (!stepStart_) return;
    WindowSnapshot before = std::move(*stepStart_);
    stepStart_.reset();
    // A click that moved nothing, a press that grabbed nothing: no step to undo.
    if (stepChanged(before, current())) history.record(std::move(before));
}

void Form1::settle()
{
    // A held gesture ends as its release would end it; its handler closes its step.
    gamen->endGesture();
    if (keyboard.chosen != figure::DragTarget::Nothing) {
        figure::releaseByKey(figureView(), keyboard);
        announceChoice();
    }
    endStep();
}

void Form1::travel(bool back)
{
    settle();
    std::optional<WindowSnapshot> to =
        back ? history.undo(current()) : history.redo(current());
    if (!to) return;
    // The history's worker makes the next state whole ahead; one it has not reached yet is
    // made whole here.
    history.unpack(*to);
    eraserEnd_.reset();  // the pen's settings come back with the rest
    restoreWindow(*this, *to);
    // A state taken under a held press (a right press during a drag) comes back with nothing
    // held: no button is down now, and the pointer's moves must not drag or draw.
    st.dragTarget = figure::DragTarget::Nothing;
    st.penDown = 0;
    st.lineDrawing = 0;
}

void Form1::Undo() { travel(true); }
void Form1::Redo() { travel(false); }

QImage Form1::layoutPicture()
{
    // What the window shows in the layout's area, at the screen's pixel ratio; a keyboard's
    // focus frame is no part of the picture.
    gamen->setFocusFrameAllowed(false);
    const QRect area(0, 0, kInsideWidth, kInsideHeight);
    QImage picture;
    if (rect().contains(area)) {
        picture = grab(area).toImage();
    } else {
        // A window made smaller than its layout still gives the whole layout, as a print
        // does: the background, then every control where it stands.
        const qreal dpr = devicePixelRatioF();
        picture = QImage((QSizeF(area.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(dpr);
        picture.fill(palette().color(QPalette::Window));
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) w->render(&picture, w->pos());
    }
    gamen->setFocusFrameAllowed(true);
    return picture;
}

void Form1::CopyPicture() { QGuiApplication::clipboard()->setImage(layoutPicture()); }

void Form1::announceChoice()
{
    QString chosen;
    switch (keyboard.chosen) {
    case figure::DragTarget::P: chosen = texts::kChosenP; break;
    case figure::DragTarget::Q: chosen = texts::kChosenQ; break;
    case figure::DragTarget::EllTop: chosen = texts::kChosenEllTop; break;
    case figure::DragTarget::MTop: chosen = texts::kChosenMTop; break;
    case figure::DragTarget::Copy: chosen = texts::kChosenCopy; break;
    case figure::DragTarget::Nothing: break;
    }
    // A change of the focused canvas's name is what a screen reader reads out.
    gamen->setAccessibleName(chosen.isEmpty() ? texts::kCanvasName
                                              : texts::kCanvasChosen.arg(texts::kCanvasName, chosen));
}

bool Form1::gamen_KeyDown(int key, Qt::KeyboardModifiers mods)
{
    using figure::KeyAction;
    const bool shift = mods & Qt::ShiftModifier;
    const KeyAction a = figure::keyAction(
        key, shift, mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (a == KeyAction::None) return false;
    const figure::View v = figureView();
    // The continuations as their pictures' clicks, in every mode.
    if (a == KeyAction::ToggleEllExt || a == KeyAction::ToggleMExt) {
        figure::pictureClick(v, int(a == KeyAction::ToggleEllExt ? figure::Picture::Ell
                                                                 : figure::Picture::M));
        return true;
    }
    // The rest drags the figure, which the pointer does in figure mode only, and never while a
    // pointer's press is under way.
    if (st.memoOn != 0 || st.lineModeOn != 0 || gamen->gestureHeld()) return false;
    const double d = shift ? 10 : 1;
    figure::DragTarget target = figure::DragTarget::Nothing;
    switch (a) {
    case KeyAction::ChooseP: target = figure::DragTarget::P; break;
    case KeyAction::ChooseQ: target = figure::DragTarget::Q; break;
    case KeyAction::ChooseEllTop: target = figure::DragTarget::EllTop; break;
    case KeyAction::ChooseMTop: target = figure::DragTarget::MTop; break;
    case KeyAction::ChooseCopy: target = figure::DragTarget::Copy; break;
    case KeyAction::Left:
    case KeyAction::Right:
    case KeyAction::Up:
    case KeyAction::Down: {
        if (keyboard.chosen == figure::DragTarget::Nothing) return false;
        const double dx = a == KeyAction::Left ? -d : a == KeyAction::Right ? d : 0;
        const double dy = a == KeyAction::Up ? -d : a == KeyAction::Down ? d : 0;
        figure::moveByKey(v, keyboard, dx, dy);
        return true;
    }
    case KeyAction::Release:
        if (keyboard.chosen == figure::DragTarget::Nothing) return false;
        settle();
        return true;
    default: return false;
    }
    // Choosing is a drag's press: the line chosen before is let go, as a step of its own.
    settle();
    beginStep();
    figure::chooseByKey(v, keyboard, target);
    announceChoice();
    return true;
}

bool Form1::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == gamen) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (gamen_KeyDown(k->key(), k->modifiers())) {
                k->accept();
                return true;
            }
        } else if (e->type() == QEvent::FocusOut && keyboard.chosen != figure::DragTarget::Nothing) {
            // A chosen line is held by the focused canvas only.
            settle();
        }
    }
    return QWidget::eventFilter(watched, e);
}

void Form1::bindKeys()
{
    gamen->installEventFilter(this);
    auto shortcut = [this](QKeySequence keys, void (Form1::*fn)()) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, fn);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), &Form1::Undo);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &Form1::Redo);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), &Form1::Redo);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_C), &Form1::CopyPicture);
}
