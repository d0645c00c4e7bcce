// Brushes and the XOR passes of the page-mode blend.
#include "wmkdraw/page_passes.h"

namespace wmk {
namespace {

// The pattern bitmap: rows padded to 16 bits, so the second byte of each row is 0.
HBITMAP create_screen_bitmap() {
    // Zeroed first, so the padding byte of each row needs no separate write.
    BYTE bits[kPatternSide * 2] = {};
    for (int row = 0; row < kPatternSide; ++row) {
        bits[row * 2] = kScreenRows[static_cast<size_t>(row)];
    }
    return CreateBitmap(kPatternSide, kPatternSide, 1, 1, bits);
}

// XOR with the same colour over the same rectangle undoes itself, so this one function serves as
// pass 1 and pass 3. Brush and page must not change between the two.
void xor_pass(HDC hdc, const PageXor& pass) {
    SavedObjects saved{SelectObject(hdc, pass.brush), SelectObject(hdc, GetStockObject(NULL_PEN))};
    SetBkMode(hdc, TRANSPARENT);
    SetROP2(hdc, R2_XORPEN);
    Rectangle(hdc, pass.page.left, pass.page.top, pass.page.right, pass.page.bottom);
    restore_objects(hdc, saved);
}

}  // namespace

bool create_fill_brush(const WMK_INFO& info, FillBrush& fill) {
    fill = {};
    if (info.drawFlags != 0) {
        fill.brush = CreateSolidBrush(info.color);
    } else {
        fill.pattern = create_screen_bitmap();
        if (fill.pattern != 0) {
            fill.brush = CreatePatternBrush(fill.pattern);
        }
    }
    // One test covers a failed bitmap and a failed brush; in the second case delete_fill_brush
    // still frees the pattern.
    if (fill.brush == 0) {
        delete_fill_brush(fill);
        return false;
    }
    return true;
}

void delete_fill_brush(FillBrush& fill) {
    if (fill.brush != 0) {
        DeleteObject(fill.brush);
    }
    if (fill.pattern != 0) {
        DeleteObject(fill.pattern);
    }
    fill = {};
}

bool create_page_xor(const WMK_INFO& info, const PlacementState& state, PageXor& pass) {
    // Copies the page rectangle, so place must have filled it in page mode before this call.
    pass = {CreateSolidBrush(info.color), state.page, false};
    return pass.brush != 0;
}

void enter_xor(HDC hdc, PageXor& pass) {
    if (!pass.xored) {
        xor_pass(hdc, pass);
        pass.xored = true;
    }
}

void leave_xor(HDC hdc, PageXor& pass) {
    if (pass.xored) {
        xor_pass(hdc, pass);
        pass.xored = false;
    }
}

void finish_page_xor(HDC hdc, PageXor& pass) {
    // Must precede the deletion, because the closing pass still paints with this brush.
    leave_xor(hdc, pass);
    if (pass.brush != 0) {
        DeleteObject(pass.brush);
    }
    pass = {};
}

SavedObjects select_blend_fill(HDC hdc, HBRUSH fillBrush) {
    SavedObjects saved{SelectObject(hdc, fillBrush), SelectObject(hdc, GetStockObject(NULL_PEN))};
    SetBkMode(hdc, TRANSPARENT);
    // A monochrome pattern takes these two colours: black clears the XORed page, white keeps it.
    // With page 0xF0 and colour 0x30, pass 1 gives 0xC0; black makes it 0 and pass 3 yields 0x30,
    // while white keeps 0xC0 and pass 3 returns 0xF0.
    SetTextColor(hdc, RGB(0, 0, 0));
    SetBkColor(hdc, RGB(255, 255, 255));
    SetROP2(hdc, R2_MASKPEN);
    return saved;
}

// Only brush and pen come back. Raster operation, colours and background mode stay changed, which
// is why xor_pass sets its own.
void restore_objects(HDC hdc, const SavedObjects& saved) {
    SelectObject(hdc, saved.pen);
    SelectObject(hdc, saved.brush);
}

}  // namespace wmk
