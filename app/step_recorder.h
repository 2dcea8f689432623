// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a user's step starts and ends: the state it starts from is kept at its beginning and
// goes to the history at its end, unless the step changed nothing.
#include <functional>
#include <optional>

#include "app/history.h"
#include "app/window_snapshot.h"

class StepRecorder {
public:
    using Capture = std::function<WindowSnapshot()>;
    // `changed`, when given, is told after each begin, commit and cancel: what can be undone
    // may have changed.
    StepRecorder(History<WindowSnapshot>& history, Capture current,
                 std::function<void()> changed = {})
        : history_(history), current_(std::move(current)), changed_(std::move(changed))
    {
    }

    // A step begins: the state it starts from is kept, unless a step is open already.
    void begin()
    {
        if (!start_) start_ = current_();
        tell();
    }
    // The step ends: its start goes to the history, unless the step changed nothing (a click
    // that moved nothing, a press that grabbed nothing).
    void commit()
    {
        if (!start_) return;
        WindowSnapshot before = std::move(*start_);
        start_.reset();
        if (stepChanged(before, current_())) history_.record(std::move(before));
        tell();
    }
    // The step ends as no step of its own: nothing goes to the history.
    void cancel()
    {
        start_.reset();
        tell();
    }
    // A step has begun and not ended yet.
    bool open() const { return start_.has_value(); }
    // A step that begins and ends in one handler; what was under way is a step of its own.
    template <class F>
    void run(F&& f)
    {
        commit();
        begin();
        f();
        commit();
    }

private:
    History<WindowSnapshot>& history_;
    Capture current_;
    std::function<void()> changed_;
    std::optional<WindowSnapshot> start_;
    void tell()
    {
        if (changed_) changed_();
    }
};
