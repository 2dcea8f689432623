// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything printing says to the user, in one place.
#include <QString>

namespace printing::texts {

inline const QString kTitle = QStringLiteral("印刷");  // of every dialog and message
inline const QString kPromptLine1 = QStringLiteral("名前を入力してください。");
inline const QString kPromptLine2 = QStringLiteral("名前を入力しないと印刷できません。");
inline const QString kNameCaption = QStringLiteral("名前：");  // before the typed name

// A queue shown by its description, with its name: %1（%2）.
inline const QString kQueueDescribed = QStringLiteral("%1（%2）");
inline const QString kNoReasonGiven = QStringLiteral("（理由は知らされていません）");

inline const QString kSavePdfTitle = QStringLiteral("PDF ファイルとして保存");
inline const QString kSavePdf = QStringLiteral("PDF として保存");
inline const QString kOfferPdf =
    QStringLiteral("\n代わりに、このページを PDF ファイルとして保存しますか？");
// The runtime's texts serve too: rt::texts::kCancel, kNoAnswer, kNoPrinter.

// %1: the system's words on why libcups could not be loaded.
inline const QString kNoPrintingSystem =
    QStringLiteral("印刷システム（CUPS）のライブラリを読み込めないため、印刷できません。\n%1");
inline const QString kChoosePrinter = QStringLiteral("印刷するプリンターを選んでください。");

// %1: the printer; %2: the printing system's words.
inline const QString kStateUnknown = QStringLiteral("プリンター「%1」の状態がわかりません。\n%2");
inline const QString kNotAccepting =
    QStringLiteral("プリンター「%1」は印刷を受け付けていません。\n理由：%2");
inline const QString kJobFailed =
    QStringLiteral("プリンター「%1」でページが印刷されませんでした。\n理由：%2");
inline const QString kStopped = QStringLiteral(
    "プリンター「%1」は停止しています。\nページはプリンターが再開されたときに印刷されます。");

inline const QString kNotPrinted = QStringLiteral("印刷できませんでした。");
inline const QString kNotSaved = QStringLiteral("PDF ファイルを保存できませんでした。");

}  // namespace printing::texts
