// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modal dialogs, behind interfaces so tests can answer them.
#include <QAbstractFileIconProvider>
#include <QInputDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace rt {

class InputDialog {
public:
    virtual ~InputDialog() = default;
    // Shows the prompt (line breaks allowed) with the title; returns the text entered, or
    // the empty text when the user cancels.
    virtual QString ask(QWidget* parent, const QString& prompt, const QString& title) = 0;
};

class QtInputDialog final : public InputDialog {
public:
    ~QtInputDialog() override;
    QString ask(QWidget* parent, const QString& prompt, const QString& title) override;

private:
    QPointer<QInputDialog> dialog_;  // owned by its parent, or by this when it has none
};

// Message boxes; their texts are shown as plain text.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    // A question with two answers; true when the user takes the first.
    virtual bool ask(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                     const QString& no) = 0;
    // A warning the user confirms.
    virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
    // One of several answers, picked from a list; returns its index, or -1 when the user
    // cancels.
    virtual int choose(QWidget* parent, const QString& title, const QString& text,
                       const QStringList& items) = 0;
};

class QtMessageBox final : public MessageBox {
public:
    bool ask(QWidget* parent, const QString& title, const QString& text, const QString& yes,
             const QString& no) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    int choose(QWidget* parent, const QString& title, const QString& text,
               const QStringList& items) override;
};

// What a file dialog offers: its kinds of file, each a filter ("PDF (*.pdf)") and the suffix a
// name without one gets.
struct FileKind {
    QString filter;
    QString suffix;
};

// The dialogs that ask where to save a file and which file to open.
class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    // Suggests the file name (in the user's home folder); returns the chosen file name, or the
    // empty text when the user cancels.
    virtual QString askPdfFile(QWidget* parent, const QString& title,
                               const QString& suggested = QString()) = 0;
    // The same for any of `kinds`, the first one chosen at the start. A dialog that does not
    // offer it answers as a cancel.
    virtual QString askSaveFile(QWidget* parent, const QString& title,
                                const QList<FileKind>& kinds, const QString& suggested = QString())
    {
        (void)parent, (void)title, (void)kinds, (void)suggested;
        return QString();
    }
    // An existing file of `kind` to open, or the empty text when the user cancels.
    virtual QString askOpenFile(QWidget* parent, const QString& title, const FileKind& kind)
    {
        (void)parent, (void)title, (void)kind;
        return QString();
    }
};

// Icons and types for a file dialog's list, told from the names alone. Qt's own provider opens
// files to guess their type, and reading a special file such as /proc/kmsg blocks for good.
class NameOnlyIconProvider final : public QAbstractFileIconProvider {
public:
    using QAbstractFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

class QtSaveDialog final : public SaveDialog {
public:
    QString askPdfFile(QWidget* parent, const QString& title,
                       const QString& suggested = QString()) override;
    QString askSaveFile(QWidget* parent, const QString& title, const QList<FileKind>& kinds,
                        const QString& suggested = QString()) override;
    QString askOpenFile(QWidget* parent, const QString& title, const FileKind& kind) override;
};

}  // namespace rt
