// Test accessors: live GDI objects and DIB section pixels.
#include "platform/gdi/gdi_testing.h"

#include "platform/gdi/objects.h"

namespace platform {

// Counts GDI objects beyond the stock ones by summing, for each kind listed, the live count less
// the stock count. It also reads pixels of 24-bit bitmaps straight from their surface; a bitmap
// the surface view turns down has a null top, which the pixel reader answers with CLR_INVALID.
size_t live_gdi_objects() {
    size_t n = 0;
    for (ObjectKind kind : {ObjectKind::DeviceContext, ObjectKind::Bitmap, ObjectKind::Brush,
                            ObjectKind::Pen, ObjectKind::Font, ObjectKind::Region}) {
        n += live_objects(kind) - gdi::stock_objects(kind);
    }
    return n;
}

DibPixels dib_pixels(HBITMAP bitmap) {
    auto b = find_handle_as<gdi::BitmapObject>(bitmap, ObjectKind::Bitmap);
    if (!b || b->bitsPerPixel != 24) {
        return {};
    }
    return {b->surface.width, b->surface.height, b->surface.stride, b->surface.top};
}

COLORREF dib_pixel(HBITMAP bitmap, int x, int y) {
    const DibPixels p = dib_pixels(bitmap);
    if (p.top == nullptr || x < 0 || y < 0 || x >= p.width || y >= p.height) {
        return CLR_INVALID;
    }
    // Bytes lie blue, green, red: pixel (2, 1) starts at top + stride + 6.
    const uint8_t* px = p.top + p.stride * y + 3 * x;
    return RGB(px[2], px[1], px[0]);
}

}  // namespace platform
