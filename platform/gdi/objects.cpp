// Creation and deletion of bitmaps, brushes, pens and regions.
#include "platform/gdi/objects.h"

#include <algorithm>
#include <cstring>

#include "platform/base/faults.h"

namespace platform::gdi {
namespace {

// A DIB section may hold at most this many bytes, so that row arithmetic
// stays far from overflow.
constexpr uint64_t kMaxDibBytes = uint64_t{1} << 30;

// The pattern of a monochrome bitmap: its top-left 8 x 8 pixels at most.
void take_pattern(BrushObject& brush, const BitmapObject& bitmap) {
    // Both sides are capped separately, so a 5 x 20 bitmap gives a 5 x 8 pattern. Since a bitmap
    // is at least 1 x 1, neither side is 0, which matters because the pattern painter divides by
    // the width.
    brush.patternWidth = std::min(bitmap.width, 8);
    brush.patternHeight = std::min(bitmap.height, 8);
    brush.pattern.resize(static_cast<size_t>(brush.patternWidth * brush.patternHeight));
    for (int y = 0; y < brush.patternHeight; ++y) {
        for (int x = 0; x < brush.patternWidth; ++x) {
            // One byte is stored per pixel, in rows of patternWidth without padding. The brush
            // keeps this copy, so later changes to the bitmap do not reach it.
            brush.pattern[static_cast<size_t>(y * brush.patternWidth + x)] =
                bitmap.mono_bit(x, y) ? 1 : 0;
        }
    }
}

}  // namespace

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000 || planes != 1 ||
        bitsPerPixel != 1) {
        return 0;
    }
    if (should_fail(Fault::Bitmap)) {
        return 0;
    }
    auto b = std::make_shared<BitmapObject>();
    b->width = width;
    b->height = height;
    b->bitsPerPixel = 1;
    // Rows are padded to whole 16-bit words: a width of 16 takes 2 bytes, a width of 17 takes 4.
    b->monoStride = static_cast<size_t>((width + 15) / 16 * 2);
    b->mono.assign(b->monoStride * static_cast<size_t>(height), 0);
    // The caller's buffer must hold monoStride * height bytes in the same padded layout. With null
    // bits the bitmap stays all zero, which is black.
    if (bits != nullptr) {
        std::memcpy(b->mono.data(), bits, b->mono.size());
    }
    return add_handle(std::move(b));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
    // Cleared before the first check, so each failing return leaves the caller with a null
    // pointer.
    if (bits != nullptr) {
        *bits = nullptr;
    }
    if (info == nullptr || usage != DIB_RGB_COLORS || section != 0) {
        return 0;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // INT32_MIN is refused because its negation below does not fit an int.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 24 ||
        h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
        return 0;
    }
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // Each row is padded to a multiple of 4 bytes, so a width of 5 needs 15 bytes and takes 16.
    // The sum is done in 64 bits because three times a large width overflows 32.
    const uint64_t stride = (uint64_t{static_cast<uint32_t>(h.biWidth)} * 3 + 3) / 4 * 4;
    if (stride * static_cast<uint64_t>(height) > kMaxDibBytes) {
        return 0;
    }
    if (should_fail(Fault::Bitmap)) {
        return 0;
    }
    auto b = std::make_shared<BitmapObject>();
    b->width = h.biWidth;
    b->height = height;
    b->bitsPerPixel = 24;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    // The trailing parentheses zero the pixels, so a new section is black. With nothrow, lack of
    // memory shows as a null pointer and ends in a 0 handle.
    b->storage.reset(new (std::nothrow) uint8_t[bytes]());
    if (!b->storage) {
        return 0;
    }
    b->surface.width = b->width;
    b->surface.height = height;
    // A negative height means the top row comes first in memory. Otherwise the bottom row does,
    // and the surface walks backwards: with 3 rows of 16 bytes, top is at offset 32, the stride is
    // -16 and row(2) is at offset 0.
    if (h.biHeight < 0) {
        b->surface.top = b->storage.get();
        b->surface.stride = static_cast<ptrdiff_t>(stride);
    } else {
        b->surface.top = b->storage.get() + bytes - stride;
        b->surface.stride = -static_cast<ptrdiff_t>(stride);
    }
    // This is the start of the storage, hence the bottom row of a bottom-up section. The bitmap
    // object owns the memory, so the pointer is valid only while that object lives.
    if (bits != nullptr) {
        *bits = b->storage.get();
    }
    return add_handle(std::move(b));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    if (should_fail(Fault::Region)) {
        return 0;
    }
    auto r = std::make_shared<RegionObject>();
    // The corners may come in either order; sorting them keeps left <= right and top <= bottom.
    r->rect = {std::min(left, right), std::min(top, bottom), std::max(left, right),
               std::max(top, bottom)};
    return add_handle(std::move(r));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_NULL) {
        return 0;
    }
    if (should_fail(Fault::Pen)) {
        return 0;
    }
    auto p = std::make_shared<PenObject>();
    p->null = style == PS_NULL;
    // Widths of 0 and below become 1, which the stroker draws as a thin line.
    p->width = std::max(width, 1);
    p->color = color & 0xFFFFFF;
    return add_handle(std::move(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    if (should_fail(Fault::Brush)) {
        return 0;
    }
    auto b = std::make_shared<BrushObject>();
    b->color = color & 0xFFFFFF;
    return add_handle(std::move(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto bm = find_handle_as<BitmapObject>(bitmap, ObjectKind::Bitmap);
    // Only the 1-bit kind fills `mono`, which take_pattern reads, so a DIB section is refused
    // here.
    if (!bm || bm->bitsPerPixel != 1) {
        return 0;
    }
    if (should_fail(Fault::Brush)) {
        return 0;
    }
    auto b = std::make_shared<BrushObject>();
    b->style = BrushObject::Style::Pattern;
    take_pattern(*b, *bm);
    return add_handle(std::move(b));
}

BOOL DeleteObject(HGDIOBJ object) {
    // Device contexts are not among these kinds, so a DC handle falls through to FALSE.
    for (ObjectKind kind : {ObjectKind::Pen, ObjectKind::Brush, ObjectKind::Font,
                            ObjectKind::Bitmap, ObjectKind::Region}) {
        auto o = find_handle_as<GdiObject>(object, kind);
        if (!o) {
            continue;
        }
        // Deleting a stock object reports success but leaves it in place, as it is shared by the
        // whole process.
        if (o->stock) {
            return TRUE;
        }
        // A DC that has the object selected holds its own shared_ptr, so the object outlives its
        // handle until the DC lets go of it.
        return remove_handle(object, kind) ? TRUE : FALSE;
    }
    return FALSE;
}
