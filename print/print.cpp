// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/print.h"

#include <QWidget>

#include "print/texts.h"
#include "runtime/texts.h"

namespace printing {

namespace {

using Answer = rt::Printer::Answer;

using texts::kTitle;

QString prompt()
{
    return texts::kPromptLine1 + QLatin1Char('\r') + QLatin1Char('\r') + texts::kPromptLine2;
}

QString queueName(const rt::Printer::Queue& q)
{
    return q.description.isEmpty() || q.description == q.name
               ? q.name
               : texts::kQueueDescribed.arg(q.description, q.name);
}

QString orUnknown(const QString& reason)
{
    return reason.isEmpty() ? texts::kNoReasonGiven : reason;
}

QString askPdfFile(const View& f)
{
    return f.saveDialog->askPdfFile(&f.window, texts::kSavePdfTitle);
}

// The page can still be kept, as a PDF file: offered with the reason why it cannot be printed.
// Returns the file name, or the empty text when the user wants neither.
QString offerPdf(const View& f, const QString& why)
{
    const bool save = f.messageBox->ask(&f.window, kTitle, why + texts::kOfferPdf, texts::kSavePdf,
                                        rt::texts::kCancel);
    if (!save) return QString();
    return askPdfFile(f);
}

// Why nothing can be printed on a machine without the printing system's library.
QString noSystem(const rt::Printer& printer)
{
    return texts::kNoPrintingSystem.arg(orUnknown(printer.lastError()));
}

// Where the page goes: a queue, or a PDF file. Both empty: the user wants neither.
struct Target {
    QString queue;
    QString file;
    QString described;  // the queue as the user knows it
    rt::Printer::QueueState state;
};

Target chooseTarget(const View& f)
{
    rt::Printer& printer = *f.printer;
    const QString& noAnswer = rt::texts::kNoAnswer;
    // The page goes to a PDF file instead if the user says so, and nowhere if not.
    auto pdfInstead = [&f](const QString& why) {
        return Target{QString(), offerPdf(f, why), QString(), {}};
    };
    QList<rt::Printer::Queue> queues;
    switch (printer.queues(queues)) {
    case Answer::Ok: break;
    case Answer::Missing: return pdfInstead(noSystem(printer));
    case Answer::NoAnswer:
    case Answer::Failed: return pdfInstead(noAnswer);
    }
    if (queues.isEmpty()) return pdfInstead(rt::texts::kNoPrinter);

    Target t;
    for (const auto& q : queues)
        if (q.isDefault) t.queue = q.name;
    if (t.queue.isEmpty()) {
        for (const auto& q : queues)
            if (q.name == printer.chosenQueue) t.queue = q.name;
    }
    if (t.queue.isEmpty()) {
        // No default printer: the user picks one, once.
        QStringList items;
        for (const auto& q : queues) items << queueName(q);
        items << texts::kSavePdf;
        const int i = f.messageBox->choose(&f.window, kTitle, texts::kChoosePrinter, items);
        if (i < 0 || i > queues.size()) return {};
        if (i == queues.size()) return {QString(), askPdfFile(f), QString(), {}};
        t.queue = printer.chosenQueue = queues[i].name;
    }

    QString& described = t.described;
    described = t.queue;
    for (const auto& q : queues)
        if (q.name == t.queue) described = queueName(q);
    switch (printer.queueState(t.queue, t.state)) {
    case Answer::Ok: break;
    case Answer::NoAnswer: return pdfInstead(noAnswer);
    case Answer::Missing: return pdfInstead(noSystem(printer));
    case Answer::Failed:
        f.messageBox->warn(&f.window, kTitle,
                           texts::kStateUnknown.arg(described, orUnknown(printer.lastError())));
        return {};
    }
    if (!t.state.accepting) {
        f.messageBox->warn(&f.window, kTitle,
                           texts::kNotAccepting.arg(described, orUnknown(t.state.reason)));
        return {};
    }
    return t;
}

}  // namespace

void printWithName(const View& f)
{
    const QString answer = f.inputDialog->ask(&f.window, prompt(), kTitle);
    if (answer.isEmpty()) return;

    rt::Printer& printer = *f.printer;
    if (!printer.onJobFailed) {
        // Told after this call has returned; the view holds only references into the window.
        const View view = f;
        printer.onJobFailed = [view](const QString& queue, const QString& reason) {
            view.messageBox->warn(&view.window, kTitle,
                                  texts::kJobFailed.arg(queue, orUnknown(reason)));
        };
    }
    // Nothing is written on the window until it is known where the page goes and that it is
    // taken there.
    const Target target = chooseTarget(f);
    if (target.queue.isEmpty() && target.file.isEmpty()) return;
    if (target.file.isEmpty())
        printer.setQueue(target.queue);
    else
        printer.setOutputFile(target.file);

    const QString oldCaption = f.Label5->caption();
    const rt::Canvas::Background oldBackground = f.gamen->backgroundState();
    f.Label5->setCaption(texts::kNameCaption + answer);
    f.gamen->rasterToBackground();
    printer.setOrientation(rt::Printer::Landscape);
    if (printer.printWindow(f.window, f.area) && printer.endDoc()) {
        if (!target.queue.isEmpty() && target.state.stopped)
            f.messageBox->warn(&f.window, kTitle, texts::kStopped.arg(target.described));
        return;
    }

    // No page came of it: the window goes back to how it was.
    const QString why = printer.lastError();
    f.Label5->setCaption(oldCaption);
    f.gamen->restoreBackground(oldBackground);
    const QString what = target.file.isEmpty() ? texts::kNotPrinted : texts::kNotSaved;
    f.messageBox->warn(&f.window, kTitle, why.isEmpty() ? what : what + QLatin1Char('\n') + why);
}

}  // namespace printing
