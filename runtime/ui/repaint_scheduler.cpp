// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/repaint_scheduler.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace rt {

RepaintScheduler::RepaintScheduler(const QRect& area, Hooks hooks)
    : area_(area), hooks_(std::move(hooks))
{}

void RepaintScheduler::mark(const QRectF& r)
{
    // Clip while still in reals: far-off items would overflow whole-pixel rectangles.
    const QRectF clipped = r & QRectF(area_);
    if (clipped.isEmpty()) return;
    QRect area = clipped.toAlignedRect();
    for (int i = 0; i < dirtyCount_; ++i)
        if (dirty_[i].contains(area)) return;
    auto size = [](const QRect& a) { return qint64(a.width()) * a.height(); };
    for (;;) {
        // Rectangles that overlap become one: Qt would cut overlapping ones into many bands,
        // each painted and sent on its own, and each costs more than the pixels it saves.
        int hit = -1;
        for (int i = 0; i < dirtyCount_ && hit < 0; ++i)
            if (dirty_[i].intersects(area)) hit = i;
        if (hit >= 0) {
            area |= dirty_[hit];
            dirty_[hit] = dirty_[--dirtyCount_];
            continue;
        }
        if (dirtyCount_ < kRects) {
            dirty_[dirtyCount_++] = area;
            break;
        }
        // Full: join the two of the four whose joint box adds the least unchanged area.
        QRect all[kRects + 1];
        std::copy(dirty_, dirty_ + kRects, all);
        all[kRects] = area;
        int bi = 0, bj = 1;
        qint64 best = std::numeric_limits<qint64>::max();
        for (int i = 0; i < kRects + 1; ++i)
            for (int j = i + 1; j < kRects + 1; ++j) {
                const qint64 extra = size(all[i] | all[j]) - size(all[i]) - size(all[j]);
                if (extra < best) {
                    best = extra;
                    bi = i;
                    bj = j;
                }
            }
        area = all[bi] | all[bj];
        dirtyCount_ = 0;
        for (int i = 0; i < kRects + 1; ++i)
            if (i != bi && i != bj) dirty_[dirtyCount_++] = all[i];
    }
    pace(Event::Change);
}

QRegion RepaintScheduler::dirtyRegion() const
{
    QRegion r;
    for (int i = 0; i < dirtyCount_; ++i) r += dirty_[i];
    return r;
}

void RepaintScheduler::pace(Event e)
{
    // A held move's changes go as any change would.
    auto endPair = [&] {
        pairWaits_ = false;
        if (timerRunning_) stopTimer();
        if (dirtyCount_ > 0 && !paintAsked_) flush();
    };
    switch (e) {
    case Event::Change:
        // Waiting already, or handed over and joined when the toolkit paints.
        if (paintAsked_ || timerRunning_ || holdingMove_ || pairWaits_) return;
        flush();
        return;
    case Event::Painting:
        paintAsked_ = false;
        // A held move painted with something else no longer waits.
        if (pairWaits_ && dirtyCount_ == 0) {
            pairWaits_ = false;
            if (timerRunning_) stopTimer();
        }
        // What changed while it was painting goes into the next repaint.
        if (dirtyCount_ > 0 && !timerRunning_) flush();
        return;
    case Event::MoveBegins: {
        const qint64 now = hooks_.now();
        const bool close = lastMove_ && now - *lastMove_ < kPairGapNs;
        lastMove_ = now;
        // Held only when the move before went out on its own: the second of a pair takes
        // the first along, so no change waits more than one move.
        holdingMove_ = close && !pairWaits_;
        return;
    }
    case Event::MoveHandled: {
        if (holdingMove_) {
            holdingMove_ = false;
            if (dirtyCount_ > 0 && !pairWaits_) {
                pairWaits_ = true;
                if (!timerRunning_) startTimer(kPairWaitMs);
            }
            return;
        }
        if (pairWaits_) endPair();
        return;
    }
    case Event::Release:
        // The drag's last position does not wait for a move that will not come.
        if (pairWaits_) endPair();
        return;
    case Event::Timer:
        // The timer runs only for a held move's pair; a late tick of a stopped one does nothing.
        if (timerRunning_) endPair();
        return;
    }
}

void RepaintScheduler::flush()
{
    if (dirtyCount_ == 0) return;
    for (int i = 0; i < dirtyCount_; ++i) hooks_.repaint(dirty_[i]);
    dirtyCount_ = 0;
    paintAsked_ = true;
}

void RepaintScheduler::startTimer(int ms)
{
    timerRunning_ = true;
    hooks_.startTimer(ms);
}

void RepaintScheduler::stopTimer()
{
    timerRunning_ = false;
    hooks_.stopTimer();
}

void RepaintScheduler::moveBegins() { pace(Event::MoveBegins); }
void RepaintScheduler::pointerMoved() { pace(Event::MoveHandled); }
void RepaintScheduler::pointerReleased() { pace(Event::Release); }
void RepaintScheduler::timerFired() { pace(Event::Timer); }

void RepaintScheduler::updateRequested()
{
    // What changed after the repaint was asked for goes into the same repaint.
    if (paintAsked_) flush();
}

void RepaintScheduler::painting() { pace(Event::Painting); }

void RepaintScheduler::reset()
{
    dirtyCount_ = 0;
    paintAsked_ = false;
    holdingMove_ = false;
    pairWaits_ = false;
    if (timerRunning_) stopTimer();
}

}  // namespace rt
