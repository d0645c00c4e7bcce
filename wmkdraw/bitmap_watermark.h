// The bitmap watermark: a Windows bitmap file, scaled and stretched onto the page.
#pragma once

#include <cstddef>

#include "wmkdraw/placement.h"

namespace wmk {

// Reads the file named by `info.text`, scales it by `resolution` and
// `info.size` percent and stretches it to the placed position; answers the
// packed drawn size or 0.
int32_t draw_bitmap_watermark(HDC hdc, const WMK_INFO& info, uint16_t resolution,
                              PlacementState& state);

// Where the pixel bits start in a block of `blockSize` bytes that begins with
// the 40-byte information header `header`: after the header, the masks of a
// bit-field bitmap and the colour table. False when the header asks for more
// pixel bytes (a compressed bitmap: its image size) than the block holds.
bool locate_bitmap_bits(const BITMAPINFOHEADER& header, size_t blockSize, size_t& bitsOffset);

// Rows of the bitmap, bottom-up or top-down (negative height) alike.
LONG bitmap_rows(const BITMAPINFOHEADER& header);

// Drawn size: resolution x bitmap size / 100 x scale / 100, in that order.
SIZE drawn_bitmap_size(const BITMAPINFOHEADER& header, uint16_t resolution, WORD scale);

}  // namespace wmk
