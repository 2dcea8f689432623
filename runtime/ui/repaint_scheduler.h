// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which parts of the canvas wait to be painted, and when they go to the toolkit: as soon as
// the event loop is free, so that a drag's frame shows its move at once; pointer moves that
// come faster than the pairing gap are painted two by two. No widget here:
// the host hands over the repaint, the timer and the clock.
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace rt {

class RepaintScheduler {
public:
    struct Hooks {
        std::function<void(const QRect&)> repaint;  // ask the toolkit to repaint this area
        std::function<void(int ms)> startTimer;     // one shot; timerFired() when it ends
        std::function<void()> stopTimer;
        std::function<qint64()> now;  // a steady clock, in nanoseconds
    };
    // Two pointer moves closer than this are painted together: the first waits for the
    // second, or for kPairWaitMs when none comes. At 250 moves a second and fewer every move
    // is painted at once; faster than that, a repaint for each move costs a frame's round trip
    // to the display server and its thread wake-ups for pictures no screen shows apart.
    static constexpr qint64 kPairGapNs = 3'000'000;
    static constexpr int kPairWaitMs = 3;
    // Changed since the last repaint request, not yet handed over: a few rectangles, since one
    // box around a slanted line is mostly empty, but not many, since each rectangle costs its
    // own painting and sending.
    static constexpr int kRects = 3;

    // area: what may be painted, in the host's pixels; changes outside it are dropped.
    RepaintScheduler(const QRect& area, Hooks hooks);

    // A change: the area needs painting again.
    void mark(const QRectF& r);
    // The area changed and not yet handed over, as at most kRects rectangles.
    QRegion dirtyRegion() const;

    // What the host tells it. A pointer move: moveBegins() before its handlers change
    // anything, pointerMoved() after them; pointerReleased() after a release's handlers.
    void moveBegins();
    void pointerMoved();
    void pointerReleased();
    void timerFired();
    void updateRequested();  // the toolkit is about to paint what it was asked to
    void painting();         // a repaint begins
    void reset();            // everything is painted anew (the widget is shown)

private:
    enum class Event { Change, Painting, MoveBegins, MoveHandled, Release, Timer };
    // The pacing rule, whole: whether the waiting changes go to the toolkit now, or wait for
    // the second move of a pair.
    void pace(Event e);
    void flush();
    void startTimer(int ms);
    void stopTimer();

    QRect area_;
    Hooks hooks_;
    QRect dirty_[kRects];
    int dirtyCount_ = 0;
    bool paintAsked_ = false;  // handed over, not yet painted
    bool timerRunning_ = false;
    std::optional<qint64> lastMove_;   // when the last pointer move began
    // The move being handled came within the pairing gap of the one before, which was painted:
    // its changes wait for the next move.
    bool holdingMove_ = false;
    bool pairWaits_ = false;  // a held move's changes wait for the next move or the timer
};

}  // namespace rt
