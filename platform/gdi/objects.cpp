// Creation and deletion of bitmaps, brushes, pens and regions; stock objects.
#include "platform/gdi/objects.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/base/faults.h"
#include "platform/gdi/font.h"

namespace platform::gdi {
namespace {

// A DIB section may hold at most this many bytes, so that row arithmetic
// stays far from overflow.
constexpr uint64_t kMaxDibBytes = uint64_t{1} << 30;

// One count per ObjectKind, atomic because stock_objects reads it without the mutex that
// stock_object holds while adding to it.
std::array<std::atomic<size_t>, static_cast<size_t>(ObjectKind::Count)> stockCount{};

// Builds a fresh object at each call and registers nothing; stock_object keeps the result and
// gives it a handle. An index without a case, such as 9, yields null.
std::shared_ptr<GdiObject> make_stock(int index) {
    auto brush = [](BrushObject::Style style, COLORREF color) {
        auto b = std::make_shared<BrushObject>();
        b->style = style;
        b->color = color;
        return std::static_pointer_cast<GdiObject>(b);
    };
    auto pen = [](bool null, COLORREF color) {
        auto p = std::make_shared<PenObject>();
        p->null = null;
        p->color = color;
        return std::static_pointer_cast<GdiObject>(p);
    };
    switch (index) {
        case WHITE_BRUSH:
            return brush(BrushObject::Style::Solid, 0xFFFFFF);
        case LTGRAY_BRUSH:
            return brush(BrushObject::Style::Solid, 0xC0C0C0);
        case GRAY_BRUSH:
            return brush(BrushObject::Style::Solid, 0x808080);
        case DKGRAY_BRUSH:
            return brush(BrushObject::Style::Solid, 0x404040);
        case BLACK_BRUSH:
            return brush(BrushObject::Style::Solid, 0x000000);
        case NULL_BRUSH:
            return brush(BrushObject::Style::Null, 0);
        case WHITE_PEN:
            return pen(false, 0xFFFFFF);
        case BLACK_PEN:
            return pen(false, 0x000000);
        case NULL_PEN:
            return pen(true, 0);
        case SYSTEM_FONT:
        case DEFAULT_GUI_FONT: {
            auto f = std::make_shared<FontObject>();
            f->logfont.lfHeight = -16;
            f->logfont.lfWeight = FW_NORMAL;
            f->face = match_face(f->logfont);
            // The font is refused when match_face finds no face. stock_object stores no null, so a
            // later request tries the match again.
            return f->face ? f : nullptr;
        }
        case kDefaultBitmap: {
            auto b = std::make_shared<BitmapObject>();
            b->width = 1;
            b->height = 1;
            // One pixel still takes two bytes, because monochrome rows are padded to 16 bits, as
            // CreateBitmap does.
            b->monoStride = 2;
            b->mono.assign(2, 0);
            return b;
        }
        default:
            return nullptr;
    }
}

// The pattern of a monochrome bitmap: its top-left 8 x 8 pixels at most.
void take_pattern(BrushObject& brush, const BitmapObject& bitmap) {
    // A smaller bitmap gives a smaller pattern: 4 x 20 pixels end as 4 x 8, which is 32 entries.
    brush.patternWidth = std::min(bitmap.width, 8);
    brush.patternHeight = std::min(bitmap.height, 8);
    brush.pattern.resize(static_cast<size_t>(brush.patternWidth * brush.patternHeight));
    for (int y = 0; y < brush.patternHeight; ++y) {
        for (int x = 0; x < brush.patternWidth; ++x) {
            // The pattern holds one byte per pixel and its rows follow each other without padding:
            // with width 8, pixel (3, 2) is entry 2 * 8 + 3 = 19.
            brush.pattern[static_cast<size_t>(y * brush.patternWidth + x)] =
                bitmap.mono_bit(x, y) ? 1 : 0;
        }
    }
}

}  // namespace

// Looks up or creates the object under one lock, so concurrent callers get the same object and the
// same handle. The table's own reference keeps the object alive when no DC holds it. `handle` may
// be null, and is left untouched when the result is null.
std::shared_ptr<GdiObject> stock_object(int index, HGDIOBJ* handle) {
    struct Stock {
        std::shared_ptr<GdiObject> object;
        HGDIOBJ handle = 0;
    };
    static std::mutex lock;
    static std::array<Stock, kDefaultBitmap + 1> table;
    if (index < 0 || index > kDefaultBitmap) {
        return nullptr;
    }
    std::lock_guard guard(lock);
    Stock& s = table[static_cast<size_t>(index)];
    if (!s.object) {
        s.object = make_stock(index);
        if (!s.object) {
            return nullptr;
        }
        // The mark must be set before add_handle makes the object reachable; otherwise
        // DeleteObject could find it unmarked and remove its handle.
        s.object->stock = true;
        s.handle = add_handle(s.object);
        ++stockCount[static_cast<size_t>(s.object->kind)];
    }
    if (handle != nullptr) {
        *handle = s.handle;
    }
    return s.object;
}

size_t stock_objects(ObjectKind kind) {
    return stockCount[static_cast<size_t>(kind)].load();
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

HGDIOBJ GetStockObject(int index) {
    // Refuses the gaps in the numbering, such as 9 to 12, and also kDefaultBitmap, which
    // stock_object itself would accept.
    if (index < WHITE_BRUSH ||
        (index > NULL_PEN && index != SYSTEM_FONT && index != DEFAULT_GUI_FONT)) {
        return 0;
    }
    HGDIOBJ handle = 0;
    return stock_object(index, &handle) ? handle : 0;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // The size limit also keeps the stride arithmetic below within int: the widest row is 0x8000 /
    // 8 = 4096 bytes.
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
    // Rounds the row up to whole 16-bit words: width 17 gives 32 / 16 * 2 = 4 bytes.
    b->monoStride = static_cast<size_t>((width + 15) / 16 * 2);
    b->mono.assign(b->monoStride * static_cast<size_t>(height), 0);
    // `bits` must supply monoStride * height bytes with the same row padding. With null the bitmap
    // stays all 0 bits, which is black.
    if (bits != nullptr) {
        std::memcpy(b->mono.data(), bits, b->mono.size());
    }
    return add_handle(std::move(b));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
    // Cleared before any check, so each failure below leaves the caller with a null pointer.
    if (bits != nullptr) {
        *bits = nullptr;
    }
    if (info == nullptr || usage != DIB_RGB_COLORS || section != 0) {
        return 0;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A larger biSize passes, since just the fields of the basic header are read. INT32_MIN is
    // refused because negating it for the height would overflow.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 24 ||
        h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
        return 0;
    }
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // Rounds three bytes per pixel up to a multiple of 4: width 5 gives (15 + 3) / 4 * 4 = 16. The
    // 64-bit type holds the product with the height for any values that passed the checks.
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
    // The trailing parentheses zero the pixels, so a new section is black. With nothrow a failed
    // allocation gives null, answered as 0 rather than an exception.
    b->storage.reset(new (std::nothrow) uint8_t[bytes]());
    if (!b->storage) {
        return 0;
    }
    b->surface.width = b->width;
    b->surface.height = height;
    if (h.biHeight < 0) {
        b->surface.top = b->storage.get();
        b->surface.stride = static_cast<ptrdiff_t>(stride);
    } else {
        // Bottom-up rows: the top row is last in memory and the stride is negative. With 3 rows of
        // 16 bytes, top is at offset 32 and row(2) is at 32 - 2 * 16 = 0.
        b->surface.top = b->storage.get() + bytes - stride;
        b->surface.stride = -static_cast<ptrdiff_t>(stride);
    }
    // The caller gets the start of the memory, which is the bottom row of a bottom-up section. The
    // bitmap object owns it, so the pointer is valid just as long as that object lives.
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
    // Orders the corners, so left <= right and top <= bottom hold: (10, 0, 2, 5) is kept as (2, 0,
    // 10, 5). An empty rectangle is accepted.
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
    // Zero and negative widths become 1.
    p->width = std::max(width, 1);
    // Drops the top byte, leaving a plain 0x00BBGGRR value.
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
    // Only a monochrome bitmap has the `mono` rows that take_pattern reads; a DIB section leaves
    // that vector empty.
    if (!bm || bm->bitsPerPixel != 1) {
        return 0;
    }
    if (should_fail(Fault::Brush)) {
        return 0;
    }
    auto b = std::make_shared<BrushObject>();
    b->style = BrushObject::Style::Pattern;
    // The bits are copied, so the brush does not depend on the bitmap afterwards.
    take_pattern(*b, *bm);
    return add_handle(std::move(b));
}

// Tries the handle against each deletable kind in turn. DeviceContext is not in the list, so a DC
// handle ends in FALSE.
BOOL DeleteObject(HGDIOBJ object) {
    for (ObjectKind kind : {ObjectKind::Pen, ObjectKind::Brush, ObjectKind::Font,
                            ObjectKind::Bitmap, ObjectKind::Region}) {
        auto o = find_handle_as<GdiObject>(object, kind);
        if (!o) {
            continue;
        }
        // Reports success but keeps the handle, because the stock table goes on giving it out.
        if (o->stock) {
            return TRUE;
        }
        return remove_handle(object, kind) ? TRUE : FALSE;
    }
    return FALSE;
}
