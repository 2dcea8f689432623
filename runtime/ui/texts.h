// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the runtime's dialogs say to the user, in one place.
#include <QString>

namespace rt::texts {

inline const QString kOk = QStringLiteral("OK");
inline const QString kCancel = QStringLiteral("キャンセル");
// What a name in the save dialog already stands for.
inline const QString kFolder = QStringLiteral("フォルダー");
inline const QString kSpecialFile = QStringLiteral("特殊なファイル");
inline const QString kFile = QStringLiteral("ファイル");

}  // namespace rt::texts
