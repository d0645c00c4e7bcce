// Brush output set-up, span clipping and the plain per-pixel span loop.
#include <algorithm>

#include "dibops/pattern.h"
#include "dibops/rop3.h"
#include "dibops/spans.h"

// Prepares brush output on one row and defines its result pixel by pixel. DmmBrushSetUp fixes the
// code, pattern and scan line once, DmmSpanColumns turns a span into an inclusive column range cut
// to the clip, and DmmBrushSpanPlain combines that range. Set-up must return true before spans are
// drawn, and tiles live in the shared brushPatternCache until the next set-up.
bool DmmSpanColumns(const DmmSpan& span, const DmmRect* clip, int& first, int& last) {
    // x1 is lowered by one before the ends are sorted: 10, 20 gives columns 10 to 19, and 20, 10
    // gives 9 to 20.
    first = std::min<int>(span.x0, span.x1 - 1);
    last = std::max<int>(span.x0, span.x1 - 1);
    if (clip != nullptr) {
        // Must precede the clamping, which would otherwise pull a span at 60 to 70 onto column 49
        // of a clip from 0 to 50.
        if (first >= clip->right || last < clip->left) {
            return false;
        }
        first = std::clamp<int>(first, clip->left, clip->right - 1);
        last = std::clamp<int>(last, clip->left, clip->right - 1);
    }
    return first <= last;
}

bool DmmBrushSetUp(BrushCall& call, const DmmBitmap* bitmap, int16_t y, const DmmBrush* brush,
                   const DmmDrawMode* drawMode) {
    call = BrushCall{bitmap,
                     y,
                     nullptr,
                     brush,
                     drawMode->textColor,
                     drawMode->backColor,
                     DmmFormatOf(*bitmap),
                     0,
                     DmmRop2Code(drawMode->rop2),
                     1,
                     true,
                     {}};
    call.pixelMode = DmmModeOf(call.format);
    if (call.pixelMode == 0) {
        return false;
    }
    if (brush != nullptr && brush->style == 1) {
        if (call.code == 0x0F || call.code == 0xF0) {
            return false;
        }
        call.patternFlag = 0;
    }
    call.cachePath =
        drawMode->backMode == 2 || brush == nullptr || brush->style == 0 || brush->style == 3;
    if (call.cachePath) {
        if (brush != nullptr) {
            DmmBuildPattern(brushPatternCache, brush, drawMode, call.pixelMode);
        }
    } else {
        call.pattern = DmmOperand(brush->color, call.pixelMode);
    }
    // Fetched once, since all spans of the call lie on row y.
    call.row = DmmScanLine(bitmap, y);
    return call.code != 0xAA;
}

void DmmBrushSpanPlain(const BrushCall& call, int first, int last) {
    const int components = call.pixelMode == kColourMode ? 3 : 1;
    const uint8_t c = call.code;
    const bool usesPattern = DmmUsesPattern(c);
    DmmPixel p = call.pattern;
    for (int x = first; x <= last; ++x) {
        if (!call.cachePath && usesPattern && DmmHatchBit(call.brush->pattern, x, call.y) == 0) {
            continue;
        }
        DmmPixel d;
        if (DmmGetPixel(call.bitmap, call.row, static_cast<uint16_t>(x), &d, &call.textColor,
                        &call.backColor, call.pixelMode) != 0) {
            // Unlike a block transfer row, the span goes on after a failed read, so one that
            // starts left of column 0 still draws its visible part.
            continue;
        }
        if (call.cachePath && call.brush != nullptr && usesPattern) {
            DmmPatternPixel(brushPatternCache, x, call.y, &p, call.pixelMode);
        }
        DmmPixel r;
        // The result has its own variable, so nothing carries over to the next pixel.
        DmmCombine(c, d.c, kNoSource, p.c, call.patternFlag, components, r.c);
        if (!DmmSameComponents(r, d, components)) {
            DmmSetPixel(call.bitmap, call.row, static_cast<uint16_t>(x), &r, &call.textColor,
                        &call.backColor, call.pixelMode);
        }
    }
}
