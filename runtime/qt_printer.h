#pragma once
// The system's printers through Qt Print Support: the default printer (CUPS on Linux) or a PDF
// file, with no print dialog.
#include <QPainter>
#include <memory>

#include "runtime/printer.h"

class QPrinter;

namespace rt {

class QtPrinter : public Printer {
public:
    QtPrinter();
    ~QtPrinter() override;

    QString defaultPrinterName() const override;
    void setOutputFile(const QString& pdfPath) override { outputFile_ = pdfPath; }
    void setOrientation(Orientation orientation) override { orientation_ = orientation; }
    Orientation orientation() const override { return orientation_; }
    bool printWindow(QWidget& window) override;
    bool endDoc() override;
    QString lastError() const override { return error_; }

    // Whether a document is open; it is between printWindow and endDoc.
    bool documentOpen() const { return painter_.isActive(); }

private:
    bool open(const QWidget& window);
    void abandon();

    std::unique_ptr<QPrinter> device_;
    QPainter painter_;
    QString target_;      // printer name or file, for the messages
    bool toFile_ = false;
    QString outputFile_;  // for the next document only
    Orientation orientation_ = Portrait;
    QString error_;
};

}  // namespace rt
