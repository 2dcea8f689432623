// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/page/qt_printer.h"

#include <QCoreApplication>
#include <QPicture>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>

#include "runtime/page/cups.h"
#include "runtime/page/file_writer.h"
#include "runtime/page/page_controls.h"
#include "runtime/page/paint_target.h"
#include "runtime/page/texts.h"

namespace rt {

namespace {

// Rendered straight onto a printer, widgets come out as one picture of pixels; recorded first,
// they stay lines and text. The window and each control are recorded on their own: recorded at an
// offset, the clip rectangle a control sets while painting lands in the wrong place.
struct Piece {
    QPoint pos;
    QPicture picture;
};

std::vector<Piece> record(QWidget& window, qreal scale)
{
    std::vector<Piece> pieces;
    auto add = [&](QWidget& w, QPoint pos, QWidget::RenderFlags flags) {
        Piece& piece = pieces.emplace_back();
        piece.pos = pos;
        QPainter p(&piece.picture);
        p.setRenderHint(QPainter::LosslessImageRendering, true);
        // The canvas paints itself for the page, the controls are drawn as vectors of their
        // own; anything else as it paints itself.
        if (const auto* page = dynamic_cast<const PagePainter*>(&w))
            page->paintForPage(p, {PaintTarget::Page, scale});
        else if (!drawControlForPage(p, w))
            w.render(&p, QPoint(), QRegion(), flags);
    };
    add(window, QPoint(), QWidget::DrawWindowBackground);
    for (QObject* child : window.children()) {  // bottom to top
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && !w->isHidden()) add(*w, w->pos(), QWidget::DrawChildren);
    }
    return pieces;
}

// A paper by its standard self-describing name ("iso_a4_210x297mm", "na_letter_8.5x11in").
QPageSize paperOf(const QString& media)
{
    const auto m = QRegularExpression(QStringLiteral("_([0-9.]+)x([0-9.]+)(mm|in)$")).match(media);
    if (m.hasMatch()) {
        const QSizeF size(m.captured(1).toDouble(), m.captured(2).toDouble());
        if (size.width() > 0 && size.height() > 0)
            return QPageSize(size, m.captured(3) == QLatin1String("mm") ? QPageSize::Millimeter
                                                                        : QPageSize::Inch);
    }
    return QPageSize(QPageSize::A4);
}

}  // namespace

QtPrinter::QtPrinter()
{
    // Quitting ends every question still out at its next tick, so no worker holds the
    // program's end up.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &context_, [] { cups::quit(); });
    settle_.setInterval(kSettleEveryMs);
    QObject::connect(&settle_, &QTimer::timeout, &context_, [this] { settleLostJobs(); });
}

QtPrinter::~QtPrinter()
{
    // A document still open when the program ends is dropped, not sent half-made.
    if (painter_.isActive()) abandon();
    // A job still being handed over is no longer waited for: it is cancelled.
    abandonDoc();
}

namespace {

using Answer = Printer::Answer;

// How a worker's reply went, in the printer's terms.
template <class Out>
void fill(const cups::Reply& got, Out& out)
{
    if (got.noLibrary)
        out.answer = Answer::Missing;
    else if (!got.answered)
        out.answer = Answer::NoAnswer;
    else if (!got.error.isEmpty())
        out.answer = Answer::Failed;
    else
        out.answer = Answer::Ok;
    out.error = got.error;
}

cups::Clock::time_point after(int ms) { return cups::Clock::now() + std::chrono::milliseconds(ms); }

}  // namespace

void QtPrinter::askQueues(QObject* context, int withinMs, Done<QueueList> done)
{
    const auto deadline = after(withinMs);
    cups::startAsync<cups::Queues>(
        &context_, [deadline] { return cups::listQueues(deadline); },
        [asker = QPointer<QObject>(context), done = std::move(done)](cups::Queues got) {
            if (!asker) return;
            QueueList out;
            fill(got, out);
            out.queues = got.queues;
            out.wanted = got.wanted;
            done(out);
        });
}

void QtPrinter::askState(QObject* context, const QString& queue, int withinMs,
                         Done<StateReply> done)
{
    const auto deadline = after(withinMs);
    cups::startAsync<cups::QueueInfo>(
        &context_, [queue, deadline] { return cups::queueInfo(queue, deadline); },
        [this, queue, asker = QPointer<QObject>(context),
         done = std::move(done)](cups::QueueInfo got) {
            if (got.answered && got.error.isEmpty()) media_.insert(queue, got.state.media);
            if (!asker) return;
            StateReply out;
            fill(got, out);
            out.state = got.state;
            done(out);
        });
}

void QtPrinter::askJob(QObject* context, const QString& queue, int jobId, int withinMs,
                       Done<JobReply> done)
{
    const auto deadline = after(withinMs);
    cups::startAsync<cups::Job>(
        &context_, [queue, jobId, deadline] { return cups::job(queue, jobId, deadline); },
        [asker = QPointer<QObject>(context), done = std::move(done)](cups::Job got) {
            if (!asker) return;
            JobReply out;
            fill(got, out);
            out.job = got.state;
            done(out);
        });
}

bool QtPrinter::open(const QWidget& window)
{
    docFile_ = outputFile_;
    docQueue_ = docFile_.isEmpty() ? queue_ : QString();
    outputFile_.clear();
    queue_.clear();
    if (docFile_.isEmpty() && docQueue_.isEmpty()) {
        error_ = texts::kNoPrinter;
        return false;
    }
    docTitle_ = title_.isEmpty() ? window.windowTitle() : title_;
    title_.clear();
    buffer_ = std::make_unique<QBuffer>();
    buffer_->open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(buffer_.get());
    writer_->setTitle(docTitle_);
    writer_->setCreator(QStringLiteral("Trelvane"));
    writer_->setResolution(1200);
    writer_->setPageLayout(
        QPageLayout(paperOf(media_.value(docQueue_)),
                    orientation_ == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(8, 8, 8, 8), QPageLayout::Millimeter));
    if (!painter_.begin(writer_.get())) {
        error_ = texts::kNoPage;
        writer_.reset();
        buffer_.reset();
        return false;
    }
    return true;
}

void QtPrinter::abandon()
{
    painter_.end();
    writer_.reset();
    buffer_.reset();
}

bool QtPrinter::printWindow(QWidget& window, const QRect& area)
{
    error_.clear();
    if (!painter_.isActive()) {
        if (!open(window)) return false;
    } else if (!writer_->newPage()) {
        error_ = texts::kNoNextPage;
        abandon();
        return false;
    }

    // The area as large as the printable part of the page allows, proportions kept, centred.
    // The painter works in the page's own pixels, so the window's paint routines draw text and
    // lines at the printer's resolution.
    const QSizeF page(writer_->width(), writer_->height());
    const QSizeF size = area.size();
    if (size.isEmpty() || page.isEmpty()) {
        error_ = texts::kNoRoomOnPage;
        abandon();
        return false;
    }
    const double scale = std::min(page.width() / size.width(), page.height() / size.height());
    const std::vector<Piece> pieces = record(window, scale);
    painter_.save();
    // Pictures of pixels that the controls' style draws go into the PDF losslessly, not as
    // JPEG.
    painter_.setRenderHint(QPainter::LosslessImageRendering, true);
    painter_.translate((page.width() - size.width() * scale) / 2,
                       (page.height() - size.height() * scale) / 2);
    painter_.scale(scale, scale);
    painter_.translate(-area.topLeft());
    painter_.setClipRect(area);  // nothing outside the window's own area
    for (const Piece& piece : pieces) {
        painter_.save();
        painter_.translate(piece.pos);
        // Playing a recording scales it by the ratio of the two resolutions; undone here.
        painter_.scale(double(piece.picture.logicalDpiX()) / writer_->logicalDpiX(),
                       double(piece.picture.logicalDpiY()) / writer_->logicalDpiY());
        painter_.drawPicture(0, 0, piece.picture);
        painter_.restore();
    }
    painter_.restore();
    return true;
}

void QtPrinter::endDoc(QObject* context, Done<Handed> done)
{
    handover_.reset();
    if (!painter_.isActive()) {
        done(Handed());
        return;
    }
    painter_.end();
    writer_.reset();  // finishes the PDF into the buffer
    const QByteArray pdf = buffer_->data();
    buffer_.reset();
    if (pdf.isEmpty()) {
        Handed out;
        out.answer = Answer::Failed;
        out.error = texts::kNoPage;
        done(out);
        return;
    }
    if (!docFile_.isEmpty())
        save(context, docFile_, pdf, std::move(done));
    else
        send(context, docQueue_, docTitle_, pdf, std::move(done));
}

bool QtPrinter::abandonDoc()
{
    if (!handover_) return true;
    int expected = cups::Handover::Running;
    return handover_->state.compare_exchange_strong(expected, cups::Handover::Abandoned) ||
           expected == cups::Handover::Abandoned;
}

void QtPrinter::send(QObject* context, const QString& queue, const QString& title,
                     const QByteArray& pdf, Done<Handed> done)
{
    auto handover = std::make_shared<cups::Handover>();
    handover->deadline = after(kSubmitWorkerMs);
    handover_ = handover;
    cups::startAsync<cups::Submission>(
        &context_,
        [queue, title, pdf, handover] { return cups::submit(queue, title, pdf, *handover); },
        [this, asker = QPointer<QObject>(context), done = std::move(done)](cups::Submission got) {
            if (cups::lostJobs() > 0 && !settle_.isActive()) settle_.start();
            if (!asker) return;
            Handed out;
            fill(got, out);
            out.jobId = got.jobId;
            out.mayPrint = got.mayPrint;
            if (out.answer == Answer::Ok && got.jobId <= 0) out.answer = Answer::Failed;
            done(out);
        });
}

void QtPrinter::settleLostJobs()
{
    if (settling_) return;
    settling_ = true;
    const auto deadline = after(3000);
    cups::startAsync<int>(
        &context_, [deadline] { return cups::settleLost(deadline); },
        [this](int left) {
            settling_ = false;
            if (left == 0) settle_.stop();
        });
}

void QtPrinter::save(QObject* context, const QString& file, const QByteArray& pdf,
                     Done<Handed> done)
{
    struct Saved {
        bool ok = false;
        QString error;
    };
    cups::startAsync<Saved>(
        &context_,
        [file, pdf] {
            Saved s;
            s.ok = writeFileChecked(file, pdf, s.error);
            return s;
        },
        [asker = QPointer<QObject>(context), done = std::move(done)](Saved s) {
            if (!asker) return;
            Handed out;
            out.answer = s.ok ? Answer::Ok : Answer::Failed;
            out.error = s.error;
            done(out);
        });
}

}  // namespace rt
