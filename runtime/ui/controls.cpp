// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/controls.h"

#include <QAccessible>

#include "runtime/page/bold_outline.h"

namespace rt {

void setBold(QAbstractButton* b, bool bold)
{
    QFont f = b->font();
    if (f.bold() == bold) return;
    f.setBold(bold);
    b->setFont(f);
}

bool isBold(const QAbstractButton* b) { return b->font().bold(); }

Toggle& Toggle::operator=(int on)
{
    const bool changed = (on_ != 0) != (on != 0);
    on_ = on;
    if (!button_) return *this;
    setBold(button_, on_ != 0);
    if (changed) {
        // The button's interface derives its checked state and its description from the value.
        QAccessible::State states;
        states.checked = true;
        QAccessibleStateChangeEvent state(button_, states);
        QAccessible::updateAccessibility(&state);
        QAccessibleEvent description(button_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
    }
    return *this;
}

void Toggle::showOn(QPushButton* b)
{
    button_ = b;
    // The bold caption keeps its weight on a screen of any scale.
    b->setStyle(boldOutlineStyle());
    setBold(b, on_ != 0);
}

OptionGroup::OptionGroup(QObject* parent) : group_(new QButtonGroup(parent))
{
    group_->setExclusive(true);
}

int OptionGroup::add(QRadioButton* b, std::function<void()> handler)
{
    const int id = int(handlers_.size());
    handlers_.push_back(std::move(handler));
    group_->addButton(b, id);
    QObject::connect(b, &QAbstractButton::clicked, group_, [this, id] { handlers_[size_t(id)](); });
    return id;
}

void OptionGroup::select(QRadioButton* b)
{
    b->setChecked(true);
    const int id = group_->id(b);
    if (id >= 0) handlers_[size_t(id)]();
}

QRadioButton* OptionGroup::selected() const
{
    return static_cast<QRadioButton*>(group_->checkedButton());
}

void bindCheckBox(QCheckBox* box, std::function<void()> handler)
{
    QObject::connect(box, &QAbstractButton::toggled, box, [h = std::move(handler)](bool) { h(); });
}

int checkValue(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

void setCheckValue(QCheckBox* box, int value) { box->setChecked(value != 0); }

}  // namespace rt
