// Block transfer through the exported operation.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "tests/dibops/band.h"

namespace {

// Runs DMM32_BitBlt on small bitmaps and compares the resulting pixels with values worked out by
// hand. The DibBlt cases go through the Blt helper and run twice, with the fixture setting the
// fast-path switch from the test parameter. Where a return value is checked it is 1, even if
// nothing was drawn, so only the pixels show what happened. The last test sets the switch itself
// and lets a read-only page catch needless stores.
constexpr DmmColor kBack{0xA0, 0xB0, 0xC0, 0};  // red, green, blue
// Band::Get puts blue first, so kBack reads back as 0xC0B0A0 and kText as 0x302010.
constexpr DmmColor kText{0x10, 0x20, 0x30, 0};
const DmmDrawMode kTransparent = MakeDrawMode(13, 1, kBack, kText);
const DmmDrawMode kOpaque = MakeDrawMode(13, 2, kBack, kText);

// Each case runs with fast paths on and off.
class DibBlt : public testing::TestWithParam<bool> {
    platform::DisabledTiers tiers_{PathTiers(GetParam())};
};

// The code lands in bits 16 to 23 of the operation, so 0xCC is passed as 0xCC0000. A null source
// reaches the call as a null bitmap.
int32_t Blt(Band& dest, int x, int y, Band* source, int sx, int sy, int w, int h, uint8_t code,
            const DmmBrush* brush = nullptr, const DmmDrawMode& mode = kTransparent) {
    return DMM32_BitBlt(&dest.bitmap, int16_t(x), int16_t(y), source ? &source->bitmap : nullptr,
                        int16_t(sx), int16_t(sy), int16_t(w), int16_t(h), Rop(code), brush, &mode);
}

TEST_P(DibBlt, ConversionsBetweenMonoAndColour) {
    Band mono(1, 1, 1, 1), colour(1, 24, 1, 1);
    mono.Put(0, 0, 1, 0, 0);
    EXPECT_EQ(Blt(colour, 0, 0, &mono, 0, 0, 1, 1, 0xCC), 1);
    EXPECT_EQ(colour.Get(0, 0), 0xC0B0A0u) << "set bit copies as backColor";
    mono.Put(0, 0, 0, 0, 0);
    Blt(colour, 0, 0, &mono, 0, 0, 1, 1, 0xCC);
    EXPECT_EQ(colour.Get(0, 0), 0x302010u) << "clear bit copies as textColor";

    colour.Put(0, 0, 0xC0, 0xB0, 0xA0);
    Blt(mono, 0, 0, &colour, 0, 0, 1, 1, 0xCC);
    EXPECT_EQ(mono.Get(0, 0), 1u);
    // Red differs from backColor by one, which is enough to give a clear bit: only an exact match
    // sets it.
    colour.Put(0, 0, 0xC0, 0xB0, 0xA1);
    Blt(mono, 0, 0, &colour, 0, 0, 1, 1, 0xCC);
    EXPECT_EQ(mono.Get(0, 0), 0u);
}

TEST_P(DibBlt, EndingCodesAndUnsupportedDestinations) {
    DmmBrush hollow{};
    hollow.style = 1;
    Band band(1, 24, 4, 2);
    band.Fill(0x12);
    const std::vector<uint8_t> before = band.bytes;
    // 0xF0 and 0x0F need a pattern that the hollow brush does not give, and 0xAA keeps the
    // destination. The two 0x55 calls would invert, so unchanged bytes show that a zero or
    // negative size draws nothing.
    EXPECT_EQ(Blt(band, 0, 0, nullptr, 0, 0, 4, 2, 0xF0, &hollow), 1);
    EXPECT_EQ(Blt(band, 0, 0, nullptr, 0, 0, 4, 2, 0x0F, &hollow), 1);
    EXPECT_EQ(Blt(band, 0, 0, &band, 0, 0, 4, 2, 0xAA), 1);
    EXPECT_EQ(Blt(band, 0, 0, nullptr, 0, 0, 0, 2, 0x55), 1);
    EXPECT_EQ(Blt(band, 0, 0, nullptr, 0, 0, 4, -1, 0x55), 1);
    EXPECT_EQ(band.bytes, before);
    // 0x55 uses no pattern, so the hollow brush does not stop it: 0x12 inverts to 0xED.
    EXPECT_EQ(Blt(band, 0, 0, nullptr, 0, 0, 4, 2, 0x55, &hollow), 1);
    EXPECT_EQ(band.Get(3, 1), 0xEDEDEDu) << "inversion with a hollow brush";

    // Three planes of 24 bits is a format the operation does not draw to, so the 0x34 fill
    // survives the inversion.
    Band odd(3, 24, 4, 2);
    odd.Fill(0x34);
    EXPECT_EQ(Blt(odd, 0, 0, nullptr, 0, 0, 4, 2, 0x55), 1);
    EXPECT_EQ(odd.bytes, std::vector<uint8_t>(odd.bytes.size(), 0x34));
    EXPECT_EQ(Blt(band, 0, 0, &odd, 0, 0, 4, 2, 0x66), 1) << "unsupported source fails reads";
    EXPECT_EQ(band.Get(0, 0), 0xEDEDEDu);
    EXPECT_EQ(Blt(band, 0, 0, &odd, 0, 0, 4, 2, 0x00), 1) << "a code that reads no source";
    EXPECT_EQ(band.Get(3, 1), 0u);
    EXPECT_EQ(DMM32_BitBlt(nullptr, 0, 0, nullptr, 0, 0, 1, 1, Rop(0x55), nullptr, &kOpaque), 1);
}

TEST_P(DibBlt, HatchedAndPatternBrushes) {
    uint8_t pattern[128] = {};
    pattern[0] = 0xA0;  // bits (0, 0) and (2, 0)
    DmmBrush hatched{};
    hatched.style = 2;
    hatched.color = {0xFF, 0, 0};
    hatched.backColor = {0, 0xFF, 0};
    hatched.pattern = pattern;
    Band band(1, 24, 40, 2);
    band.Fill(0x77);
    // With backMode 1 only set pattern bits are painted, and clear ones keep the 0x77 fill. Column
    // 32 repeats column 0 because the pattern is 32 pixels wide.
    Blt(band, 0, 0, nullptr, 0, 0, 40, 2, 0xF0, &hatched, kTransparent);
    EXPECT_EQ(band.Get(0, 0), 0x0000FFu);
    EXPECT_EQ(band.Get(1, 0), 0x777777u);
    EXPECT_EQ(band.Get(2, 0), 0x0000FFu);
    EXPECT_EQ(band.Get(32, 0), 0x0000FFu);
    EXPECT_EQ(band.Get(0, 1), 0x777777u);

    // With backMode 2 clear bits take the brush's backColor. Column 34 is pattern column 2, a set
    // bit.
    Blt(band, 0, 0, nullptr, 0, 0, 40, 2, 0xF0, &hatched, kOpaque);
    EXPECT_EQ(band.Get(1, 0), 0x00FF00u);
    EXPECT_EQ(band.Get(0, 1), 0x00FF00u);
    EXPECT_EQ(band.Get(34, 0), 0x0000FFu);

    DmmBrush styled = hatched;
    styled.style = 3;
    // Style 3 ignores the brush's own colours and the background mode: set bits take textColor and
    // clear bits backColor.
    for (const DmmDrawMode& mode : {kTransparent, kOpaque}) {
        Blt(band, 0, 0, nullptr, 0, 0, 40, 2, 0xF0, &styled, mode);
        EXPECT_EQ(band.Get(0, 0), 0x302010u);
        EXPECT_EQ(band.Get(1, 0), 0xC0B0A0u);
    }
}

TEST_P(DibBlt, RowsEndAtTheNarrowerBitmap) {
    Band source(1, 24, 3, 2), dest(1, 24, 6, 2);
    source.Fill(0x11);
    dest.Fill(0x99);
    // Source columns 0 to 2 land in destination columns 1 to 3; the requested width of 5 is cut
    // there.
    Blt(dest, 1, 0, &source, 0, 0, 5, 2, 0xCC);
    EXPECT_EQ(dest.Get(0, 0), 0x999999u);
    EXPECT_EQ(dest.Get(3, 1), 0x111111u);
    EXPECT_EQ(dest.Get(4, 1), 0x999999u) << "source column 3 does not exist";

    dest.Fill(0x99);
    Blt(dest, 1, 0, &source, 0, 0, 5, 2, 0xF0);  // reads the source although it ignores it
    EXPECT_EQ(dest.Get(4, 0), 0x999999u);
    EXPECT_EQ(dest.Get(1, 0), 0x000000u) << "no brush: pattern operand 0";

    dest.Fill(0x99);
    Blt(dest, -1, 0, &source, 0, 0, 5, 2, 0x00);  // column -1 reads as 65535: row ends
    EXPECT_EQ(dest.bytes, std::vector<uint8_t>(dest.bytes.size(), 0x99));
    Blt(dest, 0, -1, &source, 0, -1, 6, 2, 0x00);  // row -1 skipped, row 0 cleared
    // 0x00 reads no source, so column 5 is cleared although the source is only three pixels wide.
    EXPECT_EQ(dest.Get(5, 0), 0u);
    EXPECT_EQ(dest.Get(0, 1), 0x999999u);
}

TEST_P(DibBlt, OverlappingCopyReadsOverwrittenPixels) {
    Band band(1, 24, 4, 1);
    band.Put(0, 0, 1, 1, 1);
    // A copy that saved the source first would give 1, 1, 0, 0; working from left to right spreads
    // the first pixel over the row.
    Blt(band, 1, 0, &band, 0, 0, 3, 1, 0xCC);  // each pixel copies the one just written
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(band.Get(x, 0), 0x010101u);
    }
}

// The plain path stores nothing for pixels whose value does not change: a
// read-only destination that already holds the result is left alone.
TEST(DibBltPlain, UnchangedPixelsAreNotWritten) {
    const long page = sysconf(_SC_PAGESIZE);
    void* memory =
        mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    std::memset(memory, 0xFF, size_t(page));
    ASSERT_EQ(mprotect(memory, size_t(page), PROT_READ), 0);
    Band dest(1, 24, 8, 4);
    dest.bitmap.bits = static_cast<uint8_t*>(memory);
    Band source(1, 24, 8, 4);
    source.Fill(0xFF);
    {
        platform::DisabledTiers plain(PathTiers(false));
        EXPECT_EQ(Blt(dest, 0, 0, &source, 0, 0, 8, 4, 0xCC), 1);
        EXPECT_EQ(Blt(dest, 0, 0, nullptr, 0, 0, 8, 4, 0xFF), 1);
    }
    munmap(memory, size_t(page));
}

INSTANTIATE_TEST_SUITE_P(Paths, DibBlt, testing::Values(true, false),
                         [](const auto& p) { return PathName(p.param); });

}  // namespace
