// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The annotation tools: modes and toolbar, pens and eraser, straight lines, grid. The window
// owns their fields and controls and hands the handlers a view of what they use.
#include <array>
#include <cstdint>

#include "runtime/ui/control_array.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/items.h"
#include "runtime/ui/pointer.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
namespace rt {
class Canvas;
class OptionGroup;
}  // namespace rt

namespace tools {

// The tools' share of the window state. Each tool's on/off is the checked state of its button
// (「メモ」, 「直線」, 「方眼」), which makes the caption bold; a copy of the state holds the values.
struct State {
    rt::Toggle memoOn;
    rt::Toggle lineModeOn;
    int penDown = 0;
    int lineDrawing = 0;
    int lineSlot = 0;
    int penColor = 0;
    int16_t lineColor = 0;
    rt::Toggle gridOn;

    bool operator==(const State&) const = default;
};

// What the tools' handlers read and change.
struct View {
    State& st;
    // The pointer's position as last recorded, where a pen segment starts.
    const rt::PointerRecord& pointer;
    rt::Canvas* gamen;
    QPushButton* Command3;  // メモ
    QPushButton* Command4;  // 方眼
    QPushButton* Command5;  // 直線
    const std::array<QRadioButton*, 8>& Option1;
    const std::array<QRadioButton*, 4>& Option2;
    const std::array<QCheckBox*, 5>& Check1;
    rt::OptionGroup* options;
    rt::CircleShape* Shape1;
    ControlArray<rt::LineItem>& Line4;
    ControlArray<rt::LineItem>& Line5;
    ControlArray<rt::LineItem>& Line6;
};

// --- tool modes and toolbar ---
void memoToggle(const View& f);     // Command3 Click
void lineToggle(const View& f);     // Command5 Click
int freeSlotSearch(const View& f);  // 1 ... 5, or 0 when every slot box is ticked

// The tools' share of the initial screen: every tool off and its caption plain, the strokes
// cleared, the options disabled, the slot boxes unticked and every straight line parked.
void resetForInitialScreen(const View& f);

// --- freehand pen and eraser ---
void penOption(const View& f, int index);  // Option1 Click
void penPress(const View& f, float x, float y);
void penMove(const View& f, float x, float y);
void penRelease(const View& f);
void centreCircle(const View& f, float x, float y);  // first step of every canvas move

// --- straight lines ---
void colourOption(const View& f, int index);  // Option2 Click
void slotBox(const View& f, int index);       // Check1 Click, after the value changed
void linePress(const View& f, float x, float y);
void lineMove(const View& f, float x, float y);
void lineRelease(const View& f, float x, float y);

// --- grid ---
void createGrid(const View& f);  // once, at start-up
void gridToggle(const View& f);  // Command4 Click
void hideGrid(const View& f);    // the grid off; the toggle and the initial screen share it

}  // namespace tools
