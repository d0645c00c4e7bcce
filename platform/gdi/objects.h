// The objects behind GDI handles: bitmaps, brushes, pens, fonts, regions and
// device contexts with their state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/handles.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/path.h"

namespace platform::gdi {

class FontFace;

// Base of GDI objects; stock objects are never deleted.
struct GdiObject : Object {
    explicit GdiObject(ObjectKind k) : Object(k) {}
    bool stock = false;
};

// A 24-bit drawing surface: rows of blue, green, red bytes.
struct Surface {
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0;  // from a row to the one below
    uint8_t* top = nullptr;
    uint8_t* row(int y) const { return top + stride * y; }
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(ObjectKind::Bitmap) {}
    int width = 0;
    int height = 0;
    int bitsPerPixel = 1;
    // 1 bit: rows of `monoStride` bytes, bit 7 leftmost, 1 = white.
    size_t monoStride = 0;
    std::vector<uint8_t> mono;
    // 24 bits: the DIB section.
    std::unique_ptr<uint8_t[]> storage;
    Surface surface;
    bool mono_bit(int x, int y) const {
        return ((mono[static_cast<size_t>(y) * monoStride + static_cast<size_t>(x) / 8] >>
                 (7 - x % 8)) &
                1) != 0;
    }
};

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(ObjectKind::Brush) {}
    enum class Style : uint8_t { Solid, Null, Pattern } style = Style::Solid;
    COLORREF color = 0;
    // Pattern: width x height bits, row by row, 1 = background colour.
    int patternWidth = 0;
    int patternHeight = 0;
    std::vector<uint8_t> pattern;
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(ObjectKind::Pen) {}
    bool null = false;
    int width = 1;
    COLORREF color = 0;
};

struct FontObject : GdiObject {
    FontObject() : GdiObject(ObjectKind::Font) {}
    LOGFONTA logfont{};
    std::shared_ptr<FontFace> face;
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(ObjectKind::Region) {}
    RECT rect{};
};

// Everything SaveDC keeps.
struct DcState {
    HGDIOBJ penHandle = 0;
    HGDIOBJ brushHandle = 0;
    HGDIOBJ fontHandle = 0;
    HGDIOBJ bitmapHandle = 0;
    std::shared_ptr<PenObject> pen;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<FontObject> font;
    std::shared_ptr<BitmapObject> bitmap;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int fillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    POINT position{0, 0};
    bool clipped = false;
    RECT clip{};
};

struct DcObject : GdiObject {
    DcObject() : GdiObject(ObjectKind::DeviceContext) {}
    DcState state;
    std::vector<DcState> saved;
    PathRecorder path;
};

std::shared_ptr<DcObject> find_dc(HDC hdc);

// The stock object of an index (created on first use), or null; besides the
// public indices, kDefaultBitmap is the 1 x 1 bitmap of a new memory DC.
inline constexpr int kDefaultBitmap = 21;
std::shared_ptr<GdiObject> stock_object(int index, HGDIOBJ* handle);

// Stock objects of a kind made so far (they live as long as the process).
size_t stock_objects(ObjectKind kind);

// The stock brushes, pens and the default bitmap are made by the stock
// objects alone (stock/); the stock fonts by the font layer, which hands
// over its maker when it is linked (stock_fonts.cpp). Without it the stock
// fonts are null.
using StockFontMaker = std::shared_ptr<GdiObject> (*)(int index);
void provide_stock_fonts(StockFontMaker maker);

// The drawing surface of a DC (null top when it holds no DIB section), and
// the rectangle drawing may touch: surface bounds within the clip region.
struct Target {
    Surface surface;
    RECT clip{};
    bool empty() const {
        return surface.top == nullptr || clip.left >= clip.right || clip.top >= clip.bottom;
    }
};
Target target_of(const DcObject& dc);

}  // namespace platform::gdi
