#pragma once
// The printer, behind an interface so tests can catch the page.
#include <QString>

class QWidget;

namespace rt {

class Printer {
public:
    virtual ~Printer() = default;
    // 1 portrait, 2 landscape.
    virtual void setOrientation(int orientation) = 0;
    virtual int orientation() const = 0;
    // Puts the image of the whole window on the current page.
    virtual bool printWindow(QWidget& window) = 0;
    // Ends the document, which sends the page.
    virtual bool endDoc() = 0;
    // Why the last call failed, for the user.
    virtual QString lastError() const { return QString(); }
};

}  // namespace rt
