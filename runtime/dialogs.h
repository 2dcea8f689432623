#pragma once
// The modal text-input dialog, behind an interface so tests can answer it.
#include <QString>

class QWidget;

namespace rt {

class InputDialog {
public:
    virtual ~InputDialog() = default;
    // Shows the prompt (line breaks allowed) with the title; returns the text entered, or
    // the empty text when the user cancels.
    virtual QString ask(QWidget* parent, const QString& prompt, const QString& title) = 0;
};

class QtInputDialog final : public InputDialog {
public:
    QString ask(QWidget* parent, const QString& prompt, const QString& title) override;
};

}  // namespace rt
