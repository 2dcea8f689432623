// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/page/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "runtime/page/texts.h"

namespace rt {

namespace {

std::function<void()> beforeSync;

// The files beside their targets that are being written now. A signal handler reads this
// table, so it holds plain bytes, each slot published by its flag once its name is complete.
struct Slot {
    std::atomic<bool> used{false};
    char path[4096];
};
std::array<Slot, 16> unfinished;
std::mutex slotsMutex;  // between writers only; the handler takes no lock
constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
struct sigaction previous[3];

void dropUnfinished()
{
    for (Slot& s : unfinished)
        if (s.used.load(std::memory_order_acquire)) ::unlink(s.path);
}

// Removes the files being written, then ends the program as the signal would have (or hands
// it on to whoever handled it before).
void onSignal(int sig)
{
    dropUnfinished();
    for (size_t i = 0; i < kSignals.size(); ++i) {
        if (kSignals[i] != sig) continue;
        if (previous[i].sa_handler != SIG_DFL && previous[i].sa_handler != SIG_IGN &&
            !(previous[i].sa_flags & SA_SIGINFO)) {
            previous[i].sa_handler(sig);
            return;
        }
        ::sigaction(sig, &previous[i], nullptr);
        ::raise(sig);
    }
}

void installOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], nullptr, &previous[i]);
            if (previous[i].sa_handler == SIG_IGN) continue;  // ignored stays ignored
            struct sigaction a {};
            a.sa_handler = onSignal;
            sigemptyset(&a.sa_mask);
            ::sigaction(kSignals[i], &a, nullptr);
        }
        std::atexit(dropUnfinished);
    });
}

// Takes a slot for the name; null when all are taken (the file is then only not removed on
// a signal).
Slot* track(const QByteArray& name)
{
    installOnce();
    if (name.size() >= qsizetype(sizeof(Slot::path))) return nullptr;
    std::lock_guard lock(slotsMutex);
    for (Slot& s : unfinished)
        if (!s.used.load(std::memory_order_relaxed)) {
            std::memcpy(s.path, name.constData(), size_t(name.size()) + 1);
            s.used.store(true, std::memory_order_release);
            return &s;
        }
    return nullptr;
}

void untrack(Slot* s)
{
    if (!s) return;
    std::lock_guard lock(slotsMutex);
    s->used.store(false, std::memory_order_release);
}

// The system's reason for a failed file operation, in the user's words.
QString reasonOf(int err)
{
    switch (err) {
    case ENOSPC: return texts::kDiskFull;
    case EDQUOT: return texts::kQuotaExceeded;
    case EACCES:
    case EPERM: return texts::kNoPermission;
    case EROFS: return texts::kReadOnly;
    case ENOENT: return texts::kNoFolder;
    case ENOTDIR: return texts::kNotAFolder;
    case EISDIR: return texts::kFolderOfThatName;
    case ENAMETOOLONG: return texts::kNameTooLong;
    case EIO: return texts::kIoError;
    case EFBIG: return texts::kFileTooLarge;
    default: return QString::fromLocal8Bit(std::strerror(err));
    }
}

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

int syncFile(int fd)
{
    if (beforeSync) beforeSync();
    return ::fsync(fd);
}

// fsync on a device that cannot flush is no failure of the write.
bool syncDone(int fd) { return syncFile(fd) == 0 || errno == EINVAL || errno == ENOTSUP; }

// The process's umask, read without setting it: umask() would change it for a moment for every
// thread.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 022;
}

}  // namespace

void setBeforeFileSync(std::function<void()> hook) { beforeSync = std::move(hook); }

bool writeFileChecked(const QString& path, const QByteArray& data, QString& error)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat st {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    auto fail = [&](int err) {
        error = texts::kCannotWrite.arg(path, reasonOf(err));
        return false;
    };
    if (exists && S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe: there is nothing to put beside it and rename.
        const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return fail(errno);
        const bool ok = writeAll(fd, data) && syncDone(fd);
        const int err = errno;
        if (::close(fd) != 0 && ok) return fail(errno);
        return ok ? true : fail(err);
    }

    // Beside the real file, so the rename stays on one file system; a link keeps pointing at
    // it. The name beside it is short whatever the target's, so any name the file system takes
    // can be saved.
    const QString real =
        exists ? QFileInfo(path).canonicalFilePath() : QFileInfo(path).absoluteFilePath();
    const QString dir = QFileInfo(real).absolutePath();
    if (QFile::encodeName(QFileInfo(real).fileName()).size() > NAME_MAX) return fail(ENAMETOOLONG);
    QByteArray temp = QFile::encodeName(dir + QStringLiteral("/.trelvane-XXXXXX"));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);
    Slot* slot = track(temp);
    // The new file gets the old one's permissions, or the usual ones for a new file.
    if (exists) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        ::fchmod(fd, 0666 & ~currentUmask());
    }
    bool ok = writeAll(fd, data) && syncFile(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.constData(), QFile::encodeName(real).constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) ::unlink(temp.constData());
    untrack(slot);
    if (!ok) return fail(err);
    // The rename itself lasts only once the folder is on disk too.
    const int dfd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace rt
