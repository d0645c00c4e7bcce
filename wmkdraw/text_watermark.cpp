// The text renderer: clip, font, measure, place, draw the path and the frame.
#include "wmkdraw/text_watermark.h"

#include <cstring>

#include "platform/win32.h"
#include "wmkdraw/box_clip.h"
#include "wmkdraw/frames.h"
#include "wmkdraw/record_text.h"

namespace wmk {
namespace {

// Output precision 4: outline (TrueType) faces, which a path can record.
inline constexpr BYTE kOutputPrecisionTrueType = 4;

}  // namespace

LOGFONTA watermark_font(const WMK_INFO& info, uint16_t resolution) {
    LOGFONTA font;
    static_assert(sizeof font == sizeof info.font);
    std::memcpy(&font, &info.font, sizeof font);
    INT height = MulDiv(info.size, resolution, 72);
    font.lfHeight = height == 0 ? -1 : -height;
    font.lfWidth = 0;
    font.lfEscapement = info.angle * 10;
    font.lfOrientation = 0;
    font.lfOutPrecision = kOutputPrecisionTrueType;
    font.lfWeight = (info.fontStyle & kFontBold) != 0 ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (info.fontStyle & kFontItalic) != 0 ? 1 : 0;
    return font;
}

int32_t draw_text_watermark(HDC hdc, const WMK_INFO& info, uint16_t resolution,
                            PlacementState& state) {
    state.resolution = resolution;
    int saved = SaveDC(hdc);
    HRGN clip = 0;
    if (!clip_to_box(hdc, info, clip)) {
        RestoreDC(hdc, saved);
        return 0;
    }
    // Exits after clipping go through here, so the saved DC state returns before the clip region
    // is deleted.
    auto finish = [&](int32_t drawn) {
        RestoreDC(hdc, saved);
        if (clip != 0) {
            DeleteObject(clip);
        }
        return drawn;
    };

    LOGFONTA description = watermark_font(info, resolution);
    HFONT font = CreateFontIndirectA(&description);
    if (font == 0) {
        return finish(0);
    }
    HGDIOBJ oldFont = SelectObject(hdc, font);
    SIZE textSize{};
    GetTextExtentPoint32A(hdc, info.text, text_length(info), &textSize);
    // The measured extent leaves out the slant's overhang; a height of 40 adds 10 to the width.
    if ((info.fontStyle & kFontItalic) != 0) {
        textSize.cx += textSize.cy / 4;
    }

    // place() may change the size it is given, so it works on a copy; draw_text_path places again
    // from the unchanged textSize.
    SIZE placed = textSize;
    Placement placement = place(info, state, placed);
    // Page-mode fills blend through XOR passes over the page rectangle.
    PageXor pass{};
    bool blends = info.placeMode != kPlaceBox && info.frameStyle != kFrameOutline;
    int drawn = 0;
    if (!blends || create_page_xor(info, state, pass)) {
        PageXor* blend = blends ? &pass : nullptr;
        drawn = draw_text_path(hdc, info, state, font, textSize, blend);
        if (drawn != 0) {
            draw_frame(hdc, info, state, placement.frameOrigin, placement.frameSize, blend);
        }
        // Also runs when the text failed to draw, and with a zeroed pass when nothing blends.
        finish_page_xor(hdc, pass);
    }
    SelectObject(hdc, oldFont);
    DeleteObject(font);
    if (drawn == 0) {
        return finish(0);
    }
    // A 300 by 50 result packs to (50 << 16) | 300 = 3277100.
    const SIZE& size = info.frameStyle == kFrameCircle ? placement.frameSize : placed;
    return finish(pack_size(size.cx, size.cy));
}

}  // namespace wmk
