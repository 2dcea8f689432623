// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's printers: the page is drawn with Qt's PDF writer at the printer's resolution and
// handed to a CUPS queue as a job that is followed to its end, or written to a PDF file that
// is checked before it takes its place. No print dialog, and no question to CUPS on the
// window's thread without a bound.
#include <QBuffer>
#include <QHash>
#include <QObject>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>
#include <memory>
#include <vector>

#include "runtime/printer.h"

namespace rt {

class QtPrinter : public Printer {
public:
    QtPrinter();
    ~QtPrinter() override;

    Answer queues(QList<Queue>& out) override;
    Answer queueState(const QString& queue, QueueState& out) override;
    void setQueue(const QString& name) override { queue_ = name; }
    void setOutputFile(const QString& pdfPath) override { outputFile_ = pdfPath; }
    void setOrientation(Orientation orientation) override { orientation_ = orientation; }
    Orientation orientation() const override { return orientation_; }
    bool printWindow(QWidget& window, const QRect& area) override;
    bool endDoc() override;
    QString lastError() const override { return error_; }

    // Whether a document is open; it is between printWindow and endDoc.
    bool documentOpen() const { return painter_.isActive(); }
    // How many jobs handed over are still being followed.
    int jobsFollowed() const { return int(jobs_.size()); }

    // Writes data to the file: into a new file beside it, every write, the flush to disk and
    // the close checked, and only then renamed over it, so a failure leaves any earlier file
    // of that name as it was. A target that is no plain file (a device) is written in place.
    // On failure returns false and says why in `error`.
    static bool writeFileChecked(const QString& path, const QByteArray& data, QString& error);

protected:
    // Hands a finished document to the queue. jobId 0 with Ok: taken, but nothing to follow.
    virtual Answer send(const QString& queue, const QString& title, const QByteArray& pdf,
                        int& jobId);

private:
    bool open(const QWidget& window);
    void abandon();
    void follow(const QString& queue, int jobId);
    void poll();

    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    QString docQueue_, docFile_, docTitle_;  // where the open document goes
    QString queue_;                          // for the next document only
    QString outputFile_;                     // for the next document only
    QHash<QString, QString> media_;          // each queue's default paper, as last asked
    Orientation orientation_ = Portrait;
    QString error_;

    struct Followed {
        QString queue;
        int id = 0;
        bool asking = false;
    };
    std::vector<Followed> jobs_;
    QTimer followTimer_;
    QObject context_;  // answers to questions still out are dropped once it is gone
};

}  // namespace rt
