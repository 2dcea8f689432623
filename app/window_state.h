#pragma once
#include <cstdint>

#include "figure/figure.h"

// The window's variables, for the life of the program. Field names and widths are the ones
// every handler reads and writes directly.
struct WindowState {
    // figure
    double pY = 0, qY = 0, rY = 0;
    double ellTopX = 0, ellTopY = 0, ellBottomX = 0, ellBottomY = 0;
    double mTopX = 0, mTopY = 0, mBottomX = 0, mBottomY = 0;
    double copyTopX = 0, copyTopY = 0, copyBottomX = 0;
    int16_t copyBottomY = 0;
    double xA = 0, xB = 0, xC = 0, xAPrime = 0, xBPrime = 0, xCPrime = 0;
    int16_t copyQX = 0;
    int ellExtShown = 0;
    int16_t mExtShown = 0;

    // dragging
    figure::DragTarget dragTarget = figure::DragTarget::Nothing;
    double lastX = 0;
    float lastY = 0;

    // tools
    int memoOn = 0;
    int lineModeOn = 0;
    int penDown = 0;
    int lineDrawing = 0;
    int lineSlot = 0;
    int penColor = 0;
    int16_t lineColor = 0;
    int gridOn = 0;
};
