// Text glyph blits and text background fills, both overwriting pixels.
#include "dibops/text.h"

#include "dibops/pixel.h"

// Overwrites pixels one at a time, either through a glyph used as a stencil or across a whole
// rectangle, without reading the destination. Both functions take the pixel mode from the
// destination's format, do nothing when it is 0, and skip rows that have no scan line. Glyph
// ranges include their last row and column, while the fill stops before right and bottom.
void DmmTextBitBlt(const DmmBitmap* dest, const DmmBitmap* glyph, int16_t xFirst, int16_t xLast,
                   int16_t yFirst, int16_t yLast, const DmmDrawMode* paint,
                   const DmmDrawMode* drawMode) {
    const int mode = DmmModeOf(DmmFormatOf(*dest));
    if (mode == 0) {
        return;
    }
    // Outside colour mode just the first component of a glyph pixel is tested for black.
    const int components = mode == kColourMode ? 3 : 1;
    const DmmPixel w = DmmWorking(paint->textColor);
    const DmmColor text = drawMode->textColor, back = drawMode->backColor;
    for (int y = yFirst; y <= yLast; ++y) {
        const uint8_t* glyphRow = DmmScanLine(glyph, static_cast<int16_t>(y));
        if (glyphRow == nullptr) {
            continue;
        }
        uint8_t* destRow = DmmScanLine(dest, static_cast<int16_t>(y));
        if (destRow == nullptr) {
            continue;
        }
        for (int x = xFirst; x <= xLast; ++x) {
            DmmPixel g;
            if (DmmGetPixel(glyph, glyphRow, static_cast<uint16_t>(x), &g, &text, &back, mode) !=
                0) {
                continue;
            }
            bool black = true;
            for (int i = 0; i < components; ++i) {
                black = black && g.c[i] == 0x00;
            }
            if (black) {
                DmmSetPixel(dest, destRow, static_cast<uint16_t>(x), &w, &text, &back, mode);
            }
        }
    }
}

void DmmTextBackFill(const DmmBitmap* bitmap, const DmmRect* rect, const DmmDrawMode* drawMode) {
    const int mode = DmmModeOf(DmmFormatOf(*bitmap));
    if (mode == 0 || rect == nullptr) {
        return;
    }
    const DmmColor back = drawMode->backColor;
    const DmmPixel w = DmmWorking(back);
    // The copy keeps the bounds fixed while pixels are written. An empty or reversed rectangle
    // fills nothing.
    const DmmRect r = *rect;
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* row = DmmScanLine(bitmap, static_cast<int16_t>(y));
        if (row == nullptr) {
            continue;
        }
        for (int x = r.left; x < r.right; ++x) {
            DmmSetPixel(bitmap, row, static_cast<uint16_t>(x), &w, &back, &back, mode);
        }
    }
}
