// Brushes and the XOR pass of the page-mode blend.
#include "wmkdraw/page_passes.h"

namespace wmk {
namespace {

// The pattern bitmap: rows padded to 16 bits, so the second byte of each row is 0.
HBITMAP create_screen_bitmap() {
    BYTE bits[kPatternSide * 2] = {};
    for (int row = 0; row < kPatternSide; ++row) {
        bits[row * 2] = kScreenRows[static_cast<size_t>(row)];
    }
    return CreateBitmap(kPatternSide, kPatternSide, 1, 1, bits);
}

}  // namespace

bool create_blend_brushes(const WMK_INFO& info, BlendBrushes& brushes) {
    brushes = {};
    brushes.xorBrush = CreateSolidBrush(info.color);
    if (brushes.xorBrush == 0) {
        return false;
    }
    if (info.drawFlags != 0) {
        brushes.fillBrush = CreateSolidBrush(info.color);
    } else {
        brushes.pattern = create_screen_bitmap();
        if (brushes.pattern != 0) {
            brushes.fillBrush = CreatePatternBrush(brushes.pattern);
        }
    }
    if (brushes.fillBrush == 0) {
        delete_blend_brushes(brushes);
        return false;
    }
    return true;
}

void delete_blend_brushes(BlendBrushes& brushes) {
    for (HGDIOBJ object : {brushes.fillBrush, brushes.pattern, brushes.xorBrush}) {
        if (object != 0) {
            DeleteObject(object);
        }
    }
    brushes = {};
}

void xor_page(HDC hdc, HBRUSH xorBrush, const RECT& page) {
    SavedObjects saved{SelectObject(hdc, xorBrush), SelectObject(hdc, GetStockObject(NULL_PEN))};
    SetBkMode(hdc, TRANSPARENT);
    SetROP2(hdc, R2_XORPEN);
    Rectangle(hdc, page.left, page.top, page.right, page.bottom);
    restore_objects(hdc, saved);
}

SavedObjects select_blend_fill(HDC hdc, HBRUSH fillBrush) {
    SavedObjects saved{SelectObject(hdc, fillBrush), SelectObject(hdc, GetStockObject(NULL_PEN))};
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    SetBkColor(hdc, RGB(255, 255, 255));
    SetROP2(hdc, R2_MASKPEN);
    return saved;
}

void restore_objects(HDC hdc, const SavedObjects& saved) {
    SelectObject(hdc, saved.pen);
    SelectObject(hdc, saved.brush);
}

}  // namespace wmk
