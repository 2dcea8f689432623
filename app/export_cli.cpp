// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/export_cli.h"

#include <cstdio>
#include <utility>

#include "app/export.h"
#include "app/form1.h"
#include "runtime/page/texts.h"

namespace exporting {

namespace {

void say(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace

bool openLesson(Form1& window, const QString& path, bool japanese, QString& why)
{
    // Lesson files have no reader yet: refused, so that no export pretends to show one.
    (void)window;
    why = japanese
              ? QStringLiteral("trelvane: 授業ファイル「%1」はまだ読めません（このバージョンは授業ファイルを開けません）")
                    .arg(path)
              : QStringLiteral("trelvane: cannot read the lesson '%1': this version cannot open "
                               "lesson files yet")
                    .arg(path);
    return false;
}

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
