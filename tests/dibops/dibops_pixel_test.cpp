// Scan-line addressing, the pixel reader and writer, and brush patterns.
#include <gtest/gtest.h>

#include <cstring>

#include "dibops/pattern.h"
#include "dibops/pixel.h"
#include "tests/dibops/band.h"

namespace {

// Checks row addresses, pixel reads and writes, and brush tiles against fixed values. In colour
// mode a pixel travels as blue, green, red; in mono mode only its first byte counts, and the
// reader gives 0xFF or 0x00 there. The row found by DmmScanLine is what the reader and writer work
// on, and both answer -1 for a column outside the bitmap. Band serves as the independent way to
// store a pixel before a read and to fetch it after a write.
constexpr DmmColor kText{0x10, 0x20, 0x30, 0x99};  // working order 30 20 10
constexpr DmmColor kBack{0xA0, 0xB0, 0xC0, 0x99};  // working order C0 B0 A0

TEST(DibPixel, ScanLinesOfSegmentedAndPlainBitmaps) {
    // Three planes of 10 bytes make a 30-byte row, and each 100 rows start a new 64 KB segment.
    // Row 101 is therefore the second row of segment 1, at 65536 + 30, and row 200 opens segment
    // 2.
    Band seg(3, 8, 10, 201, 0, 100);
    const uint8_t* bits = seg.bitmap.bits;
    EXPECT_EQ(DmmScanLine(&seg.bitmap, 0), bits);
    EXPECT_EQ(DmmScanLine(&seg.bitmap, 100), bits + 65536);
    EXPECT_EQ(DmmScanLine(&seg.bitmap, 101), bits + 65536 + 30);
    EXPECT_EQ(DmmScanLine(&seg.bitmap, 200), bits + 2 * 65536);
    EXPECT_EQ(DmmScanLine(&seg.bitmap, 201), nullptr);
    EXPECT_EQ(DmmScanLine(&seg.bitmap, -1), nullptr);

    Band plain(1, 24, 5, 4);
    // A row is 3 * 5 = 15 bytes, so row 3 starts at 45.
    EXPECT_EQ(DmmScanLine(&plain.bitmap, 3), plain.bitmap.bits + 45);
    EXPECT_EQ(DmmScanLine(&plain.bitmap, 4), nullptr);

    // segmentFlag is still 1 here. The plain bitmap above also has scansPerSegment 0, but without
    // the flag its rows are found.
    seg.bitmap.scansPerSegment = 0;  // no scan lines per segment: no rows at all
    EXPECT_EQ(DmmScanLine(&seg.bitmap, 0), nullptr);
    plain.bitmap.bits = nullptr;  // a record without bits has no rows
    EXPECT_EQ(DmmScanLine(&plain.bitmap, 2), nullptr);
}

TEST(DibPixel, ReaderInBothModes) {
    struct Case {
        uint8_t planes, bitsPixel;
        uint8_t b, g, r;  // stored pixel
        uint8_t mono;     // read in mono mode
        uint32_t colour;  // read in colour mode as 0xBBGGRR
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0xFF, 0xC0B0A0},  // set bit: backColor
        {1, 1, 0, 0, 0, 0x00, 0x302010},  // clear bit: textColor
        {3, 1, 1, 1, 1, 0xFF, 0xFFFFFF},           {3, 1, 1, 0, 1, 0x00, 0xFF00FF},
        {1, 24, 0xC0, 0xB0, 0xA0, 0xFF, 0xC0B0A0},  // equal to backColor
        {1, 24, 0xC0, 0xB0, 0xA1, 0x00, 0xC0B0A1},  // one component differs
        {3, 8, 0xC0, 0xB0, 0xA0, 0xFF, 0xC0B0A0},  {3, 8, 0xC1, 0xB0, 0xA0, 0x00, 0xC1B0A0},
    };
    for (const Case& c : cases) {
        // Pixel 8 is the last column and, in the one-bit formats, the first bit of the second
        // byte, so a wrong byte index would show.
        Band band(c.planes, c.bitsPixel, 9, 1);
        band.Put(8, 0, c.b, c.g, c.r);
        DmmPixel out{{0x55, 0x55, 0x55}};
        const uint8_t* row = DmmScanLine(&band.bitmap, 0);
        ASSERT_EQ(DmmGetPixel(&band.bitmap, row, 8, &out, &kText, &kBack, kMonoMode), 0);
        EXPECT_EQ(out.c[0], c.mono) << int(c.planes) << "x" << int(c.bitsPixel);
        ASSERT_EQ(DmmGetPixel(&band.bitmap, row, 8, &out, &kText, &kBack, kColourMode), 0);
        EXPECT_EQ(uint32_t{out.c[0]} << 16 | out.c[1] << 8 | out.c[2], c.colour);

        DmmPixel untouched{{1, 2, 3}};
        // Column 9 is the first past the width, 0xFFFF is what -1 becomes in 16 bits, and 8 is
        // neither of the two modes. A refused read leaves the output as it was.
        EXPECT_EQ(DmmGetPixel(&band.bitmap, row, 9, &untouched, &kText, &kBack, kMonoMode), -1);
        EXPECT_EQ(DmmGetPixel(&band.bitmap, row, 0xFFFF, &untouched, &kText, &kBack, kColourMode),
                  -1);
        EXPECT_EQ(DmmGetPixel(&band.bitmap, row, 0, &untouched, &kText, &kBack, 8), -1);
        EXPECT_EQ(untouched.c[0], 1);
    }
    // Three planes of 24 bits is not a format the reader knows, so even column 0 is refused.
    Band odd(3, 24, 4, 1);
    DmmPixel out{};
    EXPECT_EQ(DmmGetPixel(&odd.bitmap, odd.bitmap.bits, 0, &out, &kText, &kBack, kColourMode), -1);
}

TEST(DibPixel, WriterInBothModes) {
    struct Case {
        uint8_t planes, bitsPixel;
        int mode;
        DmmPixel in;
        uint32_t stored;  // Band::Get of pixel 8
    };
    // In mono mode a non-zero byte counts as set, as 0x01 shows. Writing colour to a single
    // one-bit plane sets the bit only on an exact match with backColor. With three one-bit planes
    // each component gives its top bit, so 80, 7F, FF is stored as 1, 0, 1.
    const Case cases[] = {
        {1, 1, kMonoMode, {{0x01, 0, 0}}, 1},
        {1, 1, kMonoMode, {{0x00, 0, 0}}, 0},
        {1, 1, kColourMode, {{0xC0, 0xB0, 0xA0}}, 1},
        {1, 1, kColourMode, {{0xC0, 0xB0, 0xA1}}, 0},
        {3, 1, kColourMode, {{0x80, 0x7F, 0xFF}}, 0x010001},
        {3, 1, kMonoMode, {{0xFF, 0, 0}}, 0x010101},  // backColor's top bits
        {3, 1, kMonoMode, {{0x00, 0, 0}}, 0x000000},  // textColor's top bits
        {1, 24, kMonoMode, {{0xFF, 0, 0}}, 0xC0B0A0},
        {1, 24, kMonoMode, {{0x00, 0, 0}}, 0x302010},
        {1, 24, kColourMode, {{1, 2, 3}}, 0x010203},
        {3, 8, kMonoMode, {{0xFF, 0, 0}}, 0xC0B0A0},
        {3, 8, kColourMode, {{1, 2, 3}}, 0x010203},
    };
    for (const Case& c : cases) {
        Band band(c.planes, c.bitsPixel, 10, 1);
        // 0x5A mixes set and clear bits, so a neighbour changed in either direction is noticed.
        band.Fill(0x5A);
        uint8_t* row = DmmScanLine(&band.bitmap, 0);
        ASSERT_EQ(DmmSetPixel(&band.bitmap, row, 8, &c.in, &kText, &kBack, c.mode), 0);
        EXPECT_EQ(band.Get(8, 0), c.stored) << int(c.planes) << "x" << int(c.bitsPixel);
        // A second band with the same fill gives the expected value of the neighbours in each
        // format.
        Band before(c.planes, c.bitsPixel, 10, 1);
        before.Fill(0x5A);
        for (int x = 0; x < 10; ++x) {
            if (x != 8) {
                EXPECT_EQ(band.Get(x, 0), before.Get(x, 0)) << "neighbour " << x;
            }
        }
        std::vector<uint8_t> copy = band.bytes;
        // Column 10 is outside the width, yet in the one-bit formats its bit lies in a byte the
        // row owns. Comparing the whole buffer catches a write there.
        EXPECT_EQ(DmmSetPixel(&band.bitmap, row, 10, &c.in, &kText, &kBack, c.mode), -1);
        EXPECT_EQ(band.bytes, copy);
    }
}

TEST(DibPattern, BuildAndLookUp) {
    uint8_t pattern[128] = {};
    pattern[0] = 0x80;  // only bit (0, 0)
    DmmBrush hatched{};
    hatched.style = 2;
    hatched.color = {0x11, 0x22, 0x33};
    hatched.backColor = {0x44, 0x55, 0x66};
    hatched.pattern = pattern;
    DmmDrawMode mode = MakeDrawMode(13, 1, kBack, kText);

    static uint8_t cache[kTileBytes];
    ASSERT_EQ(DmmBuildPattern(cache, &hatched, &mode, kColourMode), 1);
    DmmPixel p{};
    // The tile repeats every 32 pixels both ways, also below zero, so each of these points is tile
    // pixel (0, 0).
    for (auto [x, y] : {std::pair{0, 0}, {32, 32}, {64, 0}, {-32, -64}}) {
        DmmPatternPixel(cache, x, y, &p, kColourMode);
        EXPECT_EQ(p.c[0], 0x33);
        EXPECT_EQ(p.c[2], 0x11);
    }
    // The tile stores backColor for a clear bit even though backMode is 1 here.
    DmmPatternPixel(cache, 1, 0, &p, kColourMode);
    EXPECT_EQ(p.c[0], 0x66);
    EXPECT_EQ(DmmPatternPixel(cache, 1, 0, &p, 8), -1);
    // The hatch lookup wraps in the same way: (32, -32) is bit (0, 0). A null pattern reads as
    // clear.
    EXPECT_EQ(DmmHatchBit(pattern, 32, -32), 1);
    EXPECT_EQ(DmmHatchBit(pattern, 31, 0), 0);
    EXPECT_EQ(DmmHatchBit(nullptr, 0, 0), 0);

    DmmBrush styled = hatched;  // pattern brush: draw-mode colours, white test in mono mode
    styled.style = 3;
    // With white text on black, a set pattern bit becomes white and so a set tile bit; the tile's
    // first byte equals the pattern's 0x80.
    DmmDrawMode whiteText = MakeDrawMode(13, 1, kBlack, kWhite);
    // The known fill shows where the mono build stops: byte 128 must still be 0x5A.
    std::memset(cache, 0x5A, sizeof cache);
    ASSERT_EQ(DmmBuildPattern(cache, &styled, &whiteText, kMonoMode), 1);
    EXPECT_EQ(cache[0], 0x80);
    EXPECT_EQ(cache[1], 0x00);
    EXPECT_EQ(cache[128], 0x5A) << "mono tiles use 128 bytes";
    DmmPatternPixel(cache, 0, 0, &p, kMonoMode);
    EXPECT_EQ(p.c[0], 0xFF);

    DmmBrush solid = hatched;
    solid.style = 0;
    // A solid brush needs no pattern. The far corner (31, 31) is read to show that the colour
    // fills more than the first pixel.
    solid.pattern = nullptr;
    ASSERT_EQ(DmmBuildPattern(cache, &solid, &mode, kColourMode), 1);
    DmmPatternPixel(cache, 31, 31, &p, kColourMode);
    EXPECT_EQ(p.c[0], 0x33);

    uint8_t before[kTileBytes];
    std::memcpy(before, cache, sizeof cache);
    // For these styles the build returns 0 and leaves the previous tile in the cache, so a caller
    // must test the result before using the tile.
    for (int16_t style : {1, 4, -1}) {
        DmmBrush none = hatched;
        none.style = style;
        EXPECT_EQ(DmmBuildPattern(cache, &none, &mode, kColourMode), 0);
    }
    EXPECT_EQ(std::memcmp(before, cache, sizeof cache), 0);
}

}  // namespace
