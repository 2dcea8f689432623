// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/controls.h"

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

ToolButton::ToolButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setCheckable(true);
    // The bold caption keeps its weight on a screen of any scale.
    setStyle(boldOutlineStyle());
    // Connected first, so that a check from elsewhere is taken back before anyone else hears of it.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        setBold(this, on);
        if (setting_) return;
        setOn(!on);
        click();
    });
}

void ToolButton::setOn(bool on)
{
    const bool outer = setting_;
    setting_ = true;
    setChecked(on);  // Qt tells assistive technology of the new checked state
    setting_ = outer;
}

void ToolButton::initStyleOption(QStyleOptionButton* option) const
{
    QPushButton::initStyleOption(option);
    // A tool that is on shows it by its bold caption alone; the face stays raised.
    option->state &= ~QStyle::State_On;
}

Toggle& Toggle::operator=(int on)
{
    on_ = on;
    if (button_) button_->setOn(on != 0);
    return *this;
}

void Toggle::showOn(ToolButton* b)
{
    button_ = b;
    b->setOn(on_ != 0);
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
