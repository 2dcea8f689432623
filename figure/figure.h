// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figure: its fields, the items it places, and its handlers. The window owns all of it and
// hands the handlers a view of what they use.
#include <cstdint>

#include "runtime/ui/control_array.h"
#include "runtime/ui/items.h"
#include "runtime/ui/pointer.h"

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

// The figure's share of the window state. Field names and widths are the ones every handler
// reads and writes directly.
struct State {
    double pY = 0, qY = 0, rY = 0;
    double ellTopX = 0, ellTopY = 0, ellBottomX = 0, ellBottomY = 0;
    double mTopX = 0, mTopY = 0, mBottomX = 0, mBottomY = 0;
    double copyTopX = 0, copyTopY = 0, copyBottomX = 0;
    int16_t copyBottomY = 0;
    double xA = 0, xB = 0, xC = 0, xAPrime = 0, xBPrime = 0, xCPrime = 0;
    int16_t copyQX = 0;
    int ellExtShown = 0;
    int16_t mExtShown = 0;

    // dragging: what is held
    DragTarget dragTarget = DragTarget::Nothing;

    bool operator==(const State&) const = default;
};

// What the figure's handlers read and change.
struct View {
    State& st;
    // The pointer's position as last recorded, from which a move measures its displacement.
    const rt::PointerRecord& pointer;
    ControlArray<rt::LineItem>& Line1;
    ControlArray<rt::LineItem>& Line2;
    ControlArray<rt::LineItem>& Line3;  // parallel marks, two for each of p, q, r
    ControlArray<rt::LabelItem>& Label2;
    ControlArray<rt::PictureItem>& Image1;
    ControlArray<rt::TextItem>* measure = nullptr;  // the measurement display, if any
};

}  // namespace figure

// Puts the figure's fields to their defaults and places every item of the figure.
void ResetFigure(const figure::View& f);

namespace figure {

// Image1 Click: the pictures of ell and m show or hide their continuations.
void pictureClick(const View& f, int index);

// The figure's share of the canvas's three pointer events, in figure mode.
void figurePress(const View& f, float x, float y);
void figureMove(const View& f, float x, float y);  // drags what the press grabbed
// A move to (x, y) that drags the target, whatever the press grabbed: the drag's own move.
void dragMove(const View& f, DragTarget target, float x, float y);
void figureRelease(const View& f);

}  // namespace figure
