// The screened or solid blend shared by page-mode text and frames: the 8 x 8
// screen pattern, the brushes of the passes and the XOR pass over the page.
#pragma once

#include <array>

#include "platform/gdi/gdi.h"
#include "wmkdraw/wmkdraw32.h"

namespace wmk {

// Screen pattern, 8 x 8 monochrome, one byte per row top to bottom (bit 7
// leftmost). 0 bits are drawn in the text colour (black) and take the
// watermark colour; 1 bits leave the page unchanged.
inline constexpr int kPatternSide = 8;
inline constexpr std::array<BYTE, kPatternSide> kScreenRows = {0x7F, 0x00, 0xFF, 0x00,
                                                               0xFF, 0x00, 0xFF, 0x00};

// Brushes of one three-pass blend: the solid XOR brush of passes 1 and 3 and
// the pass-2 brush (solid when drawing opaque, else the screen pattern).
// All are made before anything is drawn, so that a failed creation leaves
// the page as it was instead of XORed with the colour.
struct BlendBrushes {
    HBRUSH xorBrush;
    HBRUSH fillBrush;
    HBITMAP pattern;  // 0 for a solid fill brush
};

// True when every brush was made; on failure nothing is left alive.
bool create_blend_brushes(const WMK_INFO& info, BlendBrushes& brushes);
void delete_blend_brushes(BlendBrushes& brushes);

// Pass 1 or 3: the page rectangle XORed with the colour, null pen, transparent.
void xor_page(HDC hdc, HBRUSH xorBrush, const RECT& page);

// Selects the pass-2 brush, the null pen and the blend modes; answers the
// previous brush and pen for restore_objects.
struct SavedObjects {
    HGDIOBJ brush;
    HGDIOBJ pen;
};
SavedObjects select_blend_fill(HDC hdc, HBRUSH fillBrush);
void restore_objects(HDC hdc, const SavedObjects& saved);

}  // namespace wmk
