#pragma once
class Form1;

// Puts the figure's fields to their defaults and places every item of the figure.
void ResetFigure(Form1& f);

namespace figure {

// The canvas's pointer events, dispatched by mode.
void onMouseDown(Form1& f, int button, int shift, float x, float y);
void onMouseMove(Form1& f, int button, int shift, float x, float y);
void onMouseUp(Form1& f, int button, int shift, float x, float y);

// Image1 Click: the pictures of ell and m show or hide their continuations.
void pictureClick(Form1& f, int index);

// The figure's share of the three events, in figure mode.
void figurePress(Form1& f, float x, float y);
void figureMove(Form1& f, float x, float y);
void figureRelease(Form1& f);

}  // namespace figure
