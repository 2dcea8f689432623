// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Control helpers that keep the semantics the window's handlers rely on.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <functional>
#include <vector>

namespace rt {

// Shows a button's caption bold (a tool that is on) or plain.
void setBold(QAbstractButton* b, bool bold);
bool isBold(const QAbstractButton* b);

// A tool's on/off button: a checkable push button whose checked state is the tool's on/off.
// The check changes only by the tool's handler (setOn): a click leaves it as it is and runs the
// handler through clicked(), which decides by the state it finds; a check set from anywhere
// else (Qt's own "toggle" for assistive technology, say) is taken back and asked for as a click,
// so the button never shows a state the tool did not take. The caption is bold while checked,
// drawn as heavy at every screen scale as at 1; the face is drawn as an unchecked button's.
class ToolButton final : public QPushButton {
public:
    ToolButton(const QString& caption, QWidget* parent);
    void setOn(bool on);

protected:
    void nextCheckState() override {}
    void initStyleOption(QStyleOptionButton* option) const override;

private:
    bool setting_ = false;
};

// A tool's on/off as the handlers read and assign it: 0 or 1, any value but 0 counting as on.
// Shown on a button, it is that button's checked state and nothing besides; a copy (a snapshot
// of the window) keeps the value only and is shown on no button.
class Toggle {
public:
    Toggle() = default;
    Toggle(const Toggle& other) : on_(int(other)) {}
    Toggle& operator=(const Toggle& other) { return *this = int(other); }
    ~Toggle() = default;

    Toggle& operator=(int on);
    operator int() const { return button_ ? int(button_->isChecked()) : on_; }
    // Two toggles are alike by their values, whichever buttons show them.
    bool operator==(const Toggle& other) const { return int(*this) == int(other); }

    // The button that is the value from now on; it takes the current value.
    void showOn(ToolButton* b);
    QPushButton* button() const { return button_; }

private:
    int on_ = 0;
    ToolButton* button_ = nullptr;
};

// All option buttons of the window in one exclusive group. A user's click and a selection
// from code both run the option's click handler at once.
class OptionGroup {
public:
    explicit OptionGroup(QObject* parent);
    // Adds an option; its handler is called with the option's number in the group.
    int add(QRadioButton* b, std::function<void()> handler);
    // Selects the option and runs its handler before returning, also when it was selected.
    void select(QRadioButton* b);
    QRadioButton* selected() const;

private:
    QButtonGroup* group_;
    std::vector<std::function<void()>> handlers_;
};

// A check box whose handler runs after every change of its value: by the user's click, which
// has already toggled it, and by code that sets the other value.
void bindCheckBox(QCheckBox* box, std::function<void()> handler);
int checkValue(const QCheckBox* box);           // 0 unticked, 1 ticked
void setCheckValue(QCheckBox* box, int value);  // runs the handler when the value changes

}  // namespace rt
