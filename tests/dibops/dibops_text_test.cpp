// Text glyph blits and background fills.
#include <gtest/gtest.h>

#include "tests/dibops/band.h"

namespace {

// Paints text through 1-bit glyph bitmaps and fills the background behind it. A clear glyph bit
// takes the paint colour and a set bit leaves the destination alone. The blit takes its column and
// row bounds with the last value included, while the fill takes a rectangle whose right and bottom
// are exclusive. On 1-bit destinations both calls decide by the blue byte of the colour alone.
const DmmDrawMode kGlyphColours = MakeDrawMode(13, 1, kWhite, kBlack);

// The blit reads its colour from the text colour of the mode; operation and background mode are
// left at 0.
DmmDrawMode Paint(DmmColor c) {
    return MakeDrawMode(0, 0, kBlack, c);
}

TEST(DibText, ClearGlyphBitsTakeThePaintColour) {
    Band glyph(1, 1, 16, 4), colour(1, 24, 16, 4), mono(1, 1, 16, 4);
    // Starts with no pixel to paint; the two Put calls then clear one bit each.
    glyph.Fill(0xFF);
    glyph.Put(3, 1, 0, 0, 0);
    glyph.Put(12, 2, 0, 0, 0);
    colour.Fill(0x44);
    const DmmDrawMode paint = Paint({0x01, 0x02, 0x03, 0});
    DMM32_TextBitBlt(&colour.bitmap, &glyph.bitmap, 0, 15, 0, 3, &paint, &kGlyphColours);
    EXPECT_EQ(colour.Get(3, 1), 0x030201u);
    EXPECT_EQ(colour.Get(12, 2), 0x030201u);
    EXPECT_EQ(colour.Get(4, 1), 0x444444u);

    mono.Fill(0x00);
    DMM32_TextBitBlt(&mono.bitmap, &glyph.bitmap, 0, 15, 0, 3, &paint, &kGlyphColours);
    EXPECT_EQ(mono.Get(3, 1), 1u) << "blue byte 0x03 is non-zero";
    EXPECT_EQ(mono.Get(4, 1), 0u);
    const DmmDrawMode blueless = Paint({0xFF, 0xFF, 0x00, 0});
    // Starting from ones makes the painted 0 visible. The colour is bright yellow, yet its blue
    // byte is 0 and so is the bit.
    mono.Fill(0xFF);
    DMM32_TextBitBlt(&mono.bitmap, &glyph.bitmap, 0, 15, 0, 3, &blueless, &kGlyphColours);
    EXPECT_EQ(mono.Get(12, 2), 0u);
    EXPECT_EQ(mono.Get(11, 2), 1u);
}

TEST(DibText, RangesIncludeTheirLastValue) {
    // The glyph stays all zeros, so the ranges alone decide what is painted.
    Band glyph(1, 1, 8, 8), band(1, 24, 8, 8);
    const DmmDrawMode paint = Paint(kWhite);
    DMM32_TextBitBlt(&band.bitmap, &glyph.bitmap, 5, 5, 7, 7, &paint, &kGlyphColours);
    // A first column beyond the last is an empty range, not a reversed one.
    DMM32_TextBitBlt(&band.bitmap, &glyph.bitmap, 6, 5, 0, 7, &paint, &kGlyphColours);
    // Overhanging bounds are cut to the bitmap, leaving columns 0 to 4 of row 7.
    DMM32_TextBitBlt(&band.bitmap, &glyph.bitmap, -4, 4, 7, 32767, &paint, &kGlyphColours);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool painted = (x == 5 && y == 7) || (x <= 4 && y == 7);
            EXPECT_EQ(band.Get(x, y), painted ? 0xFFFFFFu : 0u) << x << "," << y;
        }
    }
}

TEST(DibText, BackgroundFill) {
    Band band(1, 24, 6, 6);
    const DmmDrawMode fill = MakeDrawMode(0, 0, {0x11, 0x22, 0x33, 0}, kBlack);
    // The first has no width. The last is cut to the bitmap, which leaves row 5 over its full
    // width.
    const DmmRect empty{0, 0, 0, 10}, small{2, 3, 4, 5}, wide{-2, 5, 100, 100};
    DMM32_TextBackFill(&band.bitmap, &empty, &fill);
    DMM32_TextBackFill(&band.bitmap, nullptr, &fill);
    EXPECT_EQ(band.bytes, std::vector<uint8_t>(band.bytes.size(), 0));
    DMM32_TextBackFill(&band.bitmap, &small, &fill);
    DMM32_TextBackFill(&band.bitmap, &wide, &fill);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            bool filled = (x >= 2 && x < 4 && y >= 3 && y < 5) || y == 5;
            EXPECT_EQ(band.Get(x, y), filled ? 0x332211u : 0u) << x << "," << y;
        }
    }
    Band mono(1, 1, 8, 1);
    const DmmDrawMode red = MakeDrawMode(0, 0, {0xFF, 0, 0, 0}, kBlack);
    const DmmDrawMode blue = MakeDrawMode(0, 0, {0, 0, 0xFF, 0}, kBlack);
    const DmmRect row{0, 0, 8, 1};
    DMM32_TextBackFill(&mono.bitmap, &row, &blue);
    EXPECT_EQ(mono.bytes[0], 0xFF);
    // Filling over the ones just written shows that red stores zeros and does not merely skip the
    // row.
    DMM32_TextBackFill(&mono.bitmap, &row, &red);
    EXPECT_EQ(mono.bytes[0], 0x00);
}

}  // namespace
