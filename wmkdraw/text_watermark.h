// The text watermark: rotated outline text, filled, screened or stroked.
#pragma once

#include "wmkdraw/page_passes.h"
#include "wmkdraw/placement.h"

namespace wmk {

// Draws the text of `info` with its frame; answers the packed drawn size (the
// frame size for a circle frame, else the placed content size) or 0.
int32_t draw_text_watermark(HDC hdc, const WMK_INFO& info, uint16_t resolution,
                            PlacementState& state);

// Records the text outline in a private memory DC, replays it into `hdc` and
// fills or strokes it there; non-zero on success. Page-mode fills blend
// through `pass`, which the caller made and finishes.
int draw_text_path(HDC hdc, const WMK_INFO& info, PlacementState& state, HFONT font, SIZE textSize,
                   PageXor* pass);

// The font description of the watermark: the record's font with height,
// width, escapement, orientation, precision, weight and italic set.
LOGFONTA watermark_font(const WMK_INFO& info, uint16_t resolution);

}  // namespace wmk
