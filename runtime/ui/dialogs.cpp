// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "runtime/ui/texts.h"

namespace rt {

namespace {

// Some Japanese faces draw the underscore below the descent they report, so a row of the
// font's height cuts it off. Rows are made tall enough for the ink of their own text, with a
// pixel of air above and below; the text stays centred in them.
class WholeTextDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics fm(option.font);
        const QRect ink = fm.tightBoundingRect(index.data(Qt::DisplayRole).toString());
        const int below = fm.ascent() + ink.bottom() + 1 - fm.height();
        const int above = -(fm.ascent() + ink.top());
        size.setHeight(size.height() + 2 * (std::max({below, above, 0}) + 1));
        return size;
    }
};

}  // namespace

QtInputDialog::~QtInputDialog()
{
    if (dialog_ && !dialog_->parent()) delete dialog_.data();
}

QString QtInputDialog::ask(QWidget* parent, const QString& prompt, const QString& title)
{
    // Carriage returns in the prompt stand for line breaks.
    QString text = prompt;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One dialog, kept between uses: each new one brings new palettes, and the style's
    // pictures of its buttons and frames, cached under the palettes' keys, would pile up in
    // Qt's pixmap cache with every print.
    if (!dialog_ || dialog_->parentWidget() != parent) {
        if (dialog_ && !dialog_->parent()) delete dialog_.data();
        dialog_ = new QInputDialog(parent);
        dialog_->setInputMode(QInputDialog::TextInput);
        dialog_->setOkButtonText(texts::kOk);
        dialog_->setCancelButtonText(texts::kCancel);
    }
    QInputDialog& dialog = *dialog_;
    dialog.setWindowTitle(title);
    dialog.setLabelText(text);
    dialog.setTextValue(QString());
    const bool ok = dialog.exec() == QDialog::Accepted;
    const QString answer = ok && dialog_ ? dialog.textValue() : QString();
    if (dialog_) dialog.setTextValue(QString());  // the name is not kept in memory after use
    return answer;
}

bool QtMessageBox::ask(QWidget* parent, const QString& title, const QString& text,
                       const QString& yes, const QString& no)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);  // file names and printer names are not markup
    QPushButton* first = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* second = box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(first);
    box.setEscapeButton(second);
    box.exec();
    return box.clickedButton() == first;
}

void QtMessageBox::warn(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.addButton(texts::kOk, QMessageBox::AcceptRole);
    box.exec();
}

int QtMessageBox::choose(QWidget* parent, const QString& title, const QString& text,
                         const QStringList& items)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(text, &dialog);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto* list = new QListWidget(&dialog);
    list->setItemDelegate(new WholeTextDelegate(list));
    list->addItems(items);  // plain text: queue names are not markup
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(texts::kOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(texts::kCancel, QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted) return -1;
    return list->currentRow();
}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    if (info.isDir()) return texts::kFolder;
    if (!info.isFile()) return texts::kSpecialFile;
    const QMimeType mime =
        QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return mime.isDefault() ? texts::kFile : mime.comment();
}

namespace {

// A file dialog that tells types from names alone and never opens a special file.
QString askFile(QWidget* parent, const QString& title, const QList<FileKind>& kinds,
                const QString& suggested, bool saving)
{
    // Declared first: the dialog uses it until its very end.
    NameOnlyIconProvider icons;
    QStringList filters;
    for (const FileKind& k : kinds) filters << k.filter;
    QFileDialog dialog(parent, title, QDir::homePath());
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(&icons);
    if (!kinds.isEmpty()) dialog.setDefaultSuffix(kinds.first().suffix);
    // A name typed without its suffix gets the one of the kind chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        for (const FileKind& k : kinds)
            if (k.filter == filter) dialog.setDefaultSuffix(k.suffix);
    });
    if (!suggested.isEmpty()) dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

}  // namespace

QString QtSaveDialog::askPdfFile(QWidget* parent, const QString& title, const QString& suggested)
{
    return askFile(parent, title, {{QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf")}},
                   suggested, true);
}

QString QtSaveDialog::askSaveFile(QWidget* parent, const QString& title,
                                  const QList<FileKind>& kinds, const QString& suggested)
{
    return askFile(parent, title, kinds, suggested, true);
}

QString QtSaveDialog::askOpenFile(QWidget* parent, const QString& title, const FileKind& kind)
{
    return askFile(parent, title, {kind}, QString(), false);
}

}  // namespace rt
