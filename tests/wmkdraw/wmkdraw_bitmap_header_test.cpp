// Where the pixel bits of a bitmap start, which headers are refused, and the drawn size.
#include <gtest/gtest.h>

#include <vector>

#include "wmkdraw/bitmap_watermark.h"

namespace {

BITMAPINFOHEADER header(LONG width, LONG height, WORD bits, DWORD used) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biClrUsed = used;
    return h;
}

BITMAPINFOHEADER compressed(BITMAPINFOHEADER h, DWORD compression, DWORD sizeImage) {
    h.biCompression = compression;
    h.biSizeImage = sizeImage;
    return h;
}

TEST(WmkBitmapHeader, ColourTableAndPixelBytesAgainstTheBlock) {
    struct Row {
        BITMAPINFOHEADER h;
        size_t block;
        bool accepted;
        size_t offset;
    };
    std::vector<Row> rows = {
        {header(4, 2, 8, 0), 40 + 1024 + 8, true, 40 + 1024},  // 256 entries
        {header(4, 2, 8, 0), 40 + 1024 + 7, false, 0},
        {header(4, 2, 8, 3), 40 + 12 + 8, true, 52},
        {header(3, 2, 24, 0), 40 + 24, true, 40},  // rows of 9 bytes padded to 12
        {header(3, 2, 24, 0), 40 + 23, false, 0},
        {header(3, -2, 24, 0), 40 + 24, true, 40},  // top-down
        {header(17, 1, 1, 0), 40 + 8 + 4, true, 48},
        {header(1, 1, 4, 0xFFFFFFFF), 1u << 20, false, 0},
        {header(0x7FFFFFFF, 0x7FFFFFFF, 24, 0), 1u << 20, false, 0},
        {header(-4, 2, 24, 0), 1u << 20, false, 0},
        // Masks before the bits; rows of 8 bytes.
        {compressed(header(3, 2, 16, 0), BI_BITFIELDS, 0), 40 + 12 + 16, true, 52},
        {compressed(header(3, 2, 16, 0), BI_BITFIELDS, 0), 40 + 12 + 15, false, 0},
        // A compressed stream needs its own size, not that of the rows.
        {compressed(header(300, 200, 8, 0), BI_RLE8, 10), 40 + 1024 + 10, true, 1064},
        {compressed(header(300, 200, 8, 0), BI_RLE8, 11), 40 + 1024 + 10, false, 0},
        {compressed(header(30, 20, 4, 0), BI_RLE4, 6), 40 + 64 + 6, true, 104},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        size_t offset = 0;
        EXPECT_EQ(wmk::locate_bitmap_bits(rows[i].h, rows[i].block, offset), rows[i].accepted) << i;
        if (rows[i].accepted) {
            EXPECT_EQ(offset, rows[i].offset) << i;
        }
    }
}

TEST(WmkBitmapHeader, DrawnSizeScalesInOrder) {
    SIZE s = wmk::drawn_bitmap_size(header(640, 480, 24, 0), 100, 50);
    EXPECT_EQ(s.cx, 320);
    EXPECT_EQ(s.cy, 240);
    // 150 * 33 / 100 = 49 first, then 49 * 50 / 100 = 24.
    s = wmk::drawn_bitmap_size(header(33, 33, 24, 0), 150, 50);
    EXPECT_EQ(s.cx, 24);
    s = wmk::drawn_bitmap_size(header(640, -480, 24, 0), 100, 50);
    EXPECT_EQ(s.cy, 240) << "a top-down bitmap is as high as its rows";
}

}  // namespace
