// 16-bit record forms to the aligned 32-bit forms.
#include "dibops/thunk16/records16.h"

#include <cstring>

namespace {

// Rebuilds byte-packed records as aligned ones, field by field, because the layouts differ: a far
// pointer takes 4 bytes in the packed form and becomes a native pointer in the other. The bitmap
// and brush conversions send their pointers through this helper, while pens hold none and need no
// map. Only the pointers are translated; the data behind them is not copied, so a converted record
// is usable only as long as its mappings last.
void* flat(uint32_t farPointer, DmmMapFar map, void* context) {
    return farPointer == 0 ? nullptr : map(farPointer, context);
}

}  // namespace

void DmmBitmapFrom16(const DmmBitmap16& in, DmmBitmap& out, DmmMapFar map, void* context) {
    // Clears whatever the record held before, so no member keeps an old value.
    out = DmmBitmap{};
    out.type = in.type;
    out.width = in.width;
    out.height = in.height;
    out.widthBytes = in.widthBytes;
    out.planes = in.planes;
    out.bitsPixel = in.bitsPixel;
    out.bits = static_cast<uint8_t*>(flat(in.bits, map, context));
    out.reserved1 = in.reserved1;
    out.reserved2 = flat(in.reserved2, map, context);
    out.segmentFlag = in.segmentFlag;
    out.scansPerSegment = in.scansPerSegment;
    out.reserved3 = in.reserved3;
    out.reserved4 = in.reserved4;
}

void DmmBrushFrom16(const DmmBrush16& in, DmmBrush& out, DmmMapFar map, void* context) {
    out = DmmBrush{};
    out.style = in.style;
    std::memcpy(out.reserved1, in.reserved1, sizeof out.reserved1);
    out.color = in.color;
    out.reserved2 = in.reserved2;
    out.backColor = in.backColor;
    std::memcpy(out.reserved3, in.reserved3, sizeof out.reserved3);
    out.pattern = static_cast<const uint8_t*>(flat(in.pattern, map, context));
}

void DmmPenFrom16(const DmmPen16& in, DmmPen& out) {
    out = DmmPen{};
    out.style = in.style;
    std::memcpy(out.reserved1, in.reserved1, sizeof out.reserved1);
    out.reserved2 = in.reserved2;
    out.styleMask = in.styleMask;
    out.color = in.color;
    out.reserved3 = in.reserved3;
}
