// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer, behind an interface so tests can catch the page.
#include <QList>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

namespace rt {

class Printer {
public:
    enum Orientation : int { Portrait = 1, Landscape = 2 };

    // A queue of the printing system.
    struct Queue {
        QString name;
        QString description;  // what the system calls it for people; may be empty
        bool isDefault = false;
    };
    struct QueueState {
        bool accepting = true;  // takes new jobs
        bool stopped = false;   // takes them but prints nothing until it is started again
        QString reason;         // the system's words on why it refuses or stopped
        QString media;          // its default paper, by its standard name; may be empty
    };
    // The answer to a question to the printing system.
    enum class Answer {
        Ok,
        NoAnswer,  // it did not answer in time, or cannot be reached
        Failed,    // it answered with an error; lastError() says which
        Missing    // it cannot be used here at all (its library is not installed); lastError()
                   // says why
    };

    virtual ~Printer() = default;

    // The system's queues, the default among them. Waits a bounded time.
    virtual Answer queues(QList<Queue>& out) = 0;
    // Whether the queue takes jobs, and why not. Waits a bounded time.
    virtual Answer queueState(const QString& queue, QueueState& out) = 0;

    // Where the next document goes: a queue of the printing system, or a PDF file. It holds
    // for that document only.
    virtual void setQueue(const QString& name) = 0;
    virtual void setOutputFile(const QString& pdfPath) = 0;
    // It holds for every document that follows.
    virtual void setOrientation(Orientation orientation) = 0;
    virtual Orientation orientation() const = 0;
    // Puts the window's area (in its own pixels) on a page of its own, opening the document
    // when none is open. On failure no document is left open.
    virtual bool printWindow(QWidget& window, const QRect& area) = 0;
    // Ends the document: a file is written and checked before it takes the target's place; a
    // page for a queue is handed over as a job, which is followed to its end. Without an open
    // document there is nothing to send, and that is no failure.
    virtual bool endDoc() = 0;
    // Why the last call failed, in words for the user.
    virtual QString lastError() const = 0;

    // Told, on the window's thread, when a job handed over by endDoc ends without its page:
    // the queue and the printing system's reason.
    std::function<void(const QString& queue, const QString& reason)> onJobFailed;
    // The queue the user chose on a system without a default; kept until the program ends.
    QString chosenQueue;
};

}  // namespace rt
