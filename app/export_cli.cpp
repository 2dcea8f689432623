// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/export_cli.h"

#include <cstdio>
#include <utility>

#include "app/export.h"
#include "app/form1.h"
#include "app/lesson.h"
#include "app/lesson_texts.h"
#include "runtime/page/texts.h"

namespace exporting {

namespace {

// Runs an export for the command line: runExport first puts an optional lesson on the window, then
// has the window's canvas drawn into the output file. Either step can fail with a message in
// Japanese, which the terminal gets in that language or as an English line, found by comparing the
// message with the same texts it is built from. runExport prints that line through say and returns
// 1; after a lesson that failed to open it does not go on to the output file.
void say(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace

bool openLesson(Form1& window, const QString& path, bool japanese, QString& why)
{
    const lesson::ReadResult r = lesson::readFile(path);
    if (r.lesson) {
        applyLesson(window, *r.lesson);
        return true;
    }
    namespace T = lesson_texts;
    // Filling the template with an empty reason leaves the words before it, so cutting them off
    // yields the bare reason that the comparisons below need; a message that starts otherwise is
    // kept whole.
    const QString prefix = T::kCannotOpen.arg(lesson::nameOf(path), QString());
    const QString rest = r.message.startsWith(prefix) ? r.message.mid(prefix.size()) : r.message;
    if (japanese) {
        // The window's own message, on one line and naming the file as it was given.
        why = QStringLiteral("trelvane: ") + T::kCannotOpen.arg(path, rest).simplified();
        return false;
    }
    // The reader tells the user in Japanese; the terminal's English line names the same reason.
    const std::pair<QString, const char*> reasons[] = {
        {T::kMissing, "no such file"},
        {T::kNotAllowed, "permission denied"},
        {T::kFolder, "a folder, not a file"},
        {T::kNotPlainFile, "not a plain file (a pipe or a device)"},
        {T::kTooLarge.arg(lesson::kMaxFileBytes / (1024 * 1024)), "the file is too large"},
        {T::kNotALesson, "not a lesson file of this program"},
        {T::kTruncated, "the file is cut short"},
        {T::kDamaged, "the file is damaged"},
        {T::kPictureTooLarge, "a picture in the file is too large"},
        {T::kBadPicture, "a picture in the file is damaged"},
    };
    // Stays empty until a text matches, which is how the branch below knows that no fixed reason
    // fitted.
    QString reason;
    for (const auto& [ja, en] : reasons)
        if (rest == ja) reason = QString::fromLatin1(en);
    if (reason.isEmpty()) {
        // These texts carry values, so equality cannot find them. Only the words before the first
        // placeholder are compared: for a template 'abc %1 d' that is 'abc '.
        if (rest.startsWith(T::kNewerVersion.section(QLatin1Char('%'), 0, 0)))
            reason = QStringLiteral("saved by a newer version of the program");
        else if (rest.startsWith(T::kBadValue.section(QLatin1Char('%'), 0, 0)))
            reason = QStringLiteral("a value in the file is impossible");
        else if (rest.startsWith(T::kTooManyStrokes.section(QLatin1Char('%'), 0, 0)))
            reason = QStringLiteral("more strokes than the program holds");
        else
            reason = rest.simplified();  // the system's own words
    }
    // The two-argument arg fills both places in one pass, so a '%2' inside the path stays as
    // typed.
    why = QStringLiteral("trelvane: cannot open the lesson '%1': %2").arg(path, reason);
    return false;
}

// The English reason is found only when `path` is the same string the writer was given, since each
// candidate message is rebuilt around it and compared whole.
QString writeFailureLine(const QString& path, const QString& error, bool japanese)
{
    if (japanese) return QStringLiteral("trelvane: ") + error;
    // The writer tells the user in Japanese; the terminal's English line names the same reason.
    using namespace rt::texts;
    const std::pair<const QString*, const char*> reasons[] = {
        {&kDiskFull, "no space left on the disk"},
        {&kQuotaExceeded, "disk quota exceeded"},
        {&kNoPermission, "permission denied"},
        {&kReadOnly, "read-only file system"},
        {&kNoFolder, "no such folder"},
        {&kNotAFolder, "a part of the path is not a folder"},
        {&kFolderOfThatName, "a folder of that name exists"},
        {&kNameTooLong, "file name too long"},
        {&kIoError, "input/output error"},
        {&kFileTooLarge, "file too large"},
    };
    QString reason;
    for (const auto& [ja, en] : reasons)
        if (error == kCannotWrite.arg(path, *ja)) reason = QString::fromLatin1(en);
    if (reason.isEmpty()) {
        // The system's own words (already in the locale's language), or the whole message.
        const QString prefix = kCannotWrite.arg(path, QString());
        reason = error.startsWith(prefix) ? error.mid(prefix.size()) : error;
    }
    return QStringLiteral("trelvane: cannot write '%1': %2").arg(path, reason);
}

int runExport(Form1& window, const QString& out, const std::optional<QString>& lesson,
              bool japanese)
{
    // With no lesson the window is drawn as its constructor left it, on the initial screen.
    if (lesson) {
        QString why;
        if (!openLesson(window, *lesson, japanese, why)) {
            say(why);
            return 1;
        }
    }
    QString error;
    if (!exportFile(*window.gamen, out, error)) {
        say(writeFailureLine(out, error, japanese));
        return 1;
    }
    return 0;
}

}  // namespace exporting
