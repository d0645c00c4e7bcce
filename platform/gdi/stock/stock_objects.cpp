// The stock objects: made on first use, never deleted.
#include <array>
#include <atomic>
#include <mutex>

#include "platform/gdi/objects.h"

namespace platform::gdi {
namespace {

// Hands out one shared object per stock index, made when that index is first asked for. A public
// request passes the index filter of GetStockObject, then stock_object looks in a locked table and
// calls make_stock if the slot is empty. A new object gets its handle and is counted by kind, and
// later requests return the same pair. Fonts depend on a maker registered through
// provide_stock_fonts, so a font index gives null until one is set.
std::array<std::atomic<size_t>, static_cast<size_t>(ObjectKind::Count)> stockCount{};
std::atomic<StockFontMaker> fontMaker{nullptr};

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
            const StockFontMaker maker = fontMaker.load();
            return maker != nullptr ? maker(index) : nullptr;
        }
        case kDefaultBitmap: {
            auto b = std::make_shared<BitmapObject>();
            b->width = 1;
            b->height = 1;
            // One pixel needs one bit, but a row takes two bytes here, so the buffer must stay
            // monoStride * height = 2 bytes.
            b->monoStride = 2;
            b->mono.assign(2, 0);
            return b;
        }
        default:
            return nullptr;
    }
}

}  // namespace

void provide_stock_fonts(StockFontMaker maker) {
    fontMaker.store(maker);
}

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
    // Held while make_stock runs, so two threads cannot both fill a slot. A font maker must
    // therefore not call stock_object, which would take this mutex again.
    std::lock_guard guard(lock);
    Stock& s = table[static_cast<size_t>(index)];
    if (!s.object) {
        s.object = make_stock(index);
        // The slot stays empty after a failure, so a font asked for too early is tried again on
        // the next call.
        if (!s.object) {
            return nullptr;
        }
        // Marked before add_handle, so the object is already flagged as stock when its handle
        // comes into being.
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

using namespace platform::gdi;

HGDIOBJ GetStockObject(int index) {
    // kDefaultBitmap is refused here and can be had only through stock_object.
    if (index < WHITE_BRUSH ||
        (index > NULL_PEN && index != SYSTEM_FONT && index != DEFAULT_GUI_FONT)) {
        return 0;
    }
    HGDIOBJ handle = 0;
    return stock_object(index, &handle) ? handle : 0;
}
