// A memory DC with a white 24-bit DIB section selected, for pixel tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/faults.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_testing.h"

struct Page {
    Page(int width, int height, bool topDown = true, COLORREF fill = 0xFFFFFF) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER),
                          width,
                          topDown ? -height : height,
                          1,
                          24,
                          BI_RGB,
                          0,
                          0,
                          0,
                          0,
                          0};
        dc = CreateCompatibleDC(0);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, 0, 0);
        old = SelectObject(dc, bitmap);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                set(x, y, fill);
            }
        }
    }
    ~Page() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    COLORREF at(int x, int y) const { return platform::dib_pixel(bitmap, x, y); }
    void set(int x, int y, COLORREF c) {
        const platform::DibPixels p = platform::dib_pixels(bitmap);
        uint8_t* px = p.top + p.stride * y + 3 * x;
        px[0] = GetBValue(c);
        px[1] = GetGValue(c);
        px[2] = GetRValue(c);
    }
    // Pixels of colour c within [x0, x1) x [y0, y1).
    int count(COLORREF c, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += at(x, y) == c ? 1 : 0;
            }
        }
        return n;
    }
    int count(COLORREF c) const {
        const platform::DibPixels p = platform::dib_pixels(bitmap);
        return count(c, 0, 0, p.width, p.height);
    }
    // Rows of the page as text, '#' where the colour is not white.
    std::string picture(int x0, int y0, int x1, int y1) const {
        std::string s;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                s += at(x, y) == 0xFFFFFF ? '.' : '#';
            }
            s += '\n';
        }
        return s;
    }

    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    void* bits = nullptr;
};

// Every test starts and ends without GDI objects of its own and with no
// armed faults.
class GdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::clear_faults();
        baseline_ = platform::live_gdi_objects();
    }
    void TearDown() override {
        platform::clear_faults();
        EXPECT_EQ(platform::live_gdi_objects(), baseline_) << "GDI objects leaked";
    }

private:
    size_t baseline_ = 0;
};

// The 8 x 8 screen of the watermark: two bytes per row, bit 7 leftmost.
inline HBITMAP screen_bitmap() {
    static const BYTE rows[16] = {0x7F, 0, 0x00, 0, 0xFF, 0, 0x00, 0,
                                  0xFF, 0, 0x00, 0, 0xFF, 0, 0x00, 0};
    return CreateBitmap(8, 8, 1, 1, rows);
}
