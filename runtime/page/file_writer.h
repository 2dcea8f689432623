// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checked file writer: a file takes its new contents whole or not at all.
#include <QByteArray>
#include <QString>
#include <functional>

namespace rt {

// Writes data to the file: into a new file beside it, every write, the flush to disk and the
// close checked, and only then renamed over it, so a failure leaves any earlier file of that
// name as it was; the new file keeps the earlier one's permissions. A target that is no plain
// file (a device) is written in place. On failure returns false and says why in `error`.
// Blocks until the data is on disk: call it off the window's thread. While it runs, the
// program ended by SIGTERM, SIGINT or SIGHUP (or by exit()) leaves no file beside the target.
bool writeFileChecked(const QString& path, const QByteArray& data, QString& error);

// For tests: called just before each flush to disk, to make a slow disk.
void setBeforeFileSync(std::function<void()> hook);

}  // namespace rt
