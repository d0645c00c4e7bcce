// Test accessors of the GDI layer: live object counts and DIB section pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi.h"

namespace platform {

// GDI objects alive now (DCs, bitmaps, brushes, pens, fonts, regions), stock
// objects not counted. Deleted objects still selected into a DC count.
size_t live_gdi_objects();

// The pixels of a 24-bit DIB section: `top` is the first byte of the top row,
// `stride` the signed distance in bytes from one row to the one below it.
struct DibPixels {
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0;
    uint8_t* top = nullptr;
};

// Empty (top null) when the handle names no 24-bit DIB section.
DibPixels dib_pixels(HBITMAP bitmap);

// The colour at (x, y) of a 24-bit DIB section; CLR_INVALID outside.
COLORREF dib_pixel(HBITMAP bitmap, int x, int y);

}  // namespace platform
