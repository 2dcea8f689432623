#pragma once
// The printer, behind an interface so tests can catch the page.
#include <QString>

class QWidget;

namespace rt {

class Printer {
public:
    enum Orientation : int { Portrait = 1, Landscape = 2 };

    virtual ~Printer() = default;
    // The system's default printer, or the empty text when there is none.
    virtual QString defaultPrinterName() const = 0;
    // The next document goes to this PDF file instead of the printer; after it, documents go
    // to the printer again.
    virtual void setOutputFile(const QString& pdfPath) = 0;
    // It holds for every document that follows.
    virtual void setOrientation(Orientation orientation) = 0;
    virtual Orientation orientation() const = 0;
    // Puts the image of the whole window on a page of its own, opening the document when none
    // is open. On failure no document is left open.
    virtual bool printWindow(QWidget& window) = 0;
    // Ends the document, which sends its pages. Without an open document there is nothing to
    // send, and that is no failure.
    virtual bool endDoc() = 0;
    // Why the last call failed, in words for the user.
    virtual QString lastError() const = 0;
};

}  // namespace rt
