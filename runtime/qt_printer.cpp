#include "runtime/qt_printer.h"

#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace rt {

namespace {

// Rendered straight onto a printer, widgets come out as one picture of pixels; recorded first,
// they stay lines and text. The window and each control are recorded on their own: recorded at an
// offset, the clip rectangle a control sets while painting lands in the wrong place.
struct Piece {
    QPoint pos;
    QPicture picture;
};

std::vector<Piece> record(QWidget& window)
{
    std::vector<Piece> pieces;
    auto add = [&](QWidget& w, QPoint pos, QWidget::RenderFlags flags) {
        Piece& piece = pieces.emplace_back();
        piece.pos = pos;
        QPainter p(&piece.picture);
        w.render(&p, QPoint(), QRegion(), flags);
    };
    add(window, QPoint(), QWidget::DrawWindowBackground);
    for (QObject* child : window.children()) {  // bottom to top
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && !w->isHidden()) add(*w, w->pos(), QWidget::DrawChildren);
    }
    return pieces;
}

}  // namespace

QtPrinter::QtPrinter() = default;

QtPrinter::~QtPrinter()
{
    // A document still open when the program ends is dropped, not sent half-made.
    if (painter_.isActive()) abandon();
}

QString QtPrinter::defaultPrinterName() const
{
    // QPrinter calls itself valid even when the system has no printer at all; the list of
    // printers knows better.
    return QPrinterInfo::defaultPrinter().printerName();
}

bool QtPrinter::open(const QWidget& window)
{
    toFile_ = !outputFile_.isEmpty();
    if (toFile_) {
        device_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        device_->setOutputFormat(QPrinter::PdfFormat);
        device_->setOutputFileName(outputFile_);
        target_ = outputFile_;
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            error_ = QStringLiteral("使用できるプリンターがありません。");
            return false;
        }
        device_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        target_ = info.printerName();
    }
    outputFile_.clear();
    device_->setDocName(window.windowTitle());
    device_->setPageOrientation(orientation_ == Landscape ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait);
    if (!device_->isValid() || !painter_.begin(device_.get())) {
        error_ = toFile_ ? QStringLiteral("ファイル「%1」に書き込めません。").arg(target_)
                         : QStringLiteral("プリンター「%1」で印刷を始められません。").arg(target_);
        device_.reset();
        return false;
    }
    return true;
}

void QtPrinter::abandon()
{
    device_->abort();
    painter_.end();
    device_.reset();
}

bool QtPrinter::printWindow(QWidget& window)
{
    error_.clear();
    if (!painter_.isActive()) {
        if (!open(window)) return false;
    } else if (!device_->newPage()) {
        error_ = QStringLiteral("プリンター「%1」で次のページを始められません。").arg(target_);
        abandon();
        return false;
    }

    // The window as large as the printable area allows, proportions kept, centred. The painter
    // works in the printer's own pixels, so the window's paint routines draw text and lines at
    // the printer's resolution.
    const QSizeF page(device_->width(), device_->height());
    const QSizeF size = window.size();
    if (size.isEmpty() || page.isEmpty()) {
        error_ = QStringLiteral("ページに印刷できる場所がありません。");
        abandon();
        return false;
    }
    const double scale = std::min(page.width() / size.width(), page.height() / size.height());
    const std::vector<Piece> pieces = record(window);
    painter_.save();
    painter_.translate((page.width() - size.width() * scale) / 2,
                       (page.height() - size.height() * scale) / 2);
    painter_.scale(scale, scale);
    painter_.setClipRect(QRectF(QPointF(), size));  // nothing outside the window's frame
    for (const Piece& piece : pieces) {
        painter_.save();
        painter_.translate(piece.pos);
        // Playing a recording scales it by the ratio of the two resolutions; undone here.
        painter_.scale(double(piece.picture.logicalDpiX()) / device_->logicalDpiX(),
                       double(piece.picture.logicalDpiY()) / device_->logicalDpiY());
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
    const bool ok = painter_.end() && device_->printerState() != QPrinter::Error;
    if (!ok)
        error_ = toFile_ ? QStringLiteral("ファイル「%1」を書き終えられません。").arg(target_)
                         : QStringLiteral("プリンター「%1」にページを送れません。").arg(target_);
    device_.reset();
    return ok;
}

}  // namespace rt
