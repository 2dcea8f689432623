// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lesson on the window, kept in the user's state folder after each step, so that the
// next start can bring it back however this one ends.
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

#include "app/lesson.h"

class Form1;

class LessonStore {
public:
    LessonStore(Form1& window, QString path);
    ~LessonStore();
    LessonStore(const LessonStore&) = delete;
    LessonStore& operator=(const LessonStore&) = delete;

    // $XDG_STATE_HOME/trelvane/last.trelvane, the state folder being ~/.local/state when
    // XDG_STATE_HOME is unset, empty or not an absolute path.
    static QString defaultPath();
    // The lesson kept last, or nothing. A file that is no sound lesson is put aside beside it
    // (".bad") and never told: it is no file the user chose.
    static std::optional<Lesson> readLast(const QString& path);

    // The lesson may have changed: it is written soon, off the window's thread. One write at
    // most is under way; the window's newest state is what the next one writes.
    void changed();
    // Writes what a step left and no write has taken yet, now: for the program's end.
    void flush();
    const QString& path() const { return path_; }
    // A write is under way or waiting.
    bool busy() const { return inFlight_ || timer_.isActive(); }

private:
    Form1& window_;
    QString path_;
    QObject context_;  // the writes' answers come to it, and no more once it is gone
    QTimer timer_;
    bool usable_ = true;
    bool inFlight_ = false;
    bool dirty_ = false;
    bool folderMade_ = false;
    void write();
    void makeFolder();
};
