// The six exported operations: argument checks, set-up, then the path taken.
#include "dibops/blt.h"
#include "dibops/dibops32.h"
#include "dibops/pen.h"
#include "dibops/spans.h"
#include "dibops/stretch.h"
#include "dibops/text.h"
#include "platform/win32.h"

// Required records that are missing end a call as an unsupported
// destination does: nothing is touched.

int32_t WINAPI DMM32_BitBlt(const DmmBitmap* dest, int16_t destX, int16_t destY,
                            const DmmBitmap* source, int16_t sourceX, int16_t sourceY,
                            int16_t width, int16_t height, uint32_t rop, const DmmBrush* brush,
                            const DmmDrawMode* drawMode) {
    // Source and brush are not tested here and reach DmmBltSetUp as they came, null included. The
    // function returns 1 on each path, so the result does not tell a drawn call from one that
    // ended early.
    if (dest == nullptr || drawMode == nullptr) {
        return 1;
    }
    BltCall call;
    if (DmmBltSetUp(call, dest, destX, destY, source, sourceX, sourceY, width, height, rop, brush,
                    drawMode)) {
        DmmBltRun(call);
    }
    return 1;
}

int16_t WINAPI DMM32_OutputBrush(const DmmBitmap* bitmap, int16_t y, const DmmBrush* brush,
                                 const DmmSpan* spans, uint16_t count, const DmmRect* clip,
                                 const DmmDrawMode* drawMode) {
    BrushCall call;
    // The order matters: || stops at the first true test, so DmmBrushSetUp runs only once bitmap
    // and drawMode are known to exist. Null spans pass when count is 0, and brush may be null
    // because BrushCall allows it.
    if (bitmap == nullptr || drawMode == nullptr || (spans == nullptr && count != 0) ||
        !DmmBrushSetUp(call, bitmap, y, brush, drawMode)) {
        return 0;
    }
    // Set-up has filled call.row by now. Should it be null, the spans are still walked but the
    // lambda is not called. The columns it receives are clipped and inclusive at both ends.
    DmmForEachSpan(call.row, spans, count, clip,
                   [&](int first, int last) { DmmBrushSpanRun(call, first, last); });
    return 0;
}

int16_t WINAPI DMM32_OutputPen(const DmmBitmap* bitmap, int16_t y, const DmmPen* pen,
                               const DmmSpan* spans, uint16_t count, const DmmRect* clip,
                               const DmmDrawMode* drawMode) {
    PenCall call;
    // Unlike the brush in DMM32_OutputBrush, the pen is required, since DmmPenSetUp reads its
    // style and colour without a test.
    if (bitmap == nullptr || pen == nullptr || drawMode == nullptr ||
        (spans == nullptr && count != 0) || !DmmPenSetUp(call, bitmap, y, pen, drawMode)) {
        return 0;
    }
    DmmForEachSpan(call.row, spans, count, clip,
                   [&](int first, int last) { DmmPenSpanRun(call, first, last); });
    return 0;
}

int16_t WINAPI DMM32_TextBitBlt(const DmmBitmap* dest, const DmmBitmap* glyph, int16_t xFirst,
                                int16_t xLast, int16_t yFirst, int16_t yLast,
                                const DmmDrawMode* paint, const DmmDrawMode* drawMode) {
    if (dest != nullptr && glyph != nullptr && paint != nullptr && drawMode != nullptr) {
        DmmTextBitBlt(dest, glyph, xFirst, xLast, yFirst, yLast, paint, drawMode);
    }
    return 0;
}

int16_t WINAPI DMM32_TextBackFill(const DmmBitmap* bitmap, const DmmRect* rect,
                                  const DmmDrawMode* drawMode) {
    // Only rect may be null here; it is handed on untested.
    if (bitmap != nullptr && drawMode != nullptr) {
        DmmTextBackFill(bitmap, rect, drawMode);
    }
    return 0;
}

int32_t WINAPI DMM32_StretchDIB(const DmmBitmap* dest, const int16_t destRect[4],
                                const uint16_t srcRect[4], const void* bits,
                                const void* bitmapInfoHeader, uint32_t rop, const DmmBrush* brush,
                                const DmmDrawMode* drawMode, const DmmRect* clip) {
    // This test comes first because the next early return reads its value out of srcRect.
    if (srcRect == nullptr) {
        return 0;
    }
    if (dest == nullptr || destRect == nullptr || bits == nullptr || bitmapInfoHeader == nullptr ||
        drawMode == nullptr || clip == nullptr) {
        // The value is the source height, which DmmStretchSetUp also reports for most calls. With
        // a source height of 480 and a null clip, the call draws nothing and returns 480.
        return srcRect[3];
    }
    StretchCall call;
    int32_t result = 0;
    // Set-up writes result before it can return false, so the value returned below is the call's
    // own whether or not rows were drawn.
    if (DmmStretchSetUp(call, result, dest, destRect, srcRect, bits, bitmapInfoHeader, rop, brush,
                        drawMode, clip)) {
        DmmStretchRun(call);
    }
    return result;
}
