/*
 * Modal Qt dialogs that ask for a line of text, put a two-way question, show a warning or pick a
 * PDF path to save to. Each call builds its dialog on the stack, blocks in exec() until the user
 * closes it and keeps nothing between calls. A dismissed question comes back as false or an empty
 * string.
 */
#include "runtime/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace rt {

QString QtInputDialog::ask(QWidget* parent, const QString& prompt, const QString& title)
{
    // Carriage returns in the prompt stand for line breaks.
    QString text = prompt;
    // Pairs go first: "a\r\nb" gets one break, where replacing the lone '\r' first would leave
    // two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(text);
    dialog.setTextValue(QString());
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    // An accepted but empty field gives the same empty text as a cancel.
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.textValue();
}

bool QtMessageBox::ask(QWidget* parent, const QString& title, const QString& text,
                       const QString& yes, const QString& no)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);  // file names and printer names are not markup
    QPushButton* first = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* second = box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(first);
    // Escape or closing the window counts as the second button, so ask() returns false.
    box.setEscapeButton(second);
    box.exec();
    return box.clickedButton() == first;
}

void QtMessageBox::warn(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

QString QtSaveDialog::askPdfFile(QWidget* parent, const QString& title)
{
    QFileDialog dialog(parent, title, QDir::homePath(), QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added only to a name without a suffix: "page" becomes "page.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

}  // namespace rt
