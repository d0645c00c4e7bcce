// Device contexts: creation, selection of objects, drawing state, SaveDC and
// RestoreDC, clipping.
#include <algorithm>
#include <utility>

#include "platform/base/faults.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {

std::shared_ptr<DcObject> find_dc(HDC hdc) {
    return find_handle_as<DcObject>(hdc, ObjectKind::DeviceContext);
}

// Only a 24-bit bitmap can be drawn on; for another depth the Target goes back as constructed, and
// drawing_dc in draw.cpp takes a null surface.top as "cannot draw".
Target target_of(const DcObject& dc) {
    Target t;
    const BitmapObject* bm = dc.state.bitmap.get();
    if (bm == nullptr || bm->bitsPerPixel != 24) {
        return t;
    }
    t.surface = bm->surface;
    t.clip = {0, 0, t.surface.width, t.surface.height};
    // The DC's clip can only shrink the surface's own bounds. On a 100 by 50 surface a clip of
    // {-10, 20, 300, 40} becomes {0, 20, 100, 40}; one wholly outside, say from x 200 to 300, ends
    // with left 200 beyond right 100, which is an empty area.
    if (dc.state.clipped) {
        t.clip = {std::max(t.clip.left, dc.state.clip.left),
                  std::max(t.clip.top, dc.state.clip.top),
                  std::min(t.clip.right, dc.state.clip.right),
                  std::min(t.clip.bottom, dc.state.clip.bottom)};
    }
    return t;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

namespace {

// The cast is unchecked, so the index must name a stock object of type T. The handle and the
// object are filled together, as SelectObject later swaps them together.
template <typename T>
bool select_stock(int index, HGDIOBJ* handle, std::shared_ptr<T>* object) {
    auto o = std::static_pointer_cast<T>(stock_object(index, handle));
    *object = o;
    return o != nullptr;
}

// A setter of one int field of the state, answering the old value.
int set_mode(HDC hdc, int DcState::*field, int mode, int low, int high) {
    auto dc = find_dc(hdc);
    // A mode outside low..high leaves the field as it was, and gets the same 0 as an unknown DC.
    if (!dc || mode < low || mode > high) {
        return 0;
    }
    return std::exchange(dc->state.*field, mode);
}

int get_mode(HDC hdc, int DcState::*field) {
    auto dc = find_dc(hdc);
    return dc ? dc->state.*field : 0;
}

COLORREF set_color(HDC hdc, COLORREF DcState::*field, COLORREF color) {
    auto dc = find_dc(hdc);
    if (!dc) {
        return CLR_INVALID;
    }
    // The top byte is dropped, so 0x02FF8040 is stored as 0xFF8040 and no stored colour can equal
    // CLR_INVALID.
    return std::exchange(dc->state.*field, color & 0xFFFFFF);
}

COLORREF get_color(HDC hdc, COLORREF DcState::*field) {
    auto dc = find_dc(hdc);
    return dc ? dc->state.*field : CLR_INVALID;
}

}  // namespace

HDC CreateCompatibleDC(HDC hdc) {
    // The given DC is only checked for existence; none of its state is copied. 0 is accepted and
    // skips the check.
    if (hdc != 0 && !find_dc(hdc)) {
        return 0;
    }
    if (should_fail(Fault::DeviceContext)) {
        return 0;
    }
    auto dc = std::make_shared<DcObject>();
    DcState& s = dc->state;
    // Every new DC starts with a pen, brush, font and bitmap, because the drawing code reads
    // state.pen without a null check. If one is lacking, the DC is dropped before it ever gets a
    // handle.
    if (!select_stock(BLACK_PEN, &s.penHandle, &s.pen) ||
        !select_stock(WHITE_BRUSH, &s.brushHandle, &s.brush) ||
        !select_stock(SYSTEM_FONT, &s.fontHandle, &s.font) ||
        !select_stock(kDefaultBitmap, &s.bitmapHandle, &s.bitmap)) {
        return 0;
    }
    return add_handle(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
    return remove_handle(hdc, ObjectKind::DeviceContext) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    auto dc = find_dc(hdc);
    if (!dc) {
        return 0;
    }
    DcState& s = dc->state;
    // Handle and object must change together: the handle is what the next SelectObject or
    // GetCurrentObject answers, the shared pointer is what drawing uses and what keeps the object
    // alive while selected.
    auto swap = [object](HGDIOBJ& handle, auto& slot, auto found) {
        slot = std::move(found);
        return std::exchange(handle, object);
    };
    if (auto pen = find_handle_as<PenObject>(object, ObjectKind::Pen)) {
        return swap(s.penHandle, s.pen, pen);
    }
    if (auto brush = find_handle_as<BrushObject>(object, ObjectKind::Brush)) {
        return swap(s.brushHandle, s.brush, brush);
    }
    if (auto font = find_handle_as<FontObject>(object, ObjectKind::Font)) {
        return swap(s.fontHandle, s.font, font);
    }
    if (auto bitmap = find_handle_as<BitmapObject>(object, ObjectKind::Bitmap)) {
        return swap(s.bitmapHandle, s.bitmap, bitmap);
    }
    // A region is not held like the other kinds: its rectangle is copied into the clip, and the
    // answer is the region's complexity or ERROR, not a former handle.
    if (find_handle(object, ObjectKind::Region)) {
        return static_cast<HGDIOBJ>(SelectClipRgn(hdc, object));
    }
    return 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    auto dc = find_dc(hdc);
    if (!dc) {
        return 0;
    }
    switch (type) {
        case OBJ_PEN:
            return dc->state.penHandle;
        case OBJ_BRUSH:
            return dc->state.brushHandle;
        case OBJ_FONT:
            return dc->state.fontHandle;
        case OBJ_BITMAP:
            return dc->state.bitmapHandle;
        default:
            return 0;
    }
}

int SaveDC(HDC hdc) {
    auto dc = find_dc(hdc);
    if (!dc) {
        return 0;
    }
    // The whole state is copied, with shared ownership of the selected objects. The path belongs
    // to the DC and not to its state, so it is not saved. The answer is the new depth, counted
    // from 1.
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC) {
    auto dc = find_dc(hdc);
    if (!dc) {
        return FALSE;
    }
    const int levels = static_cast<int>(dc->saved.size());
    // Negative values count back from the newest level: with 3 saved, -1 means level 3 and -3
    // means level 1, while -4 gives 0 and is refused.
    const int level = savedDC < 0 ? levels + 1 + savedDC : savedDC;
    if (savedDC == 0 || level < 1 || level > levels) {
        return FALSE;
    }
    // The state must be moved out before the resize destroys its slot. Restoring level 2 of 3
    // leaves one saved level, so the levels above it are lost too.
    dc->state = std::move(dc->saved[static_cast<size_t>(level - 1)]);
    dc->saved.resize(static_cast<size_t>(level - 1));
    return TRUE;
}

int SelectClipRgn(HDC hdc, HRGN region) {
    auto dc = find_dc(hdc);
    if (!dc) {
        return ERROR;
    }
    if (region == 0) {
        dc->state.clipped = false;
        return SIMPLEREGION;
    }
    auto r = find_handle_as<RegionObject>(region, ObjectKind::Region);
    if (!r) {
        return ERROR;
    }
    // The rectangle is copied, so later changes to the region do not reach the DC. An empty
    // rectangle still counts as a clip and hides everything, unlike region 0, which lifts
    // clipping.
    dc->state.clipped = true;
    dc->state.clip = r->rect;
    const RECT& c = r->rect;
    return c.left < c.right && c.top < c.bottom ? SIMPLEREGION : NULLREGION;
}

// The ranges of the mode setters start at 1, so an answer of 0 always means failure and never an
// old mode.
int SetROP2(HDC hdc, int mode) {
    return set_mode(hdc, &DcState::rop2, mode, R2_BLACK, R2_WHITE);
}
int GetROP2(HDC hdc) {
    return get_mode(hdc, &DcState::rop2);
}
int SetPolyFillMode(HDC hdc, int mode) {
    return set_mode(hdc, &DcState::fillMode, mode, ALTERNATE, WINDING);
}
int GetPolyFillMode(HDC hdc) {
    return get_mode(hdc, &DcState::fillMode);
}
int SetBkMode(HDC hdc, int mode) {
    return set_mode(hdc, &DcState::bkMode, mode, TRANSPARENT, OPAQUE);
}
int GetBkMode(HDC hdc) {
    return get_mode(hdc, &DcState::bkMode);
}
int SetStretchBltMode(HDC hdc, int mode) {
    return set_mode(hdc, &DcState::stretchMode, mode, BLACKONWHITE, HALFTONE);
}
int GetStretchBltMode(HDC hdc) {
    return get_mode(hdc, &DcState::stretchMode);
}
COLORREF SetTextColor(HDC hdc, COLORREF color) {
    return set_color(hdc, &DcState::textColor, color);
}
COLORREF GetTextColor(HDC hdc) {
    return get_color(hdc, &DcState::textColor);
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return set_color(hdc, &DcState::bkColor, color);
}
COLORREF GetBkColor(HDC hdc) {
    return get_color(hdc, &DcState::bkColor);
}
