// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printing system (CUPS), asked directly: its queues and their states, handing a page over
// as a job whose id is known, and that job's state. Every question runs on a thread of its own
// and ends by a deadline of its own, so a scheduler that stops answering never freezes the
// window and leaves no thread behind for long.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "runtime/page/printer.h"

namespace rt::cups {

using Clock = std::chrono::steady_clock;

// A waiting worker looks at its deadline and at the program's end this often. After its
// deadline, or once the program quits, it stops at its next tick in every wait but one: libcups
// gives each request up to 1 s for an early answer without looking at anything. A worker so
// ends at most kRequestOverrunMs after that for each request it still makes, and no question
// here makes more than two then (the queues' list and a job's state are two requests at most;
// a submission stops before its next request, and cancels nothing once the program quits):
// about 2.4 s in all.
constexpr int kTickMs = 200;
constexpr int kRequestOverrunMs = 1000 + kTickMs;
constexpr int kWorkerOverrunMs = 2 * kRequestOverrunMs;

// What one question got back. `answered` is false when the scheduler could not be reached or
// did not answer in time; `error` then or on a refusal says why, in the system's words.
// `noLibrary`: libcups itself could not be loaded, so nothing was asked; `error` says why.
struct Reply {
    bool answered = false;
    bool noLibrary = false;
    QString error;
};
struct Queues : Reply {
    QList<Printer::Queue> queues;
    QString wanted;  // the queue LPDEST or PRINTER names, if one of them is set
};
struct QueueInfo : Reply {
    // error is not empty when the queue could not be asked about (no such queue, ...)
    Printer::QueueState state;
};

// The one decision at the print's bound: the page is handed over, or the user is told it was
// not printed, and exactly one side wins it, with one compare-and-swap on `state`. The worker
// takes it (Running -> Handed) before the request that carries the page, and sends nothing of
// it once the window took it first (Running -> Abandoned); a job made before that is cancelled.
// Whichever timer fires first, the two sides never both win.
struct Handover {
    enum : int { Running, Handed, Abandoned };
    std::atomic<int> state{Running};
    Clock::time_point deadline;  // the worker's own: it stops waiting for a late answer then
};
struct Submission : Reply {
    int jobId = 0;  // 0 when the job was not taken
    // The page went (in part at least) and neither its taking nor its cancelling was
    // confirmed: it may print.
    bool mayPrint = false;
};
struct Job : Reply {
    Printer::JobState state;
};

// Blocking questions, for a worker thread. Each opens a connection of its own whose every wait
// ends at `deadline` at the latest.
Queues listQueues(Clock::time_point deadline);
QueueInfo queueInfo(const QString& name, Clock::time_point deadline);
Submission submit(const QString& queue, const QString& title, const QByteArray& pdf,
                  Handover& handover);
Job job(const QString& queue, int jobId, Clock::time_point deadline);

// Jobs the scheduler may hold without the program knowing their fate: a Create-Job whose
// answer never came, or a job whose cancel went unanswered. They are found again (by the
// job's name, its user and its having no document, or by their id) and cancelled once the
// scheduler answers; `settleLost` tries that once and returns how many are still left.
int lostJobs();
int settleLost(Clock::time_point deadline);

// The program ends: every question still out stops waiting at its next tick.
void quit();
// How many workers started by startAsync are still running.
int workersRunning();

namespace detail {
void startThread(QObject* context, std::function<void()> work, std::function<void()> done);
}

// Runs work on a thread of its own; done gets the result on context's thread, unless context
// is gone by then.
template <class T>
void startAsync(QObject* context, std::function<T()> work, std::function<void(T)> done)
{
    auto slot = std::make_shared<std::optional<T>>();
    detail::startThread(
        context, [slot, work = std::move(work)] { *slot = work(); },
        [slot, done = std::move(done)] {
            if (slot->has_value()) done(std::move(**slot));
        });
}

}  // namespace rt::cups
