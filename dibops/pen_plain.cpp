// Pen output set-up and its plain per-pixel span loop.

#include "dibops/pen.h"
#include "dibops/rop3.h"

bool DmmPenSetUp(PenCall& call, const DmmBitmap* bitmap, int16_t y, const DmmPen* pen,
                 const DmmDrawMode* drawMode) {
    const int mode = DmmModeOf(DmmFormatOf(*bitmap));
    // The initialisers follow the field order of PenCall, so a field added or moved there must be
    // matched here. The row stays null until the format is known to be supported.
    call = PenCall{bitmap,
                   y,
                   nullptr,
                   pen->styleMask,
                   drawMode->textColor,
                   drawMode->backColor,
                   mode,
                   DmmRop2Code(drawMode->rop2),
                   drawMode->backMode == 2 || pen->style == 0,
                   DmmOperand(pen->color, mode),
                   DmmOperand(drawMode->backColor, mode)};
    if (mode == 0) {
        return false;
    }
    call.row = DmmScanLine(bitmap, y);
    // Code 0xAA yields the destination unchanged for each pattern and source, so no span needs a
    // visit.
    return call.code != 0xAA;
}

void DmmPenSpanPlain(const PenCall& call, int first, int last) {
    const int components = call.pixelMode == kColourMode ? 3 : 1;
    const uint8_t c = call.code;
    for (int x = first; x <= last; ++x) {
        // Bit 31 belongs to column 0: column 33 gives 33 & 31 = 1 and tests bit 30. The unsigned
        // cast keeps negative columns in step, so -1 tests bit 0.
        bool on = (call.styleMask >> (31 - (static_cast<unsigned>(x) & 31))) & 1;
        if (!on && !call.opaque) {
            continue;
        }
        const DmmPixel& p = on ? call.pen : call.gap;
        DmmPixel d;
        // A negative column becomes a large unsigned one, -1 turning into 65535, and the reader
        // refuses it unless it is below the width.
        if (DmmGetPixel(call.bitmap, call.row, static_cast<uint16_t>(x), &d, &call.textColor,
                        &call.backColor, call.pixelMode) != 0) {
            continue;
        }
        DmmPixel r;
        DmmCombine(c, d.c, kNoSource, p.c, 1, components, r.c);
        if (!DmmSameComponents(r, d, components)) {
            DmmSetPixel(call.bitmap, call.row, static_cast<uint16_t>(x), &r, &call.textColor,
                        &call.backColor, call.pixelMode);
        }
    }
}
