// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/form1.h"
#include "app/texts.h"

namespace {

const char kToggleProperty[] = "trelvaneToggle";

bool isOn(const QWidget* w) { return w->font().bold(); }

// A push button that stays a push button for the mouse but reports its tool's on/off state the
// way toggle buttons do, so a screen reader says "pressed" or "not pressed".
class ToggleButtonAccessible final : public QAccessibleWidget {
public:
    explicit ToggleButtonAccessible(QPushButton* b) : QAccessibleWidget(b, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = isOn(widget());
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return static_cast<QPushButton*>(widget())->text();
        return own;
    }
    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << pressAction() << toggleAction();
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() || name == toggleAction())
            static_cast<QPushButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

// The canvas is a drawing surface, not a plain frame.
class CanvasAccessible final : public QAccessibleWidget {
public:
    explicit CanvasAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Canvas) {}
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (auto* b = qobject_cast<QPushButton*>(object); b && b->property(kToggleProperty).toBool())
        return new ToggleButtonAccessible(b);
    if (auto* c = qobject_cast<rt::Canvas*>(object)) return new CanvasAccessible(c);
    // A top-level widget would be a mere filler; it is the program's window.
    if (auto* f = qobject_cast<Form1*>(object))
        return new QAccessibleWidget(f, QAccessible::Window);
    return nullptr;
}

QString onOff(bool on) { return on ? texts::kOn : texts::kOff; }

// Follows the caption's weight: a change of font is the moment a tool is switched on or off.
class ToggleWatcher final : public QObject {
public:
    explicit ToggleWatcher(QPushButton* b) : QObject(b), button_(b) { update(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == button_ && e->type() == QEvent::FontChange) {
            const bool before = on_;
            update();
            if (on_ != before) {
                QAccessible::State changed;
                changed.checked = true;
                QAccessibleStateChangeEvent ev(button_, changed);
                QAccessible::updateAccessibility(&ev);
            }
        }
        return false;
    }

private:
    void update()
    {
        on_ = isOn(button_);
        button_->setAccessibleDescription(onOff(on_));
    }
    QPushButton* button_;
    bool on_ = false;
};

// Qt makes and keeps a widget's interface as soon as a caption or title is set; dropping it
// lets the next one asked for come from the factory.
void forgetInterface(QWidget* w)
{
    if (QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(w))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(plain));
}

void makeToggle(QPushButton* b)
{
    b->setProperty(kToggleProperty, true);
    forgetInterface(b);
    b->installEventFilter(new ToggleWatcher(b));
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
    for (QPushButton* b : {f.Command3, f.Command4, f.Command5}) makeToggle(b);
    for (const Named& n : buttons) {
        n.w->setAccessibleName(n.name);
        if (!n.description.isEmpty()) n.w->setAccessibleDescription(n.description);
    }

    for (int i = 0; i < 4; ++i) {
        f.Option1[i]->setAccessibleName(texts::kPenName.arg(texts::kThin, texts::kPens[i]));
        f.Option1[4 + i]->setAccessibleName(texts::kPenName.arg(texts::kThick, texts::kPens[i]));
        f.Option2[i]->setAccessibleName(texts::kLineColourName.arg(texts::kLineColours[i]));
    }
    for (int i = 0; i < 5; ++i) f.Check1[i]->setAccessibleName(texts::kSlotName.arg(i + 1));

    f.Label1->setAccessibleName(f.Label1->text());
    for (QLabel* l : f.Label4) l->setAccessibleName(l->text());
    f.gamen->setAccessibleName(texts::kCanvasName);
    f.gamen->setAccessibleDescription(texts::kCanvasDescription);
}
