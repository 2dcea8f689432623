// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Undo and redo over whole states: the state before each user step is kept, newest last, so
// that an undo puts it back; what it replaced goes to the redo side. A new step clears the redo
// side. The list is bounded by a number of steps and by the bytes its states hold, the oldest
// dropped first; it lives only as long as the window.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

template <class State>
class History {
public:
    // The bytes a set of states holds together: parts that several of them share count once.
    using Measure = std::function<size_t(const std::vector<const State*>&)>;

    static constexpr size_t kMaxSteps = 100;
    static constexpr size_t kMaxBytes = size_t(64) << 20;

    // Makes a state smaller in place (say, its pictures compressed); false when it cannot.
    using Pack = std::function<bool(State&)>;

    explicit History(Measure measure, Pack pack = {}, size_t maxSteps = kMaxSteps,
                     size_t maxBytes = kMaxBytes)
        : measure_(std::move(measure)),
          pack_(std::move(pack)),
          maxSteps_(maxSteps),
          maxBytes_(maxBytes)
    {
    }

    // A step has ended; `before` is the state it started from.
    void record(State before)
    {
        redo_.clear();
        undo_.push_back(std::move(before));
        trim();
    }

    // The state to go back to, or nothing; `current` is kept for the redo.
    std::optional<State> undo(State current) { return travel(undo_, redo_, std::move(current)); }
    std::optional<State> redo(State current) { return travel(redo_, undo_, std::move(current)); }

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    size_t undoSteps() const { return undo_.size(); }
    size_t redoSteps() const { return redo_.size(); }
    // The oldest state an undo can still reach, for a look at what was dropped.
    const State* oldest() const { return undo_.empty() ? nullptr : &undo_.front(); }

    size_t bytes() const { return measure_(all()); }
    size_t maxSteps() const { return maxSteps_; }
    size_t maxBytes() const { return maxBytes_; }

    void clear()
    {
        undo_.clear();
        redo_.clear();
    }

private:
    // The newest of `from` comes back; `current` goes to the other side.
    std::optional<State> travel(std::deque<State>& from, std::deque<State>& to, State current)
    {
        if (from.empty()) return std::nullopt;
        State back = std::move(from.back());
        from.pop_back();
        to.push_back(std::move(current));
        trim();
        return back;
    }

    std::vector<const State*> all() const
    {
        std::vector<const State*> v;
        v.reserve(undo_.size() + redo_.size());
        for (const State& s : undo_) v.push_back(&s);
        for (const State& s : redo_) v.push_back(&s);
        return v;
    }

    // Over the bytes, the states are packed first, the oldest first; then, as over the number
    // of steps, the oldest undo goes; the redo side only when no undo is left, its farthest
    // first. The newest state always stays, whatever it costs: a step is never lost at once.
    void trim()
    {
        if (pack_ && bytes() > maxBytes_) {
            for (std::deque<State>* side : {&undo_, &redo_})
                for (State& s : *side)
                    if (pack_(s) && bytes() <= maxBytes_) {
                        trimSteps();
                        return;
                    }
        }
        trimSteps();
    }

    void trimSteps()
    {
        auto over = [&] {
            const size_t n = undo_.size() + redo_.size();
            return n > 1 && (n > maxSteps_ || bytes() > maxBytes_);
        };
        while (over()) {
            if (!undo_.empty())
                undo_.pop_front();
            else
                redo_.pop_front();
        }
    }

    Measure measure_;
    Pack pack_;
    size_t maxSteps_;
    size_t maxBytes_;
    std::deque<State> undo_;  // newest last
    std::deque<State> redo_;  // the next redo last
};
