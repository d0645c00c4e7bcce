// Device contexts over a caller's 24-bit pixels: a DIB section whose rows
// are the caller's memory, selected into a memory DC.
#include "platform/ksvwin32/ksvwin32.h"

#include <memory>

#include "platform/gdi/objects.h"

namespace {

// As CreateDIBSection limits its own sections.
constexpr int64_t kMaxBufferBytes = int64_t{1} << 30;

}  // namespace

uint32_t KSV_WINAPI KsvCreateBufferDC(uint8_t* pixels, int32_t width, int32_t height,
                                      int32_t stride) {
    if (pixels == nullptr || width <= 0 || height <= 0 || stride < 0 ||
        int64_t{stride} < int64_t{width} * 3 || int64_t{stride} * height > kMaxBufferBytes) {
        return 0;
    }
    auto bitmap = std::make_shared<platform::gdi::BitmapObject>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPerPixel = 24;
    bitmap->surface.width = width;
    bitmap->surface.height = height;
    bitmap->surface.stride = stride;
    bitmap->surface.top = pixels;
    const HBITMAP handle = platform::add_handle(std::move(bitmap));
    if (handle == 0) {
        return 0;
    }
    const HDC dc = CreateCompatibleDC(0);
    if (dc == 0 || SelectObject(dc, handle) == 0) {
        DeleteDC(dc);
        DeleteObject(handle);
        return 0;
    }
    return dc;
}

int32_t KSV_WINAPI KsvDeleteBufferDC(uint32_t hdc) {
    const HGDIOBJ bitmap = GetCurrentObject(hdc, OBJ_BITMAP);
    if (bitmap == 0 || DeleteDC(hdc) == FALSE) {
        return 0;
    }
    DeleteObject(bitmap);
    return 1;
}
