// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Control helpers that keep the semantics the window's handlers rely on.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <vector>

namespace rt {

// Shows a button's caption bold (a tool that is on) or plain.
void setBold(QAbstractButton* b, bool bold);
bool isBold(const QAbstractButton* b);

// An on/off value that a push button shows: its caption bold while on, plain while off, and
// its checked state told to assistive technology at each change. The value is kept here and
// nowhere else; the caption and the accessible state follow it. It reads and is assigned as the
// 0 or 1 that the handlers compare; any value but 0 counts as on.
class Toggle {
public:
    Toggle() = default;
    // A copy keeps the value only: it is shown on no button.
    Toggle(const Toggle& other) : on_(other.on_) {}
    Toggle& operator=(const Toggle& other) { return *this = int(other); }
    ~Toggle() = default;

    Toggle& operator=(int on);
    operator int() const { return on_; }
    // Two toggles are alike by their values, whichever buttons show them.
    bool operator==(const Toggle& other) const { return on_ == other.on_; }

    // The button that shows the value from now on; it gets the current value's caption, drawn
    // as heavy at every screen scale as at 1.
    void showOn(QPushButton* b);
    QPushButton* button() const { return button_; }

private:
    int on_ = 0;
    QPushButton* button_ = nullptr;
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
