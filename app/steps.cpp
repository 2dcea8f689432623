// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo, the figure by keyboard, and the copy of the layout's picture: the window's
// additions to what the pointer does.
#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>

#include "app/accessibility.h"
#include "app/export.h"
#include "app/form1.h"
#include "app/texts.h"
#include "figure/figure.h"
#include "figure/keyboard.h"
#include "figure/measure_label.h"
#include "runtime/ui/palette.h"

void Form1::settle()
{
    // A held gesture ends as its release would end it; its handler closes its step.
    gamen->endGesture();
    letGoByKey();
    steps.commit();
}

void Form1::travel(bool back)
{
    settle();
    WindowSnapshot now = current();
    // Going to a state that brings its scene back, the one left keeps the scene it shows, for
    // the way back.
    const WindowSnapshot* next = back ? history.nextUndo() : history.nextRedo();
    if (next && next->scene) now.scene = captureScene(*this);
    std::optional<WindowSnapshot> to =
        back ? history.undo(std::move(now)) : history.redo(std::move(now));
    updateActions();
    if (!to) return;
    // Taken before the latest print, a state comes back over what was printed. Otherwise the
    // history's worker makes the next state whole ahead; one it has not reached yet is made
    // whole here.
    overLatestPrint(*to, gamen->raster());
    history.unpack(*to);
    st.eraserEnd.reset();  // the pen's settings come back with the rest
    restoreWindow(*this, *to);
    figure::placeMeasures(figureView());
    // A state taken under a held press (a right press during a drag) comes back with nothing
    // held: no button is down now, and the pointer's moves must not drag or draw. Nothing is
    // chosen by key either (settled above): a line left red by a grab is let go as a release
    // lets go. The initial screen's parked copy is red and shows nothing; it stays so.
    st.dragTarget = figure::DragTarget::Nothing;
    if (grabbedLook()) figure::figureRelease(figureView());
    st.penDown = 0;
    st.lineDrawing = 0;
    drawingAhead();
}

bool Form1::grabbedLook() const
{
    const QColor red = rt::paletteColor(rt::pal::Red);
    using figure::Line;
    using figure::Line2Slot;
    for (const rt::LineItem* l : {Line1[Line::P], Line1[Line::Q], Line1[Line::Ell], Line1[Line::M],
                                  Line2[Line2Slot::EllExt], Line2[Line2Slot::MExt]})
        if (l->color() == red) return true;
    const rt::LineItem* copy = Line2[Line2Slot::EllCopy];
    return copy->color() == red &&
           !(copy->X1() == float(rt::kParkedX) && copy->X2() == float(rt::kParkedX));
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

void Form1::CopyPicture()
{
    QGuiApplication::clipboard()->setMimeData(
        exporting::copyData(layoutPicture(), *this, QRect(0, 0, kInsideWidth, kInsideHeight)));
}

bool Form1::gamen_KeyDown(int key, Qt::KeyboardModifiers mods)
{
    using Kind = figure::KeyAction::Kind;
    const figure::KeyAction a = figure::keyAction(
        key, mods & Qt::ShiftModifier, mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (a.kind == Kind::None) return false;
    const figure::View v = figureView();
    // The continuations as their pictures' clicks, in every mode.
    if (a.kind == Kind::Continuation) {
        figure::pictureClick(v, int(a.picture));
        tellContinuation(*this, a.picture == figure::Picture::Ell);
        return true;
    }
    // The rest drags the figure, which the pointer does in figure mode only, and never while a
    // pointer's press is under way.
    if (st.memoOn != 0 || st.lineModeOn != 0 || gamen->gestureHeld()) return false;
    figure::Keyboard& k = st.keyboard;
    if (a.kind == Kind::Choose) {
        // Choosing is a drag's press: the line chosen before is let go, as a step of its own.
        settle();
        steps.begin();
        figure::chooseByKey(v, k, a.target);
        announceChoice();
        return true;
    }
    if (k.chosen == figure::DragTarget::Nothing) return false;
    if (a.kind == Kind::Move) {
        figure::moveByKey(v, k, a.dx, a.dy);
        tellMoved(*this, k.chosen);
    } else
        settle();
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
        } else if (e->type() == QEvent::FocusOut &&
                   st.keyboard.chosen != figure::DragTarget::Nothing) {
            // A chosen line is held by the focused canvas only.
            settle();
        }
    }
    return QWidget::eventFilter(watched, e);
}

void Form1::updateActions()
{
    if (!undoAction) return;  // the steps of the start, before the actions are there
    undoAction->setEnabled(history.canUndo() || steps.open() || boxStep_.open());
    redoAction->setEnabled(history.canRedo());
}

void Form1::bindKeys()
{
    gamen->installEventFilter(this);
    auto action = [this](QList<QKeySequence> keys, QList<QKeySequence> more, void (Form1::*fn)()) {
        for (const QKeySequence& k : more)
            if (!keys.contains(k)) keys << k;
        auto* a = new QAction(this);
        a->setShortcuts(keys);
        connect(a, &QAction::triggered, this, fn);
        addAction(a);
        return a;
    };
    undoAction = action(QKeySequence::keyBindings(QKeySequence::Undo),
                        {QKeySequence(Qt::CTRL | Qt::Key_Z)}, &Form1::Undo);
    redoAction = action(QKeySequence::keyBindings(QKeySequence::Redo),
                        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                        &Form1::Redo);
    copyAction = action(QKeySequence::keyBindings(QKeySequence::Copy),
                        {QKeySequence(Qt::CTRL | Qt::Key_C)}, &Form1::CopyPicture);
    action({QKeySequence(Qt::CTRL | Qt::Key_M)}, {}, &Form1::toggleMeasure);
    updateActions();
}
