// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Undo and redo over whole states: the state before each user step is kept, newest last, so
// that an undo puts it back; what it replaced goes to the redo side. A new step clears the redo
// side. The list is bounded by a number of steps and by the bytes its states hold, the oldest
// dropped first; it lives only as long as the window.
//
// States may be kept in two forms, whole and packed (say, their pictures compressed). Turning
// one into the other is slow, so the list does not do it: it names the next state to turn
// (nextJob), someone turns a copy of it elsewhere, and hands the copy back (finish), which
// takes its place if that state is still kept. The states next to the present, the next undo
// and the next redo, are wanted whole, so that going to them costs nothing; the others packed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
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
    // Which way a state can be turned: packed when it is whole and has something to pack,
    // unpacked when it is packed.
    // quickPack packs a state at once when that costs nothing (its packed form is at hand,
    // say, as it was unpacked a moment ago); false otherwise.
    struct Forms {
        std::function<bool(const State&)> canPack;
        std::function<bool(const State&)> canUnpack;
        std::function<bool(State&)> quickPack;
    };

    static constexpr size_t kMaxSteps = 100;
    static constexpr size_t kMaxBytes = size_t(64) << 20;

    explicit History(Measure measure, Forms forms = {}, size_t maxSteps = kMaxSteps,
                     size_t maxBytes = kMaxBytes)
        : measure_(std::move(measure)),
          forms_(std::move(forms)),
          maxSteps_(maxSteps),
          maxBytes_(maxBytes)
    {
    }
    virtual ~History() = default;
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // A step has ended; `before` is the state it started from.
    void record(State before)
    {
        redo_.clear();
        undo_.push_back({nextId_++, std::move(before)});
        trim();
        changed();
    }

    // The state to go back to, or nothing; `current` is kept for the redo.
    std::optional<State> undo(State current) { return travel(undo_, redo_, std::move(current)); }
    std::optional<State> redo(State current) { return travel(redo_, undo_, std::move(current)); }

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    size_t undoSteps() const { return undo_.size(); }
    size_t redoSteps() const { return redo_.size(); }
    // The oldest state an undo can still reach, for a look at what was dropped.
    const State* oldest() const { return undo_.empty() ? nullptr : &undo_.front().state; }
    // The state the next undo gives back, for a look at its form.
    const State* nextUndo() const { return undo_.empty() ? nullptr : &undo_.back().state; }
    const State* nextRedo() const { return redo_.empty() ? nullptr : &redo_.back().state; }

    size_t bytes() const { return measure_(all()); }
    size_t maxSteps() const { return maxSteps_; }
    size_t maxBytes() const { return maxBytes_; }
    // Bytes the budget keeps for what its states cost outside the list (say, a copy of the
    // present made ahead, or a state being made whole), asked at every trim: the states get
    // the rest, though the newest always stays.
    void setReserved(std::function<size_t()> reserved) { reserved_ = std::move(reserved); }
    size_t budget() const
    {
        const size_t outside = reserved_ ? reserved_() : 0;
        return outside < maxBytes_ ? maxBytes_ - outside : 0;
    }

    void clear()
    {
        undo_.clear();
        redo_.clear();
        changed();
    }

    // A state to turn into the other form: `pack` says which way. `state` is a copy.
    struct Job {
        uint64_t id = 0;
        bool pack = false;
        State state;
    };
    // The next state not in the form it is wanted in: the next undo and redo first (whole),
    // then the others (packed), nearest the present first, as those stay the longest.
    std::optional<Job> nextJob() const
    {
        if (std::optional<Job> j = nextUnpack()) return j;
        return nextPack();
    }
    // The same, of one way only: unpacking and packing may run side by side, so that a long
    // pack never holds back the state the next undo or redo wants whole.
    std::optional<Job> nextUnpack() const
    {
        if (!forms_.canPack || !forms_.canUnpack) return std::nullopt;
        for (const std::deque<Entry>* side : {&undo_, &redo_})
            if (!side->empty() && !side->back().failed && forms_.canUnpack(side->back().state))
                return Job{side->back().id, false, side->back().state};
        return std::nullopt;
    }
    std::optional<Job> nextPack() const
    {
        if (!forms_.canPack || !forms_.canUnpack) return std::nullopt;
        for (const std::deque<Entry>* side : {&undo_, &redo_})
            for (size_t i = side->size(); i-- > 1;) {
                const Entry& e = (*side)[i - 1];
                if (!e.failed && forms_.canPack(e.state)) return Job{e.id, true, e.state};
            }
        return std::nullopt;
    }
    // A job's state turned, or `done.state` as it was when the turn failed: it takes the place
    // of the state it was copied from, if that is still kept and still wanted in that form; a
    // state that could not be turned is not named again. True when it took the place.
    bool finish(Job done)
    {
        for (std::deque<Entry>* side : {&undo_, &redo_})
            for (size_t i = 0; i < side->size(); ++i) {
                Entry& e = (*side)[i];
                if (e.id != done.id) continue;
                const bool wantPacked = i + 1 < side->size();
                if (done.pack != wantPacked) return false;
                const bool turned = done.pack ? !forms_.canPack(done.state)
                                              : !forms_.canUnpack(done.state);
                if (!turned) {
                    e.failed = true;
                    return false;
                }
                e.state = std::move(done.state);
                trim();
                return true;
            }
        return false;
    }

protected:
    // After every change of what is kept: a record, an undo, a redo or a clear.
    virtual void changed() {}

private:
    struct Entry {
        uint64_t id;
        State state;
        bool failed = false;  // a turn of its form failed: it stays as it is
    };

    // The newest of `from` comes back; `current` goes to the other side, and the budget holds
    // after it as after a record: what `current` holds may be new.
    std::optional<State> travel(std::deque<Entry>& from, std::deque<Entry>& to, State current)
    {
        if (from.empty()) return std::nullopt;
        State back = std::move(from.back().state);
        from.pop_back();
        to.push_back({nextId_++, std::move(current)});
        trim();
        changed();
        return back;
    }

    std::vector<const State*> all() const
    {
        std::vector<const State*> v;
        v.reserve(undo_.size() + redo_.size());
        for (const Entry& e : undo_) v.push_back(&e.state);
        for (const Entry& e : redo_) v.push_back(&e.state);
        return v;
    }

    // Over the number of steps or the bytes, the oldest undo goes; the redo side only when no
    // undo is left, its farthest first, so that the redos left still follow one another. The
    // newest state always stays, whatever it costs: a step is never lost at once.
    void trim()
    {
        const uint64_t newest = nextId_ - 1;
        const size_t budget = this->budget();
        // The states go in this order: the undos from the oldest, but the newest state; then
        // the redos from the farthest. Dropping more never costs more bytes, so the fewest to
        // drop is found by halving: a few measures, even where many states hold one picture
        // and each frees nothing when it goes.
        const size_t n = undo_.size() + redo_.size();
        if (n <= 1) return;
        const size_t undoGoes =
            undo_.size() - (!undo_.empty() && undo_.back().id == newest ? 1 : 0);
        auto over = [&](size_t k) {
            if (n - k <= 1) return false;
            std::vector<const State*> v;
            v.reserve(n - k);
            for (size_t i = std::min(k, undoGoes); i < undo_.size(); ++i)
                v.push_back(&undo_[i].state);
            for (size_t i = k > undoGoes ? k - undoGoes : 0; i < redo_.size(); ++i)
                v.push_back(&redo_[i].state);
            return measure_(v) > budget;
        };
        size_t k = n > maxSteps_ ? n - maxSteps_ : 0;  // what the number of steps lets go
        bool overBytes = over(k);
        if (overBytes && forms_.quickPack) {
            // Before any state goes for its bytes, those that pack at once do: a chain of
            // undos or redos, faster than the worker, leaves whole states behind it that were
            // packed a moment before.
            for (std::deque<Entry>* side : {&undo_, &redo_})
                for (size_t i = 0; i + 1 < side->size(); ++i)
                    if (forms_.canPack((*side)[i].state)) forms_.quickPack((*side)[i].state);
            overBytes = over(k);
        }
        if (overBytes) {
            // Mostly one more state is enough; else halve between it and all but one.
            size_t lo = k + 1, hi = n - 1;  // !over(hi)
            if (!over(lo)) {
                hi = lo;
            } else {
                while (hi - lo > 1) {
                    const size_t mid = lo + (hi - lo) / 2;
                    (over(mid) ? lo : hi) = mid;
                }
            }
            k = hi;
        }
        for (size_t i = 0; i < k; ++i) (i < undoGoes ? undo_ : redo_).pop_front();
    }

    Measure measure_;
    Forms forms_;
    size_t maxSteps_;
    size_t maxBytes_;
    std::function<size_t()> reserved_;
    uint64_t nextId_ = 1;
    std::deque<Entry> undo_;  // newest last
    std::deque<Entry> redo_;  // the next redo last
};
