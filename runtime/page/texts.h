// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the printer and the file writer say to the user, in one place.
#include <QString>

namespace rt::texts {

// --- printer ------------------------------------------------------------------------------
inline const QString kNoPrinter = QStringLiteral("使用できるプリンターがありません。");
inline const QString kNoPage = QStringLiteral("ページを作れません。");
inline const QString kNoNextPage = QStringLiteral("次のページを始められません。");
inline const QString kNoRoomOnPage = QStringLiteral("ページに印刷できる場所がありません。");
// %1: the file; %2: the reason.
inline const QString kCannotWrite = QStringLiteral("ファイル「%1」に書き込めません：%2");

// Why a file could not be written.
inline const QString kDiskFull = QStringLiteral("ディスクに空きがありません。");
inline const QString kQuotaExceeded = QStringLiteral("ディスクの使用量の上限を超えました。");
inline const QString kNoPermission = QStringLiteral("書き込む権限がありません。");
inline const QString kReadOnly = QStringLiteral("読み取り専用の場所です。");
inline const QString kNoFolder = QStringLiteral("フォルダーがありません。");
inline const QString kNotAFolder = QStringLiteral("フォルダーではないものが途中にあります。");
inline const QString kFolderOfThatName = QStringLiteral("同じ名前のフォルダーがあります。");
inline const QString kNameTooLong = QStringLiteral("ファイル名が長すぎます。");
inline const QString kIoError = QStringLiteral("読み書きの途中でエラーが起きました。");
inline const QString kFileTooLarge = QStringLiteral("ファイルが大きすぎます。");

}  // namespace rt::texts
