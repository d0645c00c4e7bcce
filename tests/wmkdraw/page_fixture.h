// Pages to draw watermarks on in tests: a 24-bit DIB section in a memory DC,
// pixel snapshots and text watermark records.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_testing.h"
#include "wmkdraw/wmkdraw32.h"

namespace wmktest {

// Holds a DC with a bitmap selected into it, and reads and writes the bitmap's memory directly
// through `pixels`. That view is valid only while the page lives, so nothing taken from at() may
// be kept longer.
struct Page {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    platform::DibPixels pixels;

    // A page whose pixel (x, y) is `fill(x, y)`.
    Page(int width, int height, const std::function<COLORREF(int, int)>& fill) {
        BITMAPINFO bmi{};
        // The negative height asks for a top-down bitmap, so row 0 is the top row in memory. With
        // 24 bits a pixel takes three bytes, which at() relies on.
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap = CreateDIBSection(0, &bmi, DIB_RGB_COLORS, &bits, 0, 0);
        dc = CreateCompatibleDC(0);
        // Drawing on the DC reaches the bitmap only once it is selected; the previous object is
        // kept for the destructor.
        old = SelectObject(dc, bitmap);
        pixels = platform::dib_pixels(bitmap);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                set(x, y, fill(x, y));
            }
        }
    }
    Page(int width, int height)
        : Page(width, height, [](int, int) { return RGB(255, 255, 255); }) {}
    ~Page() {
        // The bitmap has to leave the DC before it is deleted, because GDI does not delete an
        // object that is still selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // Two copies would release the same handles twice.
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    int width() const { return pixels.width; }
    int height() const { return pixels.height; }
    // Coordinates are not checked, so x and y must lie inside the page.
    uint8_t* at(int x, int y) const { return pixels.top + y * pixels.stride + x * 3; }
    COLORREF get(int x, int y) const {
        const uint8_t* p = at(x, y);
        // The bytes lie in the order blue, green, red, so they are swapped here and again in
        // set().
        return RGB(p[2], p[1], p[0]);
    }
    void set(int x, int y, COLORREF c) {
        uint8_t* p = at(x, y);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
    }
    // Goes row by row from the top, so pixel (x, y) is element y * width + x; callers index it
    // that way.
    std::vector<COLORREF> snapshot() const {
        std::vector<COLORREF> all;
        all.reserve(static_cast<size_t>(width()) * height());
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                all.push_back(get(x, y));
            }
        }
        return all;
    }
    int32_t draw(const WMK_INFO& info, uint32_t resolution) {
        // Starting at -1 keeps a call that never writes its result apart from the 0 of a refused
        // drawing.
        int32_t result = -1;
        EXPECT_EQ(WMK_Draw32(dc, &info, resolution, &result), 1);
        return result;
    }
};

// A varied page: every channel differs between neighbours.
inline COLORREF varied(int x, int y) {
    // The casts keep the low eight bits, and * binds tighter than ^. Blue has its top bit set
    // throughout, so it stays at 128 or above.
    return RGB(static_cast<BYTE>(x * 7 + y * 3), static_cast<BYTE>(x * 5 ^ y * 11),
               static_cast<BYTE>(0x80 | (x + y * 13)));
}

inline WMK_INFO text_record(const char* text, BYTE placeMode, BYTE frameStyle, WORD size) {
    WMK_INFO info{};
    info.placeMode = placeMode;
    info.frameStyle = frameStyle;
    info.size = size;
    info.color = RGB(0x30, 0x90, 0xC0);
    info.font.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(info.font.lfFaceName, "IPAexGothic");
    // Copies without a terminator and cuts at the size of the field; a shorter text ends at the
    // zeros the record started with.
    std::memcpy(info.text, text, std::min(std::strlen(text), sizeof info.text));
    return info;
}

// Builds the result a drawing reports: height in the upper 16 bits, width in the lower. 12 x 6
// gives 6 * 65536 + 12 = 393228. The mask keeps a negative width from spilling into the height.
inline int32_t packed(LONG width, LONG height) {
    return static_cast<int32_t>((static_cast<uint32_t>(height) << 16) |
                                (static_cast<uint32_t>(width) & 0xFFFF));
}

}  // namespace wmktest
