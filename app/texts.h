// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's own texts: captions, accessible names, and the lines the program prints when
// it cannot start. In one place, so that they can be read and changed together.
#include <QString>

namespace texts {

// --- the window -------------------------------------------------------------------------
inline const QString kWindowTitle = QStringLiteral("Trelvane (by Ostrevik)");
inline const QString kHeading = QStringLiteral("Sovanti");  // Label1

// Captions of the buttons.
inline const QString kInitialScreen = QStringLiteral("初期画面");  // Command1
inline const QString kEnd = QStringLiteral("終了");                // Command2
inline const QString kMemo = QStringLiteral("メモ");               // Command3
inline const QString kGrid = QStringLiteral("方眼");               // Command4
inline const QString kLine = QStringLiteral("直線");               // Command5
inline const QString kPrint = QStringLiteral("印刷");              // Command6

// The pens of one row (Option1(0..3) thin, Option1(4..7) thick) and the line colours
// (Option2).
inline const QString kPens[4] = {QStringLiteral("赤"), QStringLiteral("緑"), QStringLiteral("青"),
                                 QStringLiteral("消しゴム")};
inline const QString kLineColours[4] = {QStringLiteral("赤"), QStringLiteral("緑"),
                                        QStringLiteral("青"), QStringLiteral("黒")};
// The names of the pen rows (Label4).
inline const QString kThick = QStringLiteral("太字");
inline const QString kThin = QStringLiteral("細字");

// The crossings' labels (Label2), in the order of figure::PointLabel.
inline const QString kPointLabels[6] = {QStringLiteral("Ａ"),  QStringLiteral("Ｂ"),
                                        QStringLiteral("Ｃ"),  QStringLiteral("Ａ'"),
                                        QStringLiteral("Ｂ'"), QStringLiteral("Ｃ'")};

// --- accessible names and descriptions ----------------------------------------------------
inline const QString kOn = QStringLiteral("オン");
inline const QString kOff = QStringLiteral("オフ");
inline const QString kInitialScreenDescription =
    QStringLiteral("道具をすべて止め、図形を初めの位置に戻す");
inline const QString kEndDescription = QStringLiteral("プログラムを終了する");
inline const QString kPrintDescription = QStringLiteral("名前を入れて画面を印刷する");
inline const QString kLineColourName = QStringLiteral("直線の色 %1");  // %1: the colour
inline const QString kSlotName = QStringLiteral("直線 %1");            // %1: 1 ... 5
inline const QString kPenName = QStringLiteral("%1 %2");               // %1: the row, %2: the pen
inline const QString kCanvasName = QStringLiteral("図形の画面");
inline const QString kCanvasDescription = QStringLiteral(
    "平行線 p、q、r と直線 ℓ、m。線をドラッグして動かす。"
    "キーでは P、Q で平行線 p、q、L、M で ℓ、m の上の端、C で ℓ の写しを選び、"
    "矢印キーで 1 ピクセル、Shift を押しながら 10 ピクセル動かし、Esc で離す。"
    "Shift+L、Shift+M で ℓ、m の延長を表示または非表示にする。"
    "Ctrl+Z で元に戻し、Ctrl+Shift+Z か Ctrl+Y でやり直す。Ctrl+C で画面の絵をコピーする。"
    "Ctrl+M で線分の長さと比の測定を表示または非表示にする");
// The canvas's name while a line is chosen by key: %1 the canvas, %2 what is chosen.
inline const QString kCanvasChosen = QStringLiteral("%1：%2を選択中");
// What the keys choose, in the order of figure::DragTarget's P, Q, EllTop, MTop, Copy.
inline const QString kChosenP = QStringLiteral("平行線 p");
inline const QString kChosenQ = QStringLiteral("平行線 q");
inline const QString kChosenEllTop = QStringLiteral("直線 ℓ の上の端");
inline const QString kChosenMTop = QStringLiteral("直線 m の上の端");
inline const QString kChosenCopy = QStringLiteral("ℓ の写し");

// --- the measurement display, for assistive technology ------------------------------------
inline const QString kMeasureName = QStringLiteral("測定");
// What each of the six values is, in the order of the display: the four lengths (in grid
// squares), then the two ratios.
inline const QString kMeasureValueNames[6] = {
    QStringLiteral("AB の長さ"),   QStringLiteral("BC の長さ"),
    QStringLiteral("A'B' の長さ"), QStringLiteral("B'C' の長さ"),
    QStringLiteral("AB：BC の比"), QStringLiteral("A'B'：B'C' の比")};
inline const QString kMeasureValue = QStringLiteral("%1 %2");  // %1: what it is, %2: its value
// A ratio with no value, as a screen reader says it in place of the dash on the display.
inline const QString kNoRatio = QStringLiteral("なし");
// Told after a move: %1 what moved, %2 AB：BC, %3 A'B'：B'C'.
inline const QString kMovedTold =
    QStringLiteral("%1を動かしました。AB：BC は %2、A'B'：B'C' は %3");
inline const QString kEllExtShownTold = QStringLiteral("ℓ の延長を表示しました");
inline const QString kEllExtHiddenTold = QStringLiteral("ℓ の延長を隠しました");
inline const QString kMExtShownTold = QStringLiteral("m の延長を表示しました");
inline const QString kMExtHiddenTold = QStringLiteral("m の延長を隠しました");
inline const QString kMeasureShownTold = QStringLiteral("測定を表示しました");
inline const QString kMeasureHiddenTold = QStringLiteral("測定を隠しました");
// What was told last, before the canvas's own description: %1 the news, %2 the description.
inline const QString kToldThenDescription = QStringLiteral("%1。%2");

// --- lines on the terminal when the program cannot start ----------------------------------
// Printed before the toolkit is up, as bytes, in the language --help would use: a terminal
// under the C locale may not even show the Japanese one.
inline constexpr char kNoDisplayJapanese[] =
    "trelvane: 画面に接続できないため起動できません"
    "（DISPLAY か WAYLAND_DISPLAY、または QT_QPA_PLATFORM を設定してください）\n";
inline constexpr char kNoDisplayEnglish[] =
    "trelvane: cannot start: no display (set DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM)\n";
inline const QString kNoPlatform =
    QStringLiteral("trelvane: 画面表示の仕組みが動かないため起動できません");
inline const QString kNoPlatformNamed =
    QStringLiteral("trelvane: 画面表示の仕組み「%1」が動かないため起動できません");  // %1: its name

}  // namespace texts
