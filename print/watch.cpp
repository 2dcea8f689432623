// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/watch.h"

#include "print/reasons.h"
#include "print/texts.h"

namespace printing {

using Answer = rt::Printer::Answer;

Watch::Watch(Session& session, const View& view, QString queue, QString described, int id,
             bool waitTold)
    : QObject(&session),
      session_(session),
      view_(view),
      queue_(std::move(queue)),
      described_(std::move(described)),
      id_(id),
      toldWaiting_(waitTold)
{
    ++session_.followed;
    since_.start();
    timer_.setInterval(bounds().pollMs);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start();
}

void Watch::poll()
{
    if (asking_ || ended_) return;
    asking_ = true;
    view_.printer->askJob(this, queue_, id_, bounds().askJobMs,
                          [this](const rt::Printer::JobReply& r) {
                              asking_ = false;
                              seen(r);
                          });
}

// The printing system's own words on the job: its printer's message, else its reasons.
QString Watch::words(const rt::Printer::JobState& j)
{
    QStringList parts;
    if (!j.jobMessage.isEmpty()) parts << j.jobMessage;
    if (!j.printerMessage.isEmpty() && j.printerMessage != j.jobMessage) parts << j.printerMessage;
    if (parts.isEmpty()) parts << j.reasons.join(QStringLiteral(", "));
    return orUnknown(parts.join(QStringLiteral("\n")));
}

void Watch::seen(const rt::Printer::JobReply& r)
{
    if (ended_) return;
    using J = rt::Printer::JobState;
    const J& j = r.job;
    bool waiting = false;
    QString why;
    switch (r.answer) {
    case Answer::Missing: return end(QString());
    case Answer::Failed: return end(texts::kJobLost.arg(described_, orUnknown(r.error)));
    case Answer::NoAnswer:
        // Asked again on the next tick: a scheduler starting anew answers again.
        waiting = true;
        why = noAnswer(r.error);
        break;
    case Answer::Ok:
        if (j.notFound) return end(texts::kJobLost.arg(described_, texts::kJobForgotten));
        if (j.elsewhere) return end(texts::kJobLost.arg(described_, texts::kJobElsewhere));
        switch (j.phase) {
        case J::Completed: return end(QString());
        case J::Canceled:
            // A job the user took back, with `cancel` or at the printer, is no fault to tell
            // them of; CUPS often gives no reason for it at all. Someone else's hand, or the
            // system's, is told.
            if (j.reasons.contains(QLatin1String("job-canceled-by-operator")) ||
                j.reasons.contains(QLatin1String("aborted-by-system")) ||
                j.reasons.filter(QLatin1String("timeout")).size() > 0)
                return end(texts::kJobCancelled.arg(described_, words(j)));
            return end(QString());
        case J::Aborted: return end(texts::kJobFailed.arg(described_, words(j)));
        default: break;
        }
        waiting = j.phase == J::Held || j.phase == J::Stopped || j.printerStopped ||
                  !j.jobMessage.isEmpty() || !j.printerMessage.isEmpty();
        why = words(j);
        break;
    }
    if (waiting && !toldWaiting_ && since_.elapsed() >= bounds().waitToldMs) {
        toldWaiting_ = true;
        tell(texts::kJobWaiting.arg(described_, why));
    }
}

void Watch::end(const QString& told)
{
    ended_ = true;
    --session_.followed;
    timer_.stop();
    if (!told.isEmpty()) tell(told);
    deleteLater();
}

void Watch::tell(const QString& text) { view_.messageBox->warn(&view_.window, texts::kTitle, text); }

}  // namespace printing
