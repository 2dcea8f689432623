// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printing system (CUPS), asked directly: its queues and their states, handing a page over
// as a job whose id is known, and that job's state. Every question runs on a thread of its own
// with bounded waits, so a scheduler that stops answering never freezes the window.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "runtime/printer.h"

namespace rt::cups {

// How long the window waits for an answer before it tells the user that none came.
constexpr int kAnswerMs = 3000;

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
};
struct QueueInfo : Reply {
    // error is not empty when the queue could not be asked about (no such queue, ...)
    Printer::QueueState state;
};
struct Submission : Reply {
    int jobId = 0;  // 0 when the job was not taken
};
struct Job : Reply {
    int state = 0;    // IPP job state: 3 pending ... 9 completed
    QString reasons;  // job-state-reasons, comma-separated
    QString message;  // job-printer-state-message, else job-state-message
};

// Blocking questions, for a worker thread. Each opens a connection of its own whose every wait
// is bounded.
Queues listQueues();
QueueInfo queueInfo(const QString& name);
Submission submit(const QString& queue, const QString& title, const QByteArray& pdf);
Job job(int jobId);

// Runs work on a thread of its own; done gets the result on context's thread, unless context
// is gone by then.
template <class T>
void startAsync(QObject* context, std::function<T()> work, std::function<void(T)> done);

// Runs the window's events, user input held back, until ready() or ms have passed: the window
// repaints while it waits. Returns ready().
bool waitRepainting(const std::function<bool()>& ready, int ms);

// Runs work on a thread of its own and waits for it at most ms; nothing when no answer came.
template <class T>
std::optional<T> runBounded(std::function<T()> work, int ms = kAnswerMs)
{
    auto result = std::make_shared<std::optional<T>>();
    QObject context;  // a late answer finds it gone and is dropped
    startAsync<T>(&context, std::move(work), [result](T v) { *result = std::move(v); });
    waitRepainting([&] { return result->has_value(); }, ms);
    return *result;
}

namespace detail {
void startThread(QObject* context, std::function<void()> work, std::function<void()> done);
}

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
