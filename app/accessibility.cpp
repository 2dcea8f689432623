// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QWindow>
#include <array>

#include "app/form1.h"
#include "app/texts.h"
#include "figure/measure_label.h"

namespace {

// 「メモ」「直線」「方眼」, the window's only checkable push buttons.
QPushButton* toolButtonOf(QObject* object)
{
    auto* b = qobject_cast<QPushButton*>(object);
    return b && b->isCheckable() ? b : nullptr;
}

QString onOff(bool on) { return on ? texts::kOn : texts::kOff; }

// Qt's own interface for a checkable push button calls it a check box and offers only "toggle",
// which would drop the "press" a screen reader uses on a button. This one keeps it a button
// whose checked state (the button's own, which Qt announces at each change) makes it a toggle
// button, and runs both actions as a click, so that the tool's handler decides.
class ToggleButtonAccessible final : public QAccessibleWidget {
public:
    explicit ToggleButtonAccessible(QPushButton* b) : QAccessibleWidget(b, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty()) return button()->text();
        return own;
    }
    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << pressAction() << toggleAction();
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() || name == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QPushButton* button() const { return static_cast<QPushButton*>(widget()); }
};

const Form1* formOf(const QWidget* w) { return w ? qobject_cast<const Form1*>(w->window()) : nullptr; }

// The six values in the order of texts::kMeasureValueNames.
std::array<QString, 6> valuesOf(const Form1& f)
{
    const figure::MeasureValues v = figure::measureValues(f.st);
    return {v.ab, v.bc, v.aPrimeBPrime, v.bPrimeCPrime, v.ratio, v.ratioPrime};
}

// One value of the measurement display, a child of the canvas while the display is shown: its
// name says what it is and what it is now, read from the figure at the moment it is asked.
class MeasureValueAccessible final : public QAccessibleInterface {
public:
    MeasureValueAccessible(rt::Canvas* c, int i) : canvas_(c), i_(i) {}

    bool isValid() const override
    {
        const Form1* f = formOf(canvas_);
        return f && f->st.measureShown;
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return canvas_ ? canvas_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return canvas_ ? QAccessible::queryAccessibleInterface(canvas_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        const Form1* f = formOf(canvas_);
        if (!f) return QString();
        const QString value = valuesOf(*f)[size_t(i_)];
        switch (t) {
        case QAccessible::Name: return texts::kMeasureValue.arg(texts::kMeasureValueNames[i_], value);
        case QAccessible::Value: return value;
        default: return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const Form1* f = formOf(canvas_);
        if (!f || f->Measure.size() == 0) return QRect();
        const QRectF cell = figure::measureArea(f->Measure, i_);
        const QRect local = cell.translated(rt::Canvas::kFrame, rt::Canvas::kFrame).toAlignedRect();
        return QRect(canvas_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

private:
    QPointer<rt::Canvas> canvas_;
    int i_;
};

// The canvas is a drawing surface, not a plain frame. While the measurement display is shown,
// its six values are the canvas's children; what assistive technology was told last comes
// first in its description.
class CanvasAccessible final : public QAccessibleWidget {
public:
    explicit CanvasAccessible(rt::Canvas* c) : QAccessibleWidget(c, QAccessible::Canvas), canvas_(c)
    {
    }
    ~CanvasAccessible() override
    {
        for (QAccessible::Id id : ids_)
            if (id) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + shownValues(); }
    QAccessibleInterface* child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index < own) return QAccessibleWidget::child(index);
        if (index - own >= shownValues()) return nullptr;
        return value(index - own);
    }
    int indexOfChild(const QAccessibleInterface* c) const override
    {
        for (size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] && QAccessible::accessibleInterface(ids_[i]) == c)
                return int(i) < shownValues() ? QAccessibleWidget::childCount() + int(i) : -1;
        return QAccessibleWidget::indexOfChild(c);
    }
    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        const Form1* f = formOf(canvas_);
        if (t == QAccessible::Description && f && !f->told.isEmpty())
            return texts::kToldThenDescription.arg(f->told, own);
        return own;
    }

private:
    int shownValues() const
    {
        const Form1* f = formOf(canvas_);
        return f && f->st.measureShown ? 6 : 0;
    }
    // Made once and kept by Qt's registry until the canvas's interface goes.
    QAccessibleInterface* value(int i) const
    {
        QAccessible::Id& id = ids_[size_t(i)];
        if (!id) id = QAccessible::registerAccessibleInterface(new MeasureValueAccessible(canvas_, i));
        return QAccessible::accessibleInterface(id);
    }
    rt::Canvas* canvas_;
    mutable std::array<QAccessible::Id, 6> ids_{};
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (QPushButton* b = toolButtonOf(object)) return new ToggleButtonAccessible(b);
    if (auto* c = qobject_cast<rt::Canvas*>(object)) return new CanvasAccessible(c);
    // A top-level widget would be a mere filler; it is the program's window.
    if (auto* f = qobject_cast<Form1*>(object))
        return new QAccessibleWidget(f, QAccessible::Window);
    return nullptr;
}

// Qt makes and keeps a widget's interface as soon as a caption or title is set; dropping it
// lets the next one asked for come from the factory.
void forgetInterface(QWidget* w)
{
    if (QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(w))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(plain));
}

}  // namespace

void nameControls(Form1& f)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    forgetInterface(&f);
    forgetInterface(f.gamen);

    struct Named {
        QWidget* w;
        const QString& name;
        QString description;
    };
    const Named buttons[] = {
        {f.Command1, texts::kInitialScreen, texts::kInitialScreenDescription},
        {f.Command2, texts::kEnd, texts::kEndDescription},
        {f.Command3, texts::kMemo, QString()},
        {f.Command4, texts::kGrid, QString()},
        {f.Command5, texts::kLine, QString()},
        {f.Command6, texts::kPrint, texts::kPrintDescription},
    };
    // The next interface asked for is a toggle button's. Its description says on or off, set
    // with the check, so that Qt tells of the change.
    for (QPushButton* b : {f.Command3, f.Command4, f.Command5}) {
        forgetInterface(b);
        const auto describe = [b] { b->setAccessibleDescription(onOff(b->isChecked())); };
        describe();
        QObject::connect(b, &QAbstractButton::toggled, b, describe);
    }
    for (const Named& n : buttons) {
        n.w->setAccessibleName(n.name);
        if (!n.description.isEmpty()) n.w->setAccessibleDescription(n.description);
    }

    for (size_t i = 0; i < 4; ++i) {
        f.Option1[i]->setAccessibleName(texts::kPenName.arg(texts::kThin, texts::kPens[i]));
        f.Option1[4 + i]->setAccessibleName(texts::kPenName.arg(texts::kThick, texts::kPens[i]));
        f.Option2[i]->setAccessibleName(texts::kLineColourName.arg(texts::kLineColours[i]));
    }
    for (size_t i = 0; i < 5; ++i) f.Check1[i]->setAccessibleName(texts::kSlotName.arg(i + 1));

    f.Label1->setAccessibleName(f.Label1->text());
    for (QLabel* l : f.Label4) l->setAccessibleName(l->text());
    f.gamen->setAccessibleName(texts::kCanvasName);
    f.gamen->setAccessibleDescription(texts::kCanvasDescription);
}

namespace {

void tell(Form1& f, const QString& news)
{
    f.told = news;
    QAccessibleEvent e(f.gamen, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&e);
}

QString spoken(const QString& ratio)
{
    // The display's dash for "no value" is no word a screen reader says.
    return ratio == QStringLiteral("\u2014") ? texts::kNoRatio : ratio;
}

}  // namespace

void tellMoved(Form1& f, figure::DragTarget moved)
{
    QString what;
    switch (moved) {
    case figure::DragTarget::P: what = texts::kChosenP; break;
    case figure::DragTarget::Q: what = texts::kChosenQ; break;
    case figure::DragTarget::EllTop: what = texts::kChosenEllTop; break;
    case figure::DragTarget::MTop: what = texts::kChosenMTop; break;
    case figure::DragTarget::Copy: what = texts::kChosenCopy; break;
    case figure::DragTarget::Nothing: return;
    }
    const figure::MeasureValues v = figure::measureValues(f.st);
    tell(f, texts::kMovedTold.arg(what, spoken(v.ratio), spoken(v.ratioPrime)));
}

void tellContinuation(Form1& f, bool ell)
{
    if (ell)
        tell(f, f.st.ellExtShown ? texts::kEllExtShownTold : texts::kEllExtHiddenTold);
    else
        tell(f, f.st.mExtShown ? texts::kMExtShownTold : texts::kMExtHiddenTold);
}

void tellMeasure(Form1& f)
{
    tell(f, f.st.measureShown ? texts::kMeasureShownTold : texts::kMeasureHiddenTold);
}
