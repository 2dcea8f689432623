#pragma once
class Form1;

namespace tools {

// --- tool modes and toolbar ---
void memoToggle(Form1& f);   // Command3 Click
void lineToggle(Form1& f);   // Command5 Click
int freeSlotSearch(const Form1& f);  // 1 ... 5, or 0 when every slot box is ticked

// --- freehand pen and eraser ---
void penOption(Form1& f, int index);  // Option1 Click
void penPress(Form1& f, float x, float y);
void penMove(Form1& f, float x, float y);
void penRelease(Form1& f);
void centreCircle(Form1& f, float x, float y);  // first step of every canvas move

// --- straight lines ---
void colourOption(Form1& f, int index);  // Option2 Click
void slotBox(Form1& f, int index);       // Check1 Click, after the value changed
void linePress(Form1& f, float x, float y);
void lineMove(Form1& f, float x, float y);
void lineRelease(Form1& f, float x, float y);

// --- grid ---
void createGrid(Form1& f);  // once, at start-up
void gridToggle(Form1& f);  // Command4 Click
void hideGrid(Form1& f);    // the grid's share of the initial screen

}  // namespace tools
