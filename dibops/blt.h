// Block transfer: per-call set-up, the plain row loop, and the fast-path entry.
//
// The plain row loop defines the result; the fast paths are proven equal to it.
#pragma once

#include <cstdint>

#include "dibops/dibops32.h"
#include "dibops/pixel.h"

// Everything block transfer decides once per call.
struct BltCall {
    const DmmBitmap* dest;
    const DmmBitmap* source;  // may be null
    int16_t destX, destY, sourceX, sourceY, width, height;
    const DmmBrush* brush;  // may be null
    DmmColor textColor, backColor;
    DmmFormat destFormat;
    int pixelMode;
    uint8_t code;
    int patternFlag;
    bool cachePath;    // pattern from bltPatternCache; else brush colour through hatch bits
    DmmPixel pattern;  // pattern operand of the mask path
};

// Runs the set-up steps (mode, code, hollow brush, cache build). False when
// the call ends before any row: unsupported destination, a hollow brush with
// code 0x0F or 0xF0, or code 0xAA.
bool DmmBltSetUp(BltCall& call, const DmmBitmap* dest, int16_t destX, int16_t destY,
                 const DmmBitmap* source, int16_t sourceX, int16_t sourceY, int16_t width,
                 int16_t height, uint32_t rop, const DmmBrush* brush, const DmmDrawMode* drawMode);

// True when the code reads the source at each pixel (0x00, 0x55 and 0xFF do not).
bool DmmBltReadsSource(const BltCall& call);

// Row r of the rectangle, pixel by pixel. s is the source operand, carried
// from pixel to pixel as the reader and the result leave it.
void DmmBltRowPlain(const BltCall& call, int r, DmmPixel& s);

// All rows through the plain path.
void DmmBltPlain(const BltCall& call);

// All rows through the first fast path that takes the call, else the plain path.
void DmmBltRun(const BltCall& call);
