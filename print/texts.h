// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything printing says to the user, in one place; the runtime's texts serve too:
// rt::texts::kCancel, kNoPrinter.
#include <QString>

namespace printing::texts {

inline const QString kTitle = QStringLiteral("印刷");  // of every dialog and message
inline const QString kPromptLine1 = QStringLiteral("名前を入力してください。");
inline const QString kPromptLine2 = QStringLiteral("名前を入力しないと印刷できません。");
inline const QString kNameCaption = QStringLiteral("名前：");  // before the typed name
// The job's name and the PDF's title: %1 the name.
inline const QString kDocumentTitle = QStringLiteral("%1 - Trelvane");
inline const QString kProgram = QStringLiteral("Trelvane");
// The file name the save dialog suggests when the name gives none.
inline const QString kDefaultFileName = QStringLiteral("印刷");

// A queue shown by its description, with its name: %1（%2）.
inline const QString kQueueDescribed = QStringLiteral("%1（%2）");
inline const QString kNoReasonGiven = QStringLiteral("（理由は知らされていません）");

inline const QString kSavePdfTitle = QStringLiteral("PDF ファイルとして保存");
inline const QString kSavePdf = QStringLiteral("PDF として保存");
inline const QString kOfferPdf =
    QStringLiteral("\n代わりに、このページを PDF ファイルとして保存しますか？");

// Where the page goes. %1: the system's words.
inline const QString kNoAnswer = QStringLiteral("印刷システムが応答しません。\n%1");
// Why, when the time for an answer ran out: %1 seconds.
inline const QString kNoAnswerInTime = QStringLiteral("%1 秒待っても答えがありませんでした。");
inline const QString kNoPrintingSystem =
    QStringLiteral("印刷システム（CUPS）のライブラリを読み込めないため、印刷できません。\n%1");
inline const QString kChoosePrinter = QStringLiteral("印刷するプリンターを選んでください。");
// %1: the variable; %2: the name it gives.
inline const QString kWantedMissing = QStringLiteral(
    "%1 に指定されたプリンター「%2」はありません。\n印刷するプリンターを選んでください。");

// %1: the printer; %2: the printing system's words.
inline const QString kStateUnknown = QStringLiteral("プリンター「%1」の状態がわかりません。\n%2");
inline const QString kNotAccepting =
    QStringLiteral("プリンター「%1」は印刷を受け付けていません。\n理由：%2");
inline const QString kStopped = QStringLiteral(
    "プリンター「%1」は停止しています。\n理由：%"
    "2\nページはプリンターが再開されたときに印刷されます。");
inline const QString kPageRefused =
    QStringLiteral("プリンター「%1」がページを受け取りませんでした。\n%2");

// The page's outcome; the reason follows on a line of its own.
inline const QString kNotPrinted = QStringLiteral("印刷できませんでした。");
inline const QString kNotSaved = QStringLiteral("PDF ファイルを保存できませんでした。");
// The page went, and the printing system confirmed neither taking it nor dropping it: %1 the
// printer.
inline const QString kMayPrint = QStringLiteral(
    "プリンター「%1」にページを送りましたが、印刷システムから答えがありませんでした。\n"
    "ページは印刷されるかもしれません。");
inline const QString kJobFailed =
    QStringLiteral("プリンター「%1」でページが印刷されませんでした。\n理由：%2");
inline const QString kJobCancelled =
    QStringLiteral("プリンター「%1」のページは取り消されました。\n理由：%2");
inline const QString kJobLost =
    QStringLiteral("プリンター「%1」でページが印刷されなかったかもしれません。\n理由：%2");
inline const QString kJobForgotten = QStringLiteral(
    "印刷システムがこのページの印刷を覚えていません（再起動されたか、プリンターが"
    "削除されました）。");
inline const QString kJobElsewhere =
    QStringLiteral("このページの印刷の番号が、いまは別のプリンターの印刷のものになっています。");
inline const QString kJobWaiting = QStringLiteral(
    "プリンター「%1」のページはまだ印刷されていません。\n理由：%"
    "2\nページは印刷されるのを待っています。");

}  // namespace printing::texts
