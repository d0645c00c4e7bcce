// The one export of wmkdraw32: dispatch by watermark kind. Contract in wmkdraw32.h.
#include "wmkdraw/bitmap_watermark.h"
#include "wmkdraw/text_watermark.h"
#include "wmkdraw/wmkdraw32.h"

extern "C" int32_t WINAPI WMK_Draw32(HDC hdc, const WMK_INFO* info, uint32_t resolution,
                                     int32_t* result) {
    int32_t drawn = 0;
    if (info != nullptr) {
        // Placement results live for this call only.
        wmk::PlacementState state{};
        auto low = static_cast<uint16_t>(resolution & 0xFFFFu);
        try {
            drawn = (info->drawFlags & kDrawBitmap) != 0
                        ? wmk::draw_bitmap_watermark(hdc, *info, low, state)
                        : wmk::draw_text_watermark(hdc, *info, low, state);
        } catch (...) {
            // Nothing may unwind into the 16-bit caller.
            drawn = 0;
        }
    }
    if (result != nullptr) {
        *result = drawn;
    }
    return 1;
}
