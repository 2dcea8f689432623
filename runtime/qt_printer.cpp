// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/qt_printer.h"

#include <cups/ipp.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainterPath>
#include <QPicture>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "runtime/cups.h"
#include "runtime/paint_target.h"
#include "runtime/texts.h"

namespace rt {

namespace {

// Rendered straight onto a printer, widgets come out as one picture of pixels; recorded first,
// they stay lines and text. The window and each control are recorded on their own: recorded at an
// offset, the clip rectangle a control sets while painting lands in the wrong place.
struct Piece {
    QPoint pos;
    QPicture picture;
};

// Whether the font's bold is made up by the font engine: its face has no bold of its own.
bool madeUpBold(const QFont& font)
{
    if (font.weight() < QFont::DemiBold) return false;
    const QString family = QFontInfo(font).family();
    const QStringList styles = QFontDatabase::styles(family);
    return std::none_of(styles.begin(), styles.end(), [&](const QString& style) {
        return QFontDatabase::weight(family, style) >= QFont::DemiBold;
    });
}

// A label in a made-up bold: on screen the font engine thickens each letter's outline; a PDF
// gets the plain letters stroked with a thinner pen, about a fifth lighter. The page gets the
// thickened outlines themselves, so the letters are as heavy as on the screen.
void drawHeavyLabel(QPainter& p, const QLabel& label)
{
    if (label.autoFillBackground())
        p.fillRect(label.rect(), label.palette().brush(label.backgroundRole()));
    const QRect cr = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(),
                                                   -label.margin());
    const QFontMetricsF fm(label.font());
    const QRectF text = fm.boundingRect(QRectF(cr), int(label.alignment()), label.text());
    QPainterPath path;
    path.addText(QPointF(text.left(), text.top() + fm.ascent()), label.font(), label.text());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(path, label.palette().brush(label.foregroundRole()));
}

std::vector<Piece> record(QWidget& window, qreal scale)
{
    std::vector<Piece> pieces;
    auto add = [&](QWidget& w, QPoint pos, QWidget::RenderFlags flags) {
        Piece& piece = pieces.emplace_back();
        piece.pos = pos;
        QPainter p(&piece.picture);
        p.setRenderHint(QPainter::LosslessImageRendering, true);
        auto* label = qobject_cast<QLabel*>(&w);
        if (const auto* page = dynamic_cast<const PagePainter*>(&w))
            page->paintForPage(p, {PaintTarget::Page, scale});
        else if (label && label->textFormat() == Qt::PlainText && label->pixmap().isNull() &&
                 label->children().isEmpty() && madeUpBold(label->font()))
            drawHeavyLabel(p, *label);
        else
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

// The system's reason for a failed file operation, in the user's words.
QString reasonOf(int err)
{
    switch (err) {
    case ENOSPC: return texts::kDiskFull;
    case EDQUOT: return texts::kQuotaExceeded;
    case EACCES:
    case EPERM: return texts::kNoPermission;
    case EROFS: return texts::kReadOnly;
    case ENOENT: return texts::kNoFolder;
    case ENOTDIR: return texts::kNotAFolder;
    case EISDIR: return texts::kFolderOfThatName;
    case ENAMETOOLONG: return texts::kNameTooLong;
    case EIO: return texts::kIoError;
    case EFBIG: return texts::kFileTooLarge;
    default: return QString::fromLocal8Bit(std::strerror(err));
    }
}

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// fsync on a device that cannot flush is no failure of the write.
bool syncDone(int fd) { return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP; }

// Ok when the worker's answer came; otherwise why not, with error said.
template <class Reply>
Printer::Answer arrived(const std::optional<Reply>& got, QString& error)
{
    if (got && got->noLibrary) {
        error = got->error;
        return Printer::Answer::Missing;
    }
    if (!got || !got->answered) {
        error = got ? got->error : QString();
        return Printer::Answer::NoAnswer;
    }
    return Printer::Answer::Ok;
}

}  // namespace

QtPrinter::QtPrinter()
{
    followTimer_.setInterval(1000);
    QObject::connect(&followTimer_, &QTimer::timeout, &context_, [this] { poll(); });
}

QtPrinter::~QtPrinter()
{
    // A document still open when the program ends is dropped, not sent half-made.
    if (painter_.isActive()) abandon();
}

Printer::Answer QtPrinter::queues(QList<Queue>& out)
{
    error_.clear();
    const auto got = cups::runBounded<cups::Queues>([] { return cups::listQueues(); });
    if (const Answer a = arrived(got, error_); a != Answer::Ok) return a;
    out = got->queues;
    return Answer::Ok;
}

Printer::Answer QtPrinter::queueState(const QString& queue, QueueState& out)
{
    error_.clear();
    const auto got = cups::runBounded<cups::QueueInfo>([queue] { return cups::queueInfo(queue); });
    if (const Answer a = arrived(got, error_); a != Answer::Ok) return a;
    if (!got->error.isEmpty()) {
        error_ = got->error;
        return Answer::Failed;
    }
    out = got->state;
    media_.insert(queue, out.media);
    return Answer::Ok;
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
    docTitle_ = window.windowTitle();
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

bool QtPrinter::endDoc()
{
    error_.clear();
    if (!painter_.isActive()) return true;
    painter_.end();
    writer_.reset();  // finishes the PDF into the buffer
    const QByteArray pdf = buffer_->data();
    buffer_.reset();
    if (pdf.isEmpty()) {
        error_ = texts::kNoPage;
        return false;
    }
    if (!docFile_.isEmpty()) return writeFileChecked(docFile_, pdf, error_);

    int id = 0;
    switch (send(docQueue_, docTitle_, pdf, id)) {
    case Answer::Ok:
        if (id > 0) follow(docQueue_, id);
        return true;
    case Answer::NoAnswer: error_ = texts::kNoAnswer; return false;
    case Answer::Failed:
    case Answer::Missing: return false;
    }
    return false;
}

Printer::Answer QtPrinter::send(const QString& queue, const QString& title, const QByteArray& pdf,
                                int& jobId)
{
    // A late answer still counts: a job the scheduler took after the wait gave up is followed
    // like any other.
    struct Reply {
        bool done = false;
        cups::Submission got;
    };
    auto reply = std::make_shared<Reply>();
    cups::startAsync<cups::Submission>(
        &context_, [queue, title, pdf] { return cups::submit(queue, title, pdf); },
        [this, reply, queue](cups::Submission s) {
            const bool late = reply->done;
            reply->got = std::move(s);
            reply->done = true;
            if (late && reply->got.jobId > 0) follow(queue, reply->got.jobId);
        });
    const bool inTime = cups::waitRepainting([&] { return reply->done; }, cups::kAnswerMs);
    if (!inTime) {
        reply->done = true;  // from now on the answer is late
        return Answer::NoAnswer;
    }
    if (const Answer a = arrived(std::optional(reply->got), error_); a != Answer::Ok) return a;
    if (reply->got.jobId <= 0) {
        error_ = texts::kPageRefused.arg(queue, reply->got.error);
        return Answer::Failed;
    }
    jobId = reply->got.jobId;
    return Answer::Ok;
}

void QtPrinter::follow(const QString& queue, int jobId)
{
    jobs_.push_back({queue, jobId, false});
    if (!followTimer_.isActive()) followTimer_.start();
}

void QtPrinter::poll()
{
    for (Followed& j : jobs_) {
        if (j.asking) continue;
        j.asking = true;
        const int id = j.id;
        cups::startAsync<cups::Job>(
            &context_, [id] { return cups::job(id); },
            [this, id](cups::Job got) {
                auto it = std::find_if(jobs_.begin(), jobs_.end(),
                                       [id](const Followed& f) { return f.id == id; });
                if (it == jobs_.end()) return;
                it->asking = false;
                if (!got.answered) return;  // asked again on the next tick
                bool ended = true, failed = false;
                switch (got.state) {
                case IPP_JSTATE_COMPLETED: break;
                case IPP_JSTATE_CANCELED:
                    // A job the user took back is no fault to tell them of.
                    failed = !got.reasons.contains(QLatin1String("canceled-by-user"));
                    break;
                case IPP_JSTATE_ABORTED:
                case IPP_JSTATE_STOPPED: failed = true; break;
                default: ended = !got.error.isEmpty(); break;  // a job the system forgot has ended
                }
                if (!ended) return;
                const QString queue = it->queue;
                QString reason = got.message;
                if (reason.isEmpty()) reason = got.error;
                if (reason.isEmpty()) reason = got.reasons;
                jobs_.erase(it);
                if (jobs_.empty()) followTimer_.stop();
                if (failed && onJobFailed) onJobFailed(queue, reason);
            });
    }
}

bool QtPrinter::writeFileChecked(const QString& path, const QByteArray& data, QString& error)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat st {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    auto fail = [&](int err) {
        error = texts::kCannotWrite.arg(path, reasonOf(err));
        return false;
    };
    if (exists && S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe: there is nothing to put beside it and rename.
        const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return fail(errno);
        const bool ok = writeAll(fd, data) && syncDone(fd);
        const int err = errno;
        if (::close(fd) != 0 && ok) return fail(errno);
        return ok ? true : fail(err);
    }

    // Beside the real file, so the rename stays on one file system; a link keeps pointing at it.
    const QString real =
        exists ? QFileInfo(path).canonicalFilePath() : QFileInfo(path).absoluteFilePath();
    const QString dir = QFileInfo(real).absolutePath();
    QByteArray temp = QFile::encodeName(dir + QStringLiteral("/.") + QFileInfo(real).fileName() +
                                        QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(errno);
    // The new file gets the old one's permissions, or the usual ones for a new file.
    if (exists) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.constData(), QFile::encodeName(real).constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.constData());
        return fail(err);
    }
    // The rename itself lasts only once the folder is on disk too.
    const int dfd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace rt
