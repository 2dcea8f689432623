// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/lesson_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/form1.h"

LessonStore::LessonStore(Form1& window, QString path) : window_(window), path_(std::move(path))
{
    // Something other than a plain file in its place (a pipe, a device, a folder) is no state
    // file of ours: writing it could block for good, so the lesson is not kept this run.
    const QFileInfo info(path_);
    usable_ = !info.exists() || info.isFile();
    // A step often ends in a run of handlers (a release, then its click): one write for all.
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { write(); });
}

LessonStore::~LessonStore() = default;

QString LessonStore::defaultPath()
{
    QString state = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/trelvane/last.trelvane");
}

std::optional<Lesson> LessonStore::readLast(const QString& path)
{
    if (!QFileInfo::exists(path)) return std::nullopt;
    lesson::ReadResult r = lesson::readFile(path);
    if (r.lesson) return std::move(r.lesson);
    // Kept aside rather than removed: it may still tell someone what went wrong.
    const QFileInfo info(path);
    if (info.isFile()) {
        const QString aside = path + QStringLiteral(".bad");
        QFile::remove(aside);
        QFile::rename(path, aside);
    }
    return std::nullopt;
}

void LessonStore::changed()
{
    if (!usable_) return;
    dirty_ = true;
    if (!inFlight_) timer_.start();
}

void LessonStore::makeFolder()
{
    if (folderMade_) return;
    folderMade_ = true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
}

void LessonStore::write()
{
    if (inFlight_ || !dirty_) return;
    dirty_ = false;
    inFlight_ = true;
    makeFolder();
    lesson::save(&context_, path_, lesson::capture(window_), [this](const QString&) {
        // A failed write is no news for the user: the state file is a convenience, and the
        // next step tries again.
        inFlight_ = false;
        if (dirty_) timer_.start();
    });
}

void LessonStore::flush()
{
    if (!dirty_) return;
    timer_.stop();
    dirty_ = false;
    makeFolder();
    lesson::saveNow(path_, lesson::capture(window_));
}
