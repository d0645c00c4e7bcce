// Block transfer set-up and its plain per-pixel definition.
#include <cstring>

#include "dibops/blt.h"
#include "dibops/pattern.h"
#include "dibops/rop3.h"

// Settles what a block transfer needs once per call and defines its result pixel by pixel.
// DmmBltSetUp fills the BltCall and the shared bltPatternCache, and the row functions may run only
// after it returns true and before another set-up replaces the tile. Each pixel passes the hatch
// mask, source read, pattern lookup, destination read and combine, and is written only if it
// changed.
bool DmmBltSetUp(BltCall& call, const DmmBitmap* dest, int16_t destX, int16_t destY,
                 const DmmBitmap* source, int16_t sourceX, int16_t sourceY, int16_t width,
                 int16_t height, uint32_t rop, const DmmBrush* brush, const DmmDrawMode* drawMode) {
    call = BltCall{dest,
                   source,
                   destX,
                   destY,
                   sourceX,
                   sourceY,
                   width,
                   height,
                   brush,
                   drawMode->textColor,
                   drawMode->backColor,
                   DmmFormatOf(*dest),
                   0,
                   static_cast<uint8_t>(rop >> 16),
                   1,
                   true,
                   {}};
    call.pixelMode = DmmModeOf(call.destFormat);
    if (call.pixelMode == 0) {
        return false;
    }
    // Codes 0xF0 and 0x0F are the pattern and its inverse alone, so a hollow brush leaves nothing
    // to draw. Other codes go on with the pattern flag off.
    if (brush != nullptr && brush->style == 1) {
        if (call.code == 0x0F || call.code == 0xF0) {
            return false;
        }
        call.patternFlag = 0;
    }
    // Removes the tile of an earlier call, so it must come before DmmBuildPattern.
    std::memset(bltPatternCache, 0, sizeof bltPatternCache);
    // A hatched brush (style 2) becomes a tile in opaque mode; in transparent mode its one colour
    // is drawn through the hatch bits and the clear bits leave the destination alone.
    call.cachePath =
        drawMode->backMode == 2 || brush == nullptr || brush->style == 0 || brush->style == 3;
    if (call.cachePath) {
        if (brush != nullptr) {
            DmmBuildPattern(bltPatternCache, brush, drawMode, call.pixelMode);
        }
    } else {
        call.pattern = DmmOperand(brush->color, call.pixelMode);
    }
    return call.code != 0xAA;
}

bool DmmBltReadsSource(const BltCall& call) {
    return call.source != nullptr && call.code != 0x00 && call.code != 0x55 && call.code != 0xFF;
}

void DmmBltRowPlain(const BltCall& call, int r, DmmPixel& s) {
    const int components = call.pixelMode == kColourMode ? 3 : 1;
    const uint8_t c = call.code;
    const bool usesPattern = DmmUsesPattern(c);
    const auto y = static_cast<int16_t>(call.destY + r);
    const uint8_t* sourceRow = nullptr;
    if (call.source != nullptr) {
        sourceRow = DmmScanLine(call.source, static_cast<int16_t>(y + call.sourceY - call.destY));
        if (sourceRow == nullptr) {
            return;
        }
    }
    uint8_t* destRow = DmmScanLine(call.dest, y);
    if (destRow == nullptr) {
        return;
    }
    DmmPixel p = call.pattern;
    for (int k = 0; k < call.width; ++k) {
        const auto x = static_cast<uint16_t>(call.destX + k);
        if (!call.cachePath && usesPattern && call.brush->style != 1 &&
            DmmHatchBit(call.brush->pattern, x, y) == 0) {
            // Skips before any read, so a masked column outside a bitmap does not end the row.
            continue;
        }
        if (DmmBltReadsSource(call) &&
            DmmGetPixel(call.source, sourceRow, static_cast<uint16_t>(call.sourceX + k), &s,
                        &call.textColor, &call.backColor, call.pixelMode) != 0) {
            // A failed read ends the whole row, not just this pixel; later columns are not tried.
            return;
        }
        if (call.cachePath && call.brush != nullptr && usesPattern) {
            DmmPatternPixel(bltPatternCache, x, y, &p, call.pixelMode);
        }
        DmmPixel d;
        if (DmmGetPixel(call.dest, destRow, x, &d, &call.textColor, &call.backColor,
                        call.pixelMode) != 0) {
            return;
        }
        // The result takes the source operand's place.
        DmmPixel& result = s;
        // s.c is both operand and output. Without a source, code 0x66 therefore XORs each pixel
        // with the result of the one before.
        DmmCombine(c, d.c, s.c, p.c, call.patternFlag, components, result.c);
        if (!DmmSameComponents(result, d, components)) {
            DmmSetPixel(call.dest, destRow, x, &result, &call.textColor, &call.backColor,
                        call.pixelMode);
        }
    }
}

void DmmBltPlain(const BltCall& call) {
    if (call.width <= 0 || call.height <= 0) {
        return;
    }
    // Seeds the operand once for all rows; it matters only without a source, when no read replaces
    // it.
    DmmPixel s = DmmWorking(call.textColor);
    for (int r = 0; r < call.height; ++r) {
        DmmBltRowPlain(call, r, s);
    }
}
