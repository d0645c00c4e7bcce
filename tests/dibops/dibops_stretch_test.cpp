// DIB stretching: sampling, source formats, channels, clipping and results.
#include <gtest/gtest.h>

#include <cstring>

#include "dibops/stretch.h"
#include "tests/dibops/band.h"

namespace {

// A DIB: header (with room for masks) plus colour table, and its rows.
struct Dib {
    std::vector<uint8_t> info, bits;
    int stride;

    // The header is 40 bytes, and masks or a colour table follow directly at offset 40. The buffer
    // holds the largest table, 256 entries of four bytes, and fields that are not written stay
    // zero.
    Dib(int width, int height, int bitCount, uint32_t compression = 0) : info(40 + 12 + 1024) {
        const uint32_t size = 40;
        std::memcpy(info.data(), &size, 4);
        std::memcpy(info.data() + 4, &width, 4);
        std::memcpy(info.data() + 8, &height, 4);
        const uint16_t count = static_cast<uint16_t>(bitCount);
        std::memcpy(info.data() + 14, &count, 2);
        std::memcpy(info.data() + 16, &compression, 4);
        // A row is rounded up to whole bytes and then to a multiple of four. One 24-bit pixel
        // takes 3 bytes and gets a stride of 4; sixteen 1-bit pixels take 2 and also get 4.
        stride = ((width * bitCount + 7) / 8 + 3) & ~3;
        bits.assign(size_t(stride) * height, 0);
    }
    void Colour(int index, uint8_t b, uint8_t g, uint8_t r) {
        // Table entries run blue, green, red and a spare byte, the reverse of the order in a brush
        // colour.
        info[40 + 4 * index] = b, info[41 + 4 * index] = g, info[42 + 4 * index] = r;
    }
    void Masks(uint32_t r, uint32_t g, uint32_t b) {
        std::memcpy(info.data() + 40, &r, 4);
        std::memcpy(info.data() + 44, &g, 4);
        std::memcpy(info.data() + 48, &b, 4);
    }
    uint8_t* Row(int dibRow) { return bits.data() + size_t(stride) * dibRow; }
};

class DibStretch : public testing::TestWithParam<bool> {
    platform::DisabledTiers tiers_{PathTiers(GetParam())};
};

// The back colour has three different channels, so a comparison that mixed up red and blue would
// not match it in the monochrome checks below.
const DmmDrawMode kMode = MakeDrawMode(13, 1, {0x10, 0x20, 0x30, 0}, kBlack);
// The full int16_t range, so that clipping has no effect unless a test passes its own rectangle.
const DmmRect kNoClip{-32768, -32768, 32767, 32767};

// Both rectangles are x, y, width and height. The source y counts DIB rows from the bottom, while
// the destination y counts from the top of the band.
int32_t Stretch(Band& dest, std::array<int16_t, 4> to, std::array<uint16_t, 4> from, Dib& dib,
                uint8_t code = 0xCC, const DmmRect& clip = kNoClip,
                const DmmBrush* brush = nullptr) {
    return DMM32_StretchDIB(&dest.bitmap, to.data(), from.data(), dib.bits.data(), dib.info.data(),
                            Rop(code), brush, &kMode, &clip);
}

TEST_P(DibStretch, NearestNeighbourSampling) {
    Dib dib(4, 2, 8);
    for (int i = 0; i < 8; ++i) {
        dib.Colour(i, uint8_t(i), 0, 0);
    }
    const uint8_t rows[2][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}};  // DIB row 0 is the bottom
    std::memcpy(dib.Row(0), rows[0], 4);
    std::memcpy(dib.Row(1), rows[1], 4);
    Band band(1, 24, 4, 4);
    EXPECT_EQ(Stretch(band, {0, 0, 4, 4}, {0, 0, 2, 2}, dib), 2);
    // A destination column x reads source column x * 2 / 4, so each source pixel fills a 2 x 2
    // block. The colour index was stored in blue, which Get returns in its high byte, hence the
    // shift by 16.
    const uint32_t enlarged[4][4] = {{4, 4, 5, 5}, {4, 4, 5, 5}, {0, 0, 1, 1}, {0, 0, 1, 1}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(band.Get(x, y), enlarged[y][x] << 16) << x << "," << y;
        }
    }
    Band small(1, 24, 2, 1);
    // Shrinking skips pixels and does not average them: column 1 reads 1 * 4 / 2 = 2.
    Stretch(small, {0, 0, 2, 1}, {0, 0, 4, 1}, dib);
    EXPECT_EQ(small.Get(0, 0), 0u << 16);
    EXPECT_EQ(small.Get(1, 0), 2u << 16);
    // The source origin is added after scaling. Column 1 reads 1 + 1 * 3 / 2 = 2 in DIB row 1,
    // which holds index 6.
    Stretch(small, {0, 0, 2, 1}, {1, 1, 3, 1}, dib);
    EXPECT_EQ(small.Get(0, 0), 5u << 16);
    EXPECT_EQ(small.Get(1, 0), 6u << 16);
}

TEST_P(DibStretch, SourceFormats) {
    Band band(1, 24, 2, 1);
    Dib one(16, 1, 1);
    one.Colour(1, 0xAA, 0xBB, 0xCC);
    one.Row(0)[0] = 0x10;  // pixel 3
    Stretch(band, {0, 0, 1, 1}, {3, 0, 1, 1}, one);
    EXPECT_EQ(band.Get(0, 0), 0xAABBCCu);

    Dib four(4, 1, 4);
    four.Colour(0x1, 1, 1, 1);
    four.Colour(0xA, 0xA, 0xA, 0xA);
    // The high half of a byte is the left pixel. The row reads 0, 1, A, 0, and the stretch starts
    // at its second pixel.
    four.Row(0)[0] = 0x01;
    four.Row(0)[1] = 0xA0;
    Stretch(band, {0, 0, 2, 1}, {1, 0, 2, 1}, four);
    EXPECT_EQ(band.Get(0, 0), 0x010101u);
    EXPECT_EQ(band.Get(1, 0), 0x0A0A0Au);

    Dib sixteen(2, 1, 16);
    const uint16_t pixels[2] = {0x7FFF, 0x0000};
    std::memcpy(sixteen.Row(0), pixels, 4);
    Stretch(band, {0, 0, 2, 1}, {0, 0, 2, 1}, sixteen);
    EXPECT_EQ(band.Get(0, 0), 0xFFFFFFu);
    // A five-bit channel is shifted left by 3 and gets 7 added, so 31 becomes 255 but 0 becomes 7.
    // Black in a 16-bit DIB is therefore not zero in the band.
    EXPECT_EQ(band.Get(1, 0), 0x070707u);

    Dib thirtyTwo(1, 1, 32);
    const uint32_t pixel = 0x00123456;  // red 12, green 34, blue 56
    std::memcpy(thirtyTwo.Row(0), &pixel, 4);
    Stretch(band, {0, 0, 1, 1}, {0, 0, 1, 1}, thirtyTwo);
    EXPECT_EQ(band.Get(0, 0), 0x563412u);

    Dib odd(1, 1, 2);  // unsupported bit count: nothing drawn, source height returned
    band.Fill(0x77);
    EXPECT_EQ(Stretch(band, {0, 0, 1, 1}, {0, 0, 1, 1}, odd), 1);
    EXPECT_EQ(band.Get(0, 0), 0x777777u);
}

TEST(DibStretchChannels, BitFieldMasks) {
    DmmChannel ch[3];
    const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    DmmSetUpChannels(ch, 16, kBitFields, masks);
    EXPECT_EQ(ch[0].shiftRight, 11);
    EXPECT_EQ(ch[0].shiftLeft, 3);
    // The bias fills the bits that the left shift leaves empty, (1 << 3) - 1 for a five-bit
    // channel. Six-bit green gets a shift of 2 and a bias of 3: 63 * 4 + 3 = 255.
    EXPECT_EQ(ch[0].bias, 7);
    EXPECT_EQ(ch[1].shiftRight, 5);
    EXPECT_EQ(ch[1].shiftLeft, 2);
    EXPECT_EQ(ch[1].bias, 3);
    EXPECT_EQ(DmmChannelValue(ch[1], 0x07E0), 255);
    // The first two masks have no usable bit and fall back to the five-bit positions 10 and 5. The
    // last is cut to its low eight bits, so 0xABC yields 0xBC.
    const uint32_t none[3] = {0, 0x10000, 0xFFF};  // no bit, beyond 16 bits, wider than 8
    DmmSetUpChannels(ch, 16, kBitFields, none);
    EXPECT_EQ(ch[0].shiftRight, 10);
    EXPECT_EQ(ch[0].mask, 0x1F);
    EXPECT_EQ(ch[0].shiftLeft, 0);
    EXPECT_EQ(ch[1].shiftRight, 5);
    EXPECT_EQ(ch[2].mask, 0xFF);
    EXPECT_EQ(ch[2].shiftLeft, 0);
    EXPECT_EQ(DmmChannelValue(ch[2], 0xABC), 0xBC);
}

TEST_P(DibStretch, ClipMonochromeBandsAndResults) {
    Dib dib(1, 1, 24);
    dib.Row(0)[0] = 0x30, dib.Row(0)[1] = 0x20, dib.Row(0)[2] = 0x10;  // the backColor
    Band band(1, 24, 4, 4);
    // The right and bottom edges are exclusive, so of the 4 x 4 block only columns and rows 1 and
    // 2 are drawn.
    const DmmRect clip{1, 1, 3, 3};
    Stretch(band, {0, 0, 4, 4}, {0, 0, 1, 1}, dib, 0xCC, clip);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(band.Get(x, y), inside ? 0x302010u : 0u) << x << "," << y;
        }
    }
    Band mono(1, 1, 8, 1);
    // On a monochrome band a pixel equal to the back colour becomes 1 and another colour 0.
    // Columns 2 to 4 give 0x20 + 0x10 + 0x08 = 0x38.
    Stretch(mono, {2, 0, 3, 1}, {0, 0, 1, 1}, dib);
    EXPECT_EQ(mono.bytes[0], 0x38);
    // A difference of one in blue alone makes the pixel unequal, and the whole row turns to 0.
    dib.Row(0)[0] = 0x31;
    Stretch(mono, {0, 0, 8, 1}, {0, 0, 1, 1}, dib);
    EXPECT_EQ(mono.bytes[0], 0x00);

    DmmBrush hollow{};
    hollow.style = 1;
    // The result is the source height that was asked for, not a count of rows drawn. It is 1 here
    // and for the destination of width 0 below, and 0 when the source height is 0.
    EXPECT_EQ(Stretch(band, {0, 0, 4, 4}, {0, 0, 1, 1}, dib, 0xF0, kNoClip, &hollow), 1);
    band.Fill(0x66);
    EXPECT_EQ(Stretch(band, {0, 0, 0, 4}, {0, 0, 1, 1}, dib), 1);
    EXPECT_EQ(Stretch(band, {0, 0, 4, 4}, {0, 0, 0, 0}, dib), 0);
    EXPECT_EQ(band.bytes, std::vector<uint8_t>(band.bytes.size(), 0x66));
}

INSTANTIATE_TEST_SUITE_P(Paths, DibStretch, testing::Values(true, false),
                         [](const auto& p) { return PathName(p.param); });

}  // namespace
