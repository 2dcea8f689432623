#include "runtime/dialogs.h"

#include <QInputDialog>
#include <QLineEdit>

namespace rt {

QString QtInputDialog::ask(QWidget* parent, const QString& prompt, const QString& title)
{
    // Carriage returns in the prompt stand for line breaks.
    QString text = prompt;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent, title, text, QLineEdit::Normal, QString(), &ok);
    return ok ? answer : QString();
}

}  // namespace rt
