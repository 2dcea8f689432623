// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer, behind an interface so tests can catch the page. Every question to the printing
// system and every save is answered later, on the window's thread, through a callback; nothing
// here waits. What the answers mean for the user is printing's own business.
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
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
    // A job as the printing system last told it.
    struct JobState {
        enum Phase { Pending, Held, Processing, Stopped, Canceled, Aborted, Completed, Unknown };
        Phase phase = Unknown;
        bool notFound = false;   // the system knows no job of that id
        bool elsewhere = false;  // the job of that id is on another queue than the one asked
        QStringList reasons;     // job-state-reasons, "none" left out
        QString jobMessage;      // job-printer-state-message
        QString printerMessage;  // the queue's printer-state-message, else its reasons
        bool printerStopped = false;
    };
    // How a question to the printing system went.
    enum class Answer {
        Ok,
        NoAnswer,  // it did not answer in time, or cannot be reached; error says why if known
        Failed,    // it answered with an error; error says which
        Missing    // it cannot be used here at all (its library is not installed); error says
                   // why
    };
    struct Reply {
        Answer answer = Answer::Ok;
        QString error;  // the system's words
    };
    struct QueueList : Reply {
        QList<Queue> queues;
        QString wanted;  // the queue the user's environment asks for (LPDEST, PRINTER), if any
    };
    struct StateReply : Reply {
        QueueState state;
    };
    struct Handed : Reply {
        int jobId = 0;  // of the job made of the page; 0 for a file, or nothing to follow
        // Not Ok, and yet the system may print the page: it had it, in part at least, and
        // did not confirm that it dropped it.
        bool mayPrint = false;
    };
    struct JobReply : Reply {
        JobState job;
    };
    template <class T>
    using Done = std::function<void(T)>;

    virtual ~Printer() = default;

    // The answers come through `done` on the window's thread, at most once, and not at all
    // once `context` is gone. Questions end within `withinMs` (a little more at most).
    // The system's queues, the default among them.
    virtual void askQueues(QObject* context, int withinMs, Done<QueueList> done) = 0;
    // Whether the queue takes jobs, and why not; its paper.
    virtual void askState(QObject* context, const QString& queue, int withinMs,
                          Done<StateReply> done) = 0;

    // Where the next document goes: a queue of the printing system, or a PDF file, and what
    // it is called (the job's name, the PDF's title). They hold for that document only.
    virtual void setQueue(const QString& name) = 0;
    virtual void setOutputFile(const QString& pdfPath) = 0;
    virtual void setTitle(const QString& title) = 0;
    // It holds for every document that follows.
    virtual void setOrientation(Orientation orientation) = 0;
    virtual Orientation orientation() const = 0;
    // Puts the window's area (in its own pixels) on a page of its own, opening the document
    // when none is open. On failure no document is left open and lastError() says why.
    virtual bool printWindow(QWidget& window, const QRect& area) = 0;
    virtual QString lastError() const = 0;
    // Ends the document: a file is written (off the window's thread) and checked before it
    // takes the target's place; a page for a queue is handed over as a job. Without an open
    // document there is nothing to send, and that is no failure.
    virtual void endDoc(QObject* context, Done<Handed> done) = 0;
    // The window gives up on the document ended last, if the page has not gone yet: one
    // decision that the window or the sending takes, never both. True: nothing of the page is
    // sent from now on, and a job the system makes of it is cancelled as soon as its id is
    // known. False: the page is on its way, and endDoc's answer tells how it went.
    virtual bool abandonDoc() = 0;
    // The job's state, by its queue and id together.
    virtual void askJob(QObject* context, const QString& queue, int jobId, int withinMs,
                        Done<JobReply> done) = 0;
};

}  // namespace rt
