// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving the toolbar and the canvas the way a user does, for the tool tests.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyleOptionButton>
#include <QTest>

#include "app/form1.h"
#include "runtime/ui/controls.h"
#include "testutil.h"
#include "window_test.h"

// A tool's on/off against a table's int column: QTEST takes the column's type from the value
// it is given, and a toggle reads as an int.
namespace QTest {
inline bool qTest(const rt::Toggle& actual, const char* elementName, const char* actualStr,
                  const char* expected, const char* file, int line)
{
    return qTest(int(actual), elementName, actualStr, expected, file, line);
}
}  // namespace QTest

namespace toolstest {

// The point a user aims at: an option's or a check box's indicator and caption, a button's
// middle. Fails the test if another control lies on top of it there.
inline QPoint aimAt(QAbstractButton* b)
{
    QRect r = b->rect();
    const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
    if (radio || qobject_cast<QCheckBox*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        r = b->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect, &opt, b);
    }
    return r.center();
}

inline bool click(QAbstractButton* b)
{
    const QPoint p = aimAt(b);
    QWidget* w = b->window();
    if (w->childAt(b->mapTo(w, p)) != b) return false;
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, p);
    return true;
}

// Where the n-th line drawn by a script (1, 2, ...) starts and ends, five different ones in turn:
// clear of the pictures and labels, which would take the press, and of the figure's press regions.
inline QLineF lineOfDrag(int n)
{
    const int k = (n - 1) % 5 + 1;
    return QLineF(720, 60 + 30 * k, 120, 100 + 30 * k);
}

// Runs a script of user actions, separated by blanks:
//   M  メモ          L  直線          G  方眼          I  初期画面
//   P0 … P7  a pen option    C0 … C3  a colour option    T1 … T5  a slot box
//   D  a left-button drag on the canvas (the n-th D of the script follows lineOfDrag(n))
//   K  a left click on the canvas with no move    R  a right click on the canvas
// Returns an empty string, or what went wrong.
class Driver {
public:
    explicit Driver(Form1& f) : f_(f) {}
    int drags() const { return drags_; }

    QString run(const QString& script)
    {
        const QStringList tokens = script.split(' ', Qt::SkipEmptyParts);
        for (const QString& t : tokens) {
            const QString e = step(t);
            if (!e.isEmpty()) return QStringLiteral("%1: %2").arg(t, e);
        }
        return {};
    }

private:
    QString step(const QString& t)
    {
        const QChar c = t.at(0);
        const int n = t.size() > 1 ? t.mid(1).toInt() : -1;
        QAbstractButton* target = nullptr;
        switch (c.toLatin1()) {
        case 'M': target = f_.Command3; break;
        case 'L': target = f_.Command5; break;
        case 'G': target = f_.Command4; break;
        case 'I': target = f_.Command1; break;
        case 'P': target = f_.Option1.at(size_t(n)); break;
        case 'C': target = f_.Option2.at(size_t(n)); break;
        case 'T': target = f_.Check1.at(size_t(n - 1)); break;
        case 'D': {
            const QLineF l = lineOfDrag(++drags_);
            testutil::drag(f_, l.x1(), l.y1(), l.x2(), l.y2(), 6);
            return {};
        }
        case 'K':
            testutil::move(f_, 740, 580, Qt::NoButton);
            testutil::press(f_, 740, 580);
            testutil::release(f_, 740, 580);
            return {};
        case 'R':
            testutil::press(f_, 740, 580, Qt::RightButton);
            testutil::release(f_, 740, 580, Qt::RightButton);
            return {};
        default: return QStringLiteral("unknown action");
        }
        if (!click(target)) return QStringLiteral("covered by another control");
        return {};
    }

    Form1& f_;
    int drags_ = 0;
};

// "Option1(3)", "Option2(0)", or "none": which of the twelve options is selected.
inline QString selectedOption(const Form1& f)
{
    for (size_t i = 0; i < 8; ++i)
        if (f.Option1[i]->isChecked()) return QStringLiteral("Option1(%1)").arg(i);
    for (size_t i = 0; i < 4; ++i)
        if (f.Option2[i]->isChecked()) return QStringLiteral("Option2(%1)").arg(i);
    return QStringLiteral("none");
}

// "10110": the slot boxes' values, box 1 first.
inline QString boxes(const Form1& f)
{
    QString s;
    for (QCheckBox* c : f.Check1) s += rt::checkValue(c) ? '1' : '0';
    return s;
}

}  // namespace toolstest
