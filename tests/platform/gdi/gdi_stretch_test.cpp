// StretchDIBits: scaling by point sampling, colour tables of 1-, 4- and
// 8-bit DIBs, both row orders, SRCAND against SRCCOPY, clipping.
#include <gtest/gtest.h>

#include <vector>

#include "page_fixture.h"

namespace {

// A DIB in memory: header, colour table and rows.
struct Dib {
    // Builds the header, the colour table straight behind it, and zeroed rows. A negative height
    // marks a top-down DIB, as in the Windows headers. Without colours no table follows the header
    // and biClrUsed is 0.
    Dib(int width, int height, int bitCount, std::vector<RGBQUAD> colors = {}) {
        const size_t table = colors.size() * sizeof(RGBQUAD);
        // Rows are padded to whole 32-bit words. Two 24-bit pixels take 48 bits, (48 + 31) / 32 =
        // 2 words, so 8 bytes; two 1-bit pixels still take 4.
        stride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
        header.resize(sizeof(BITMAPINFOHEADER) + table);
        BITMAPINFOHEADER h{
            sizeof(BITMAPINFOHEADER), width, height, 1, WORD(bitCount), BI_RGB, 0, 0, 0,
            DWORD(colors.size()),     0};
        std::memcpy(header.data(), &h, sizeof h);
        if (!colors.empty()) {
            std::memcpy(header.data() + sizeof h, colors.data(), table);
        }
        // The sign of the height only gives the row order, so it is dropped for the byte count.
        // Zeroed bits mean black at 24 bits and index 0 in a paletted DIB.
        bits.assign(stride * static_cast<size_t>(height < 0 ? -height : height), 0);
    }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
    // Counts rows in storage order, not from the top of the picture: with a positive height, row 0
    // is the bottom one.
    uint8_t* row(int memoryRow) { return bits.data() + stride * static_cast<size_t>(memoryRow); }
    std::vector<uint8_t> header;
    std::vector<uint8_t> bits;
    size_t stride;
};

class GdiStretch : public GdiTest {};

TEST_F(GdiStretch, TwentyFourBitScalesByPointSamplingInBothRowOrders) {
    for (int height : {2, -2}) {
        Dib dib(2, height, 24);
        // Memory rows: the first is the bottom of a bottom-up DIB.
        const COLORREF first[2] = {RGB(255, 0, 0), RGB(0, 255, 0)};
        const COLORREF second[2] = {RGB(0, 0, 255), RGB(10, 20, 30)};
        for (int x = 0; x < 2; ++x) {
            for (int r = 0; r < 2; ++r) {
                const COLORREF c = r == 0 ? first[x] : second[x];
                // 24-bit pixels are stored blue, green, red, the reverse of the argument order of
                // RGB().
                dib.row(r)[3 * x] = GetBValue(c);
                dib.row(r)[3 * x + 1] = GetGValue(c);
                dib.row(r)[3 * x + 2] = GetRValue(c);
            }
        }
        Page p(10, 10);
        // Scaling 2 x 2 to 6 x 4 turns each source pixel into a 3 x 2 block, hence the counts of 6
        // below. The result is the number of source rows, 2, not the 4 rows painted.
        EXPECT_EQ(StretchDIBits(p.dc, 1, 1, 6, 4, 0, 0, 2, 2, dib.bits.data(), dib.info(),
                                DIB_RGB_COLORS, SRCCOPY),
                  2);
        const COLORREF* top = height > 0 ? second : first;
        const COLORREF* bottom = height > 0 ? first : second;
        EXPECT_EQ(p.count(top[0], 1, 1, 4, 3), 6) << height;
        EXPECT_EQ(p.count(top[1], 4, 1, 7, 3), 6) << height;
        EXPECT_EQ(p.count(bottom[0], 1, 3, 4, 5), 6) << height;
        EXPECT_EQ(p.count(bottom[1], 4, 3, 7, 5), 6) << height;
        // Exactly the 24 destination pixels change; a blended or misplaced pixel would upset one
        // of these counts.
        EXPECT_EQ(p.count(0xFFFFFF), 100 - 24);
    }
}

TEST_F(GdiStretch, OppositeSignsMirror) {
    Dib dib(2, -1, 24);
    dib.row(0)[2] = 0xFF;  // left pixel red, right pixel black
    Page p(4, 1);
    // Starting at x = 3 with width -2, the destination covers columns 1 and 2 and is filled from
    // right to left.
    StretchDIBits(p.dc, 3, 0, -2, 1, 0, 0, 2, 1, dib.bits.data(), dib.info(), DIB_RGB_COLORS,
                  SRCCOPY);
    EXPECT_EQ(p.picture(0, 0, 4, 1), ".##.\n");
    EXPECT_EQ(p.at(1, 0), 0u) << "the right source pixel lands on the left";
    EXPECT_EQ(p.at(2, 0), RGB(255, 0, 0));
}

TEST_F(GdiStretch, PalettedDibsLookUpTheirColourTables) {
    struct Case {
        int bitCount;
        uint8_t firstByte;  // pixels 0.. of the only row
        int index0, index1;
    };
    // The first two pixels come from the high bits down: 0x40 is 01000000, so indices 0 and 1;
    // 0x2A splits into the nibbles 2 and 10; at 8 bits the whole byte 0x05 is one pixel.
    const Case cases[] = {{1, 0x40, 0, 1}, {4, 0x2A, 2, 10}, {8, 0x05, 5, 0}};
    for (const Case& c : cases) {
        std::vector<RGBQUAD> table(size_t{1} << c.bitCount);
        for (size_t i = 0; i < table.size(); ++i) {
            // RGBQUAD holds blue, green, red. The three different factors make swapped channels
            // show: index 10 gives blue 30, green 50, red 70.
            table[i] = {BYTE(i * 3), BYTE(i * 5), BYTE(i * 7), 0};
        }
        Dib dib(2, 1, c.bitCount, table);
        dib.row(0)[0] = c.firstByte;
        // Only at 8 bits does the second pixel have a byte of its own; at 1 and 4 bits both pixels
        // sit in the first byte.
        if (c.bitCount == 8) {
            dib.row(0)[1] = 0;
        }
        Page p(4, 1);
        StretchDIBits(p.dc, 0, 0, 2, 1, 0, 0, 2, 1, dib.bits.data(), dib.info(), DIB_RGB_COLORS,
                      SRCCOPY);
        auto color = [&](int i) { return RGB(BYTE(i * 7), BYTE(i * 5), BYTE(i * 3)); };
        EXPECT_EQ(p.at(0, 0), color(c.index0)) << c.bitCount;
        EXPECT_EQ(p.at(1, 0), color(c.index1)) << c.bitCount;
    }
}

TEST_F(GdiStretch, SrcAndBlendsWhereSrcCopyReplaces) {
    Dib dib(1, 1, 24);
    dib.row(0)[0] = 0x0F;  // blue
    dib.row(0)[1] = 0xF0;  // green
    dib.row(0)[2] = 0x33;  // red
    for (DWORD rop : {SRCCOPY, SRCAND}) {
        // The page starts at 0xAA in each channel because on white an AND would give the same
        // result as a copy.
        Page p(3, 3, true, RGB(0xAA, 0xAA, 0xAA));
        StretchDIBits(p.dc, 0, 0, 2, 2, 0, 0, 1, 1, dib.bits.data(), dib.info(), DIB_RGB_COLORS,
                      rop);
        // With SRCAND the channels become 0x33 & 0xAA = 0x22, 0xF0 & 0xAA = 0xA0 and 0x0F & 0xAA =
        // 0x0A.
        const COLORREF want =
            rop == SRCCOPY ? RGB(0x33, 0xF0, 0x0F) : RGB(0x33 & 0xAA, 0xF0 & 0xAA, 0x0F & 0xAA);
        EXPECT_EQ(p.count(want), 4);
        EXPECT_EQ(p.at(2, 2), RGB(0xAA, 0xAA, 0xAA));
    }
}

TEST_F(GdiStretch, ClipsToTheRegionAndRefusesWhatItCannotRead) {
    Dib dib(4, 4, 24);
    Page p(8, 8);
    // Right and bottom edges are exclusive, so the region holds columns 2 and 3 of rows 2 and 3:
    // the 4 black pixels counted below.
    const HRGN clip = CreateRectRgn(2, 2, 4, 4);
    SelectClipRgn(p.dc, clip);
    // SelectClipRgn works with a copy of the region, so the handle can go before drawing.
    DeleteObject(clip);
    StretchDIBits(p.dc, 0, 0, 8, 8, 0, 0, 4, 4, dib.bits.data(), dib.info(), DIB_RGB_COLORS,
                  SRCCOPY);
    EXPECT_EQ(p.count(0), 4);
    EXPECT_EQ(StretchDIBits(p.dc, 0, 0, 8, 8, 0, 0, 4, 4, dib.bits.data(), dib.info(),
                            DIB_RGB_COLORS, 0x00BB0226),
              0);
    // The destination runs from -2000000000 to 100000000 and so spans the whole page. The sum
    // still fits an int, and the result is again the 4 source rows.
    EXPECT_EQ(StretchDIBits(p.dc, -2000000000, 0, 2100000000, 8, 0, 0, 4, 4, dib.bits.data(),
                            dib.info(), DIB_RGB_COLORS, SRCCOPY),
              4)
        << "a huge destination costs only its clipped part";
    Dib odd(4, 4, 8);
    // The colour table is found biSize bytes after the start of the header, so this size points
    // far outside the small vector. The call must give 0 without following it.
    reinterpret_cast<BITMAPINFOHEADER*>(odd.header.data())->biSize = 0x7FFFFFFF;
    EXPECT_EQ(StretchDIBits(p.dc, 0, 0, 8, 8, 0, 0, 4, 4, odd.bits.data(), odd.info(),
                            DIB_RGB_COLORS, SRCCOPY),
              0)
        << "a header size that puts the colour table far away";
    Dib rle(4, 4, 8);
    // A compression other than the BI_RGB written by the constructor is refused, with 0 as the
    // result.
    reinterpret_cast<BITMAPINFOHEADER*>(rle.header.data())->biCompression = 1;
    EXPECT_EQ(StretchDIBits(p.dc, 0, 0, 8, 8, 0, 0, 4, 4, rle.bits.data(), rle.info(),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
}

}  // namespace
