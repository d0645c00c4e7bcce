// Box-mode clipping shared by the text and the bitmap renderer.
#include "wmkdraw/box_clip.h"

#include <cstdint>

namespace wmk {

bool clip_to_box(HDC hdc, const WMK_INFO& info, HRGN& clip) {
    clip = 0;
    if (info.placeMode != kPlaceBox) {
        return true;
    }
    // The right and bottom edges wrap as 32-bit sums do.
    clip = CreateRectRgn(info.boxX, info.boxY, static_cast<int>(info.boxX + int64_t{info.boxWidth}),
                         static_cast<int>(info.boxY + int64_t{info.boxHeight}));
    if (clip == 0) {
        return false;
    }
    SelectClipRgn(hdc, clip);
    return true;
}

}  // namespace wmk
