#pragma once
#include <cstdint>

class Form1;

namespace figure {

// Positions in the window's item arrays of what the figure places.

// Line1: the parallels p, q, r and the transversals ell and m.
enum class Line : int { P, Q, R, Ell, M };
// Line2: the red copy of ell that slides along q, and the continuations of ell and m above
// their top ends.
enum class Line2Slot : int { EllCopy, EllExt, MExt };
// Image1: the line-name pictures.
enum class Picture : int { Ell, M, P, Q, R };
// Label2: the crossings' labels, A, B, C on ell and A', B', C' on m.
enum class PointLabel : int { A, B, C, APrime, BPrime, CPrime };

// What a left press in figure mode grabbed; the values are the ones the window state holds.
enum class DragTarget : std::int16_t { Nothing = 0, P = 1, Q = 2, EllTop = 5, MTop = 6, Copy = 10 };

}  // namespace figure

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
