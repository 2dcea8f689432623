// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/print.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "print/reasons.h"
#include "print/texts.h"
#include "print/watch.h"
#include "runtime/page/texts.h"
#include "runtime/ui/texts.h"

namespace printing {

namespace {

using Answer = rt::Printer::Answer;
using texts::kTitle;

QString prompt()
{
    return texts::kPromptLine1 + QLatin1Char('\r') + QLatin1Char('\r') + texts::kPromptLine2;
}

// One print, from the name to its outcome: printed (the job taken, or the file saved), or the
// user told once why not. Driven by the answers that come through the event loop and by its
// two bounds; nothing in it waits.
class Print final : public QObject {
public:
    Print(Session& session, const View& view, QString name);
    void start();

private:
    enum class Phase { Finding, Handing, Done };

    rt::Printer& printer() { return *view_.printer; }
    void tell(const QString& text) { view_.messageBox->warn(&view_.window, kTitle, text); }
    // The time still left for finding where the page goes.
    int findLeftMs() const { return std::max(0, bounds().findMs - spentMs_); }
    const Bounds& bounds() const { return session_.bounds; }
    // Why a question got no answer. A worker that gave up at the deadline it was given ran into
    // the print's own bound, which the window's timer may have told just as well: one text for
    // both, whichever comes first.
    QString noAnswerWhy(const QString& error) const
    {
        return findLeftMs() == 0 ? noAnswerInTime(bounds().findMs) : noAnswer(error);
    }
    QObject* question();
    bool answered();
    void findTimedOut();
    void gotQueues(const rt::Printer::QueueList& r);
    void gotState(const rt::Printer::StateReply& r);
    void offerPdf(const QString& why);
    void printPage();
    void handed(const rt::Printer::Handed& h);
    void submitTimedOut();
    void restoreWindow();
    void finish(const QString& told = QString());

    Session& session_;
    View view_;
    QString name_;
    Phase phase_ = Phase::Finding;
    // Finding where the page goes has one bound for all its questions together; the time
    // the user spends in a dialog meanwhile does not count.
    QTimer findTimer_, submitTimer_;
    QElapsedTimer asking_;
    int spentMs_ = 0;
    std::unique_ptr<QObject> question_;  // an answer comes only while its question stands
    QString queue_, described_, file_;   // where the page goes
    rt::Printer::QueueState state_;
    // The window as it was, put back when no page comes of the print.
    QString oldCaption_;
    rt::Raster::Background oldBackground_;
};

Print::Print(Session& session, const View& view, QString name)
    : QObject(&session), session_(session), view_(view), name_(std::move(name))
{
    findTimer_.setSingleShot(true);
    submitTimer_.setSingleShot(true);
    connect(&findTimer_, &QTimer::timeout, this, [this] { findTimedOut(); });
    connect(&submitTimer_, &QTimer::timeout, this, [this] { submitTimedOut(); });
}

QObject* Print::question()
{
    question_ = std::make_unique<QObject>();
    asking_.start();
    findTimer_.start(findLeftMs());
    return question_.get();
}

// Whether the answer is still wanted; it ends the wait for it.
bool Print::answered()
{
    if (phase_ != Phase::Finding || !question_) return false;
    findTimer_.stop();
    spentMs_ += int(asking_.elapsed());
    question_.release()->deleteLater();
    return true;
}

void Print::start()
{
    // Nothing is written on the window until it is known where the page goes and that it is
    // taken there.
    printer().askQueues(question(), findLeftMs(),
                        [this](const rt::Printer::QueueList& r) { gotQueues(r); });
}

void Print::findTimedOut()
{
    if (phase_ != Phase::Finding) return;
    question_.reset();  // its answer, when it comes, is dropped
    offerPdf(noAnswerInTime(bounds().findMs));
}

void Print::gotQueues(const rt::Printer::QueueList& r)
{
    if (!answered()) return;
    switch (r.answer) {
    case Answer::Ok: break;
    case Answer::Missing: return offerPdf(noSystem(r.error));
    case Answer::NoAnswer: return offerPdf(noAnswerWhy(r.error));
    case Answer::Failed: return offerPdf(noAnswer(r.error));
    }
    if (r.queues.isEmpty()) return offerPdf(rt::texts::kNoPrinter);

    for (const auto& q : r.queues)
        if (q.isDefault) queue_ = q.name;
    if (queue_.isEmpty())
        for (const auto& q : r.queues)
            if (q.name == session_.chosenQueue) queue_ = q.name;
    if (queue_.isEmpty()) {
        // The user's environment names a printer that is not there: said before the choice.
        const bool there = std::any_of(r.queues.begin(), r.queues.end(),
                                       [&](const auto& q) { return q.name == r.wanted; });
        if (!r.wanted.isEmpty() && !there)
            tell(texts::kWantedMissing.arg(QStringLiteral("PRINTER／LPDEST"), r.wanted));
        // No default printer: the user picks one, once.
        QStringList items;
        for (const auto& q : r.queues) items << described(q);
        items << texts::kSavePdf;
        const int i = view_.messageBox->choose(&view_.window, kTitle, texts::kChoosePrinter, items);
        if (i < 0 || i > r.queues.size()) return finish();
        if (i == r.queues.size()) return offerPdf(QString());
        queue_ = session_.chosenQueue = r.queues[i].name;
    }
    described_ = queue_;
    for (const auto& q : r.queues)
        if (q.name == queue_) described_ = described(q);
    printer().askState(question(), queue_, findLeftMs(),
                       [this](const rt::Printer::StateReply& s) { gotState(s); });
}

void Print::gotState(const rt::Printer::StateReply& r)
{
    if (!answered()) return;
    switch (r.answer) {
    case Answer::Ok: break;
    case Answer::NoAnswer: return offerPdf(noAnswerWhy(r.error));
    case Answer::Missing: return offerPdf(noSystem(r.error));
    case Answer::Failed: return finish(texts::kStateUnknown.arg(described_, orUnknown(r.error)));
    }
    state_ = r.state;
    if (!state_.accepting)
        return finish(texts::kNotAccepting.arg(described_, orUnknown(state_.reason)));
    printPage();
}

// The page can still be kept, as a PDF file: offered with the reason why it cannot be printed
// (none when the user chose it from the list).
void Print::offerPdf(const QString& why)
{
    phase_ = Phase::Handing;
    queue_.clear();
    if (!why.isEmpty() && !view_.messageBox->ask(&view_.window, kTitle, why + texts::kOfferPdf,
                                                 texts::kSavePdf, rt::texts::kCancel))
        return finish();
    file_ = view_.saveDialog->askPdfFile(&view_.window, texts::kSavePdfTitle, fileNameFor(name_));
    if (file_.isEmpty()) return finish();
    printPage();
}

void Print::printPage()
{
    phase_ = Phase::Handing;
    oldCaption_ = view_.Label5->caption();
    oldBackground_ = view_.gamen->raster().backgroundState();
    view_.Label5->setCaption(texts::kNameCaption + shownName(name_));
    view_.gamen->raster().toBackground();
    printer().setOrientation(rt::Printer::Landscape);
    if (file_.isEmpty())
        printer().setQueue(queue_);
    else
        printer().setOutputFile(file_);
    printer().setTitle(titleFor(name_));
    if (!printer().printWindow(view_.window, view_.area)) {
        const QString why = printer().lastError();
        restoreWindow();
        return finish(withReason(file_.isEmpty() ? texts::kNotPrinted : texts::kNotSaved, why));
    }
    // A save has no bound: the disk is slow or not, and 印刷 waits for its outcome.
    if (file_.isEmpty()) submitTimer_.start(bounds().submitMs);
    printer().endDoc(this, [this](const rt::Printer::Handed& h) { handed(h); });
}

void Print::handed(const rt::Printer::Handed& h)
{
    if (phase_ != Phase::Handing) return;
    submitTimer_.stop();
    if (h.answer == Answer::Ok) {
        if (!queue_.isEmpty() && h.jobId > 0)
            new Watch(session_, view_, queue_, described_, h.jobId, state_.stopped);
        if (!queue_.isEmpty() && state_.stopped)
            return finish(texts::kStopped.arg(described_, orUnknown(state_.reason)));
        return finish();
    }
    // The page went and the system did not confirm dropping it: it may be on paper, name and
    // all, so the name stays.
    if (h.mayPrint) return finish(texts::kMayPrint.arg(described_));
    restoreWindow();
    if (!file_.isEmpty()) return finish(withReason(texts::kNotSaved, h.error));
    switch (h.answer) {
    case Answer::NoAnswer: return finish(withReason(texts::kNotPrinted, noAnswer(h.error)));
    case Answer::Missing: return finish(withReason(texts::kNotPrinted, noSystem(h.error)));
    default:
        return finish(withReason(texts::kNotPrinted,
                                 texts::kPageRefused.arg(described_, orUnknown(h.error))));
    }
}

// The printing system did not take the page in time. The window gives up only if the page has
// not gone yet (one decision, which the sending takes as well): from now on nothing of it is
// sent and a job made of it is cancelled, so "not printed" stays true. Otherwise the page is on
// its way, and its answer decides what the user is told.
void Print::submitTimedOut()
{
    if (phase_ != Phase::Handing || !printer().abandonDoc()) return;
    restoreWindow();
    finish(withReason(texts::kNotPrinted, noAnswerInTime(bounds().submitMs)));
}

// No page came of it: the window goes back to how it was.
void Print::restoreWindow()
{
    view_.Label5->setCaption(oldCaption_);
    view_.gamen->raster().restoreBackground(oldBackground_);
}

void Print::finish(const QString& told)
{
    phase_ = Phase::Done;
    findTimer_.stop();
    submitTimer_.stop();
    question_.reset();
    if (session_.current == this) session_.current = nullptr;
    if (!told.isEmpty()) tell(told);
    deleteLater();
}

}  // namespace

void printWithName(const View& f)
{
    Session& session = f.session;
    if (session.current) return;  // one print at a time; a click meanwhile starts none

    const QString answer = f.inputDialog->ask(&f.window, prompt(), kTitle);
    if (answer.isEmpty()) return;
    auto* print = new Print(session, f, answer);
    session.current = print;
    print->start();
}

bool inFlight(const Session& s) { return s.current; }

int jobsFollowed(const Session& s) { return s.followed; }

}  // namespace printing
