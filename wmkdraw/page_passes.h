// The screened or solid blend shared by page-mode text and frames: the 8 x 8
// screen pattern, the fill brush and the XOR passes over the page.
#pragma once

#include <array>

#include "platform/win32.h"
#include "wmkdraw/placement.h"

namespace wmk {

// Screen pattern, 8 x 8 monochrome, one byte per row top to bottom (bit 7
// leftmost). 0 bits are drawn in the text colour (black) and take the
// watermark colour; 1 bits leave the page unchanged.
inline constexpr int kPatternSide = 8;
inline constexpr std::array<BYTE, kPatternSide> kScreenRows = {0x7F, 0x00, 0xFF, 0x00,
                                                               0xFF, 0x00, 0xFF, 0x00};

// The pass-2 brush of a blend: solid when drawing opaque, else the screen pattern.
struct FillBrush {
    HBRUSH brush;
    HBITMAP pattern;  // 0 for a solid brush
};

// True when the brush was made; on failure nothing is left alive.
bool create_fill_brush(const WMK_INFO& info, FillBrush& fill);
void delete_fill_brush(FillBrush& fill);

// Passes 1 and 3 of the page-mode blends of one call: the page rectangle
// XORed with the colour, one brush for all of them. The brush is made
// before anything is drawn, and whoever made it leaves the XORed state
// before deleting it, so that no failure leaves the page XORed.
struct PageXor {
    HBRUSH brush;
    RECT page;
    bool xored;  // the page is between a pass 1 and its pass 3
};

bool create_page_xor(const WMK_INFO& info, const PlacementState& state, PageXor& pass);
// Pass 1, unless the page is XORed already (the text left it so for its frame).
void enter_xor(HDC hdc, PageXor& pass);
// Pass 3, when the page is XORed.
void leave_xor(HDC hdc, PageXor& pass);
// Leaves the XORed state and deletes the brush.
void finish_page_xor(HDC hdc, PageXor& pass);

// Selects the pass-2 brush, the null pen and the blend modes; answers the
// previous brush and pen for restore_objects.
struct SavedObjects {
    HGDIOBJ brush;
    HGDIOBJ pen;
};
SavedObjects select_blend_fill(HDC hdc, HBRUSH fillBrush);
void restore_objects(HDC hdc, const SavedObjects& saved);

}  // namespace wmk
