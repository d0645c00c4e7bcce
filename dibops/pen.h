// Pen output: styled-pen spans of one scan line.
#pragma once

#include <cstdint>

#include "dibops/dibops32.h"
#include "dibops/pixel.h"

// Everything pen output decides once per call.
struct PenCall {
    const DmmBitmap* bitmap;
    int16_t y;
    uint8_t* row;  // null when the row has no scan line
    uint32_t styleMask;
    DmmColor textColor, backColor;
    int pixelMode;
    uint8_t code;
    bool opaque;  // gaps of the style take the gap operand instead of being skipped
    DmmPixel pen, gap;
};

// Set-up steps; false when the call ends before any span.
bool DmmPenSetUp(PenCall& call, const DmmBitmap* bitmap, int16_t y, const DmmPen* pen,
                 const DmmDrawMode* drawMode);

// Columns first..last of the row, pixel by pixel.
void DmmPenSpanPlain(const PenCall& call, int first, int last);

// Columns first..last through the fast path when it takes them, else plain.
void DmmPenSpanRun(const PenCall& call, int first, int last);
