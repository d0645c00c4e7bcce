// Argument repacking of a thunked call.
#include "dibops/thunk16/bridge.h"

#include <iterator>

#include "dibops/dibops32.h"
#include "dibops/thunk16/thunk_table.h"

namespace {

// The aligned copies live for the duration of the call.
struct Arguments {
    const uint32_t* slots;
    DmmMapFar map;
    void* context;
    DmmBitmap bitmaps[2];
    DmmBrush brush;
    DmmPen pen;
    // Entries of bitmaps already handed out. Two are enough because no operation in the switch
    // takes more than two bitmaps; one with three would need a larger array.
    int bitmapCount = 0;

    void* flat(int i) const { return slots[i] == 0 ? nullptr : map(slots[i], context); }
    // The upper half of the slot is ignored and bit 15 becomes the sign: 0x1234FFFE gives -2.
    int16_t s16(int i) const { return static_cast<int16_t>(slots[i] & 0xFFFF); }
    uint16_t u16(int i) const { return static_cast<uint16_t>(slots[i] & 0xFFFF); }

    // Each non-null bitmap takes the next entry of bitmaps, so the two bitmaps of one call never
    // share a copy. A null one passes through as null and uses up no entry.
    const DmmBitmap* bitmap(int i) {
        const auto* in = static_cast<const DmmBitmap16*>(flat(i));
        if (in == nullptr) {
            return nullptr;
        }
        DmmBitmap& out = bitmaps[bitmapCount++];
        DmmBitmapFrom16(*in, out, map, context);
        return &out;
    }
    // There is a single brush copy, so an operation can take one brush; a second conversion would
    // overwrite the record the first pointer refers to.
    const DmmBrush* brushAt(int i) {
        const auto* in = static_cast<const DmmBrush16*>(flat(i));
        if (in == nullptr) {
            return nullptr;
        }
        DmmBrushFrom16(*in, brush, map, context);
        return &brush;
    }
    const DmmPen* penAt(int i) {
        const auto* in = static_cast<const DmmPen16*>(flat(i));
        if (in == nullptr) {
            return nullptr;
        }
        DmmPenFrom16(*in, pen);
        return &pen;
    }
    template <class T>
    const T* at(int i) const {
        return static_cast<const T*>(flat(i));
    }
};

// The signature comes from the declaration by decltype, but the address called is the one in
// exports, so entry and signature must agree for each index.
template <class F>
F function(DmmExportTable exports, uint32_t index) {
    return reinterpret_cast<F>(exports[index]);
}

}  // namespace

uint32_t DmmBridgeCall(DmmExportTable exports, uint32_t index, const uint32_t* slots, DmmMapFar map,
                       void* context) {
    // The range test has to come first, as it keeps exports[index] from being read out of bounds.
    if (index >= std::size(kDmmThunkTable) || exports[index] == nullptr) {
        return 0;
    }
    Arguments a{slots, map, context, {}, {}, {}};
    int32_t result = 0;
    switch (index) {
        case 0:
            result = function<decltype(&DMM32_StretchDIB)>(exports, index)(
                a.bitmap(0), a.at<int16_t>(1), a.at<uint16_t>(2), a.at<void>(3), a.at<void>(4),
                slots[5], a.brushAt(6), a.at<DmmDrawMode>(7), a.at<DmmRect>(8));
            break;
        case 1:
            result = function<decltype(&DMM32_TextBackFill)>(exports, index)(
                a.bitmap(0), a.at<DmmRect>(1), a.at<DmmDrawMode>(2));
            break;
        case 2: {
            // Converted before the call because C++ leaves the evaluation order of arguments open:
            // dest is mapped first, then glyph.
            const DmmBitmap* dest = a.bitmap(0);
            const DmmBitmap* glyph = a.bitmap(1);
            result = function<decltype(&DMM32_TextBitBlt)>(exports, index)(
                dest, glyph, a.s16(2), a.s16(3), a.s16(4), a.s16(5), a.at<DmmDrawMode>(6),
                a.at<DmmDrawMode>(7));
            break;
        }
        case 3:
            result = function<decltype(&DMM32_OutputPen)>(exports, index)(
                a.bitmap(0), a.s16(1), a.penAt(2), a.at<DmmSpan>(3), a.u16(4), a.at<DmmRect>(5),
                a.at<DmmDrawMode>(6));
            break;
        case 4:
            result = function<decltype(&DMM32_OutputBrush)>(exports, index)(
                a.bitmap(0), a.s16(1), a.brushAt(2), a.at<DmmSpan>(3), a.u16(4), a.at<DmmRect>(5),
                a.at<DmmDrawMode>(6));
            break;
        // Only index 5 gets here, since larger ones returned above.
        default: {
            const DmmBitmap* dest = a.bitmap(0);
            const DmmBitmap* source = a.bitmap(3);
            result = function<decltype(&DMM32_BitBlt)>(exports, index)(
                dest, a.s16(1), a.s16(2), source, a.s16(4), a.s16(5), a.s16(6), a.s16(7), slots[8],
                a.brushAt(9), a.at<DmmDrawMode>(10));
            break;
        }
    }
    const auto value = static_cast<uint32_t>(result);
    // A result of -1 is returned as 0xFFFFFFFF for a result32 entry and as 0x0000FFFF for the
    // others.
    return kDmmThunkTable[index].result32 ? value : value & 0xFFFF;
}
