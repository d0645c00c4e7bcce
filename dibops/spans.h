// Span output of one scan line: columns, clipping and brush output set-up.
//
// Column ranges and clipping are shared by brush and pen output.
#pragma once

#include <cstdint>

#include "dibops/dibops32.h"
#include "dibops/pixel.h"

// Columns covered by span, clipped: false when the span is dropped. A span
// names its first column and the one past its last; reversed ends cover
// x1 - 1 .. x0.
bool DmmSpanColumns(const DmmSpan& span, const DmmRect* clip, int& first, int& last);

// Everything brush output decides once per call.
struct BrushCall {
    const DmmBitmap* bitmap;
    int16_t y;
    uint8_t* row;           // null when y has no scan line
    const DmmBrush* brush;  // may be null
    DmmColor textColor, backColor;
    DmmFormat format;
    int pixelMode;
    uint8_t code;
    int patternFlag;
    bool cachePath;
    DmmPixel pattern;  // pattern operand of the mask path
};

// Set-up steps; false when the call ends before any span.
bool DmmBrushSetUp(BrushCall& call, const DmmBitmap* bitmap, int16_t y, const DmmBrush* brush,
                   const DmmDrawMode* drawMode);

// Columns first..last of the row, pixel by pixel.
void DmmBrushSpanPlain(const BrushCall& call, int first, int last);

// Columns first..last through the first fast path that takes them, else plain.
void DmmBrushSpanRun(const BrushCall& call, int first, int last);

// Draws the spans of a brush or pen call: each span's clipped columns go to
// draw when the row exists.
template <class Draw>
void DmmForEachSpan(const uint8_t* row, const DmmSpan* spans, uint16_t count, const DmmRect* clip,
                    Draw draw) {
    for (uint16_t i = 0; i < count; ++i) {
        int first = 0, last = 0;
        if (DmmSpanColumns(spans[i], clip, first, last) && row != nullptr) {
            draw(first, last);
        }
    }
}
