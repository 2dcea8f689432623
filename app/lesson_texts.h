// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user is told about lesson files. One message names the file and says why.
#include <QString>

namespace lesson_texts {

// %1 the file's name, %2 the reason.
inline const QString kCannotOpen = QStringLiteral("授業ファイル「%1」を開けません。\n理由：%2");
inline const QString kCannotSave = QStringLiteral("授業ファイル「%1」を保存できません。\n理由：%2");

inline const QString kMissing = QStringLiteral("ファイルが見つかりません。");
inline const QString kNotAllowed = QStringLiteral("このファイルを読む権限がありません。");
inline const QString kUnreadable = QStringLiteral("ファイルを読み取れません（%1）。");
inline const QString kFolder = QStringLiteral("ファイルではなくフォルダーです。");
inline const QString kNotPlainFile = QStringLiteral("普通のファイルではありません（パイプや装置など）。");
// %1 the bound in MB.
inline const QString kTooLarge = QStringLiteral("ファイルが大きすぎます（%1 MB まで開けます）。");
inline const QString kNotALesson = QStringLiteral("このプログラムの授業ファイルではありません。");
inline const QString kTruncated = QStringLiteral("ファイルが途中で切れています。");
inline const QString kDamaged = QStringLiteral("ファイルが壊れています。");
// %1 the file's version, %2 the newest this program reads.
inline const QString kNewerVersion = QStringLiteral(
    "新しい版のプログラムで保存されたファイルです（形式 %1。このプログラムが読めるのは形式 %2 までです）。");
inline const QString kBadValue = QStringLiteral("ファイルの中に、ありえない値があります（%1）。");
// %1 the most strokes the record holds.
inline const QString kTooManyStrokes = QStringLiteral("書き込みの線が多すぎます（%1 本まで）。");
inline const QString kPictureTooLarge = QStringLiteral("ファイルの中の画像が大きすぎます。");
inline const QString kBadPicture = QStringLiteral("ファイルの中の画像が壊れています。");

// The dialogs and the warnings of lesson files.
inline const QString kTitle = QStringLiteral("授業ファイル");
inline const QString kSaveTitle = QStringLiteral("授業ファイルとして保存");
inline const QString kOpenTitle = QStringLiteral("授業ファイルを開く");
inline const QString kExportTitle = QStringLiteral("図を書き出す");
inline const QString kFilter = QStringLiteral("授業ファイル (*.trelvane)");
// %1 the day, as 2026-12-31.
inline const QString kSuggestedName = QStringLiteral("授業 %1.trelvane");
inline const QString kSuggestedExport = QStringLiteral("授業の図.svg");

}  // namespace lesson_texts
