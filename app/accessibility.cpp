// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/form1.h"
#include "app/texts.h"

namespace {

// The tool's on/off that a button of the window shows, or null for any other button.
const rt::Toggle* toggleOf(const QObject* object)
{
    auto* b = qobject_cast<const QPushButton*>(object);
    auto* f = b ? qobject_cast<const Form1*>(b->window()) : nullptr;
    if (!f) return nullptr;
    for (const rt::Toggle* t : {&f->st.memoOn, &f->st.lineModeOn, &f->st.gridOn})
        if (t->button() == b) return t;
    return nullptr;
}

bool isOn(const QWidget* w)
{
    const rt::Toggle* t = toggleOf(w);
    return t && *t != 0;
}

QString onOff(bool on) { return on ? texts::kOn : texts::kOff; }

// A push button that stays a push button for the mouse but reports its tool's on/off state the
// way toggle buttons do, so a screen reader says "pressed" or "not pressed". The state and the
// description come from the tool's toggle, which announces each change itself.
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
        if (t == QAccessible::Description) return onOff(isOn(widget()));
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
    if (toggleOf(object)) return new ToggleButtonAccessible(static_cast<QPushButton*>(object));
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
    // Their toggles are shown on them by now: the next interface asked for is a toggle button's.
    for (QPushButton* b : {f.Command3, f.Command4, f.Command5}) forgetInterface(b);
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
