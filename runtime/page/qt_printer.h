// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's printers: the page is drawn with Qt's PDF writer at the printer's resolution and
// handed to a CUPS queue as a job, or written to a PDF file that is checked before it takes its
// place. No print dialog, and nothing waits on the window's thread: CUPS is asked and files are
// written by workers whose answers come back through the event loop.
#include <QBuffer>
#include <QHash>
#include <QObject>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>
#include <memory>

#include "runtime/page/printer.h"

namespace rt {

namespace cups {
struct Handover;
}

class QtPrinter : public Printer {
public:
    QtPrinter();
    ~QtPrinter() override;

    void askQueues(QObject* context, int withinMs, Done<QueueList> done) override;
    void askState(QObject* context, const QString& queue, int withinMs,
                  Done<StateReply> done) override;
    void setQueue(const QString& name) override { queue_ = name; }
    void setOutputFile(const QString& pdfPath) override { outputFile_ = pdfPath; }
    void setTitle(const QString& title) override { title_ = title; }
    void setOrientation(Orientation orientation) override { orientation_ = orientation; }
    Orientation orientation() const override { return orientation_; }
    bool printWindow(QWidget& window, const QRect& area) override;
    QString lastError() const override { return error_; }
    void endDoc(QObject* context, Done<Handed> done) override;
    bool abandonDoc() override;
    void askJob(QObject* context, const QString& queue, int jobId, int withinMs,
                Done<JobReply> done) override;

    // Whether a document is open; it is between printWindow and endDoc.
    bool documentOpen() const { return painter_.isActive(); }

    // How long a submission's worker waits at most for the scheduler's answers, also after the
    // window gave up on it: a job made later than this has no document and never prints.
    static constexpr int kSubmitWorkerMs = 20000;
    // How often jobs the system may hold without the program knowing their fate are looked
    // for again, until the system answers and they are cancelled.
    static constexpr int kSettleEveryMs = 2000;

protected:
    // Hands a finished document to the queue; done is told how it went.
    virtual void send(QObject* context, const QString& queue, const QString& title,
                      const QByteArray& pdf, Done<Handed> done);
    // Writes the finished document to the file; done is told how it went.
    virtual void save(QObject* context, const QString& file, const QByteArray& pdf,
                      Done<Handed> done);

private:
    bool open(const QWidget& window);
    void abandon();
    void settleLostJobs();

    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    QString docQueue_, docFile_, docTitle_;  // where the open document goes
    QString queue_, outputFile_, title_;     // for the next document only
    QHash<QString, QString> media_;          // each queue's default paper, as last asked
    Orientation orientation_ = Portrait;
    QString error_;
    std::shared_ptr<cups::Handover> handover_;  // of the document ended last, if sent
    QTimer settle_;
    bool settling_ = false;
    QObject context_;  // answers to questions still out are dropped once it is gone
};

}  // namespace rt
