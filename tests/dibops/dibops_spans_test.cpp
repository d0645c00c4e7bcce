// Brush and pen output of scan-line spans.
#include <gtest/gtest.h>

#include "dibops/spans.h"
#include "tests/dibops/band.h"

namespace {

constexpr DmmColor kBack{0x00, 0x00, 0xFF, 0};  // blue
constexpr DmmColor kText{0x00, 0xFF, 0x00, 0};

// gtest sets the parameter before it constructs the fixture, so the initialiser may call GetParam.
// The tier choice is a member and thus stands before the test body begins and lasts until the
// fixture is destroyed.
class DibSpans : public testing::TestWithParam<bool> {
    platform::DisabledTiers tiers_{PathTiers(GetParam())};
};

// Columns a span covers after clipping, as first..last or "dropped".
TEST(DibSpanColumns, RangesAndClipping) {
    struct Case {
        DmmSpan span;
        bool clipped;
        int first, last;  // first > last: dropped
    };
    // A rising span leaves out its right end: {10, 20} covers 10 to 19. A falling or empty one
    // runs from x1 - 1 to x0, so {20, 10} covers 9 to 20 and {5, 5} still covers two columns.
    const Case cases[] = {
        {{10, 20}, false, 10, 19}, {{20, 10}, false, 9, 20}, {{5, 6}, false, 5, 5},
        {{5, 5}, false, 4, 5},     {{10, 20}, true, 12, 14}, {{15, 30}, true, 1, 0},
        {{0, 12}, true, 1, 0},     {{0, 13}, true, 12, 12},
    };
    // The clip leaves columns 12 to 14, its right edge being exclusive. Top and bottom are both 0
    // and yet spans survive, so only the columns take part here.
    const DmmRect clip{12, 0, 15, 0};
    for (const Case& c : cases) {
        int first = 0, last = 0;
        bool kept = DmmSpanColumns(c.span, c.clipped ? &clip : nullptr, first, last);
        EXPECT_EQ(kept, c.first <= c.last) << c.span.x0 << "," << c.span.x1;
        if (kept) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        }
    }
}

TEST_P(DibSpans, SolidHatchedAndHollowBrushes) {
    Band band(1, 24, 40, 3);
    DmmBrush red{};
    red.color = {0xFF, 0, 0};
    const DmmSpan span{2, 38};
    DmmDrawMode copy = MakeDrawMode(13, 1, kBack, kText);
    DMM32_OutputBrush(&band.bitmap, 1, &red, &span, 1, nullptr, &copy);
    // Get returns blue in the high byte and red in the low one, which is why a red brush reads
    // back as 0x0000FF.
    EXPECT_EQ(band.Get(2, 1), 0x0000FFu);
    EXPECT_EQ(band.Get(37, 1), 0x0000FFu);
    EXPECT_EQ(band.Get(38, 1), 0u);
    EXPECT_EQ(band.Get(2, 0), 0u);

    // Operation 11 keeps the destination, so the black brush must leave the red pixels standing.
    DmmDrawMode nop = MakeDrawMode(11, 1, kBack, kText);
    DmmBrush black{};
    DMM32_OutputBrush(&band.bitmap, 1, &black, &span, 1, nullptr, &nop);
    EXPECT_EQ(band.Get(2, 1), 0x0000FFu);

    uint8_t pattern[128] = {};
    // A pattern row takes four bytes, so byte 8 starts row 2, and 0x40 is the second bit from the
    // left. The pattern repeats after 32 columns, hence the same colour at columns 1 and 33.
    pattern[4 * 2] = 0x40;  // bit (1, 2)
    DmmBrush hatched{};
    hatched.style = 2;
    hatched.color = {0, 0, 0xFF};
    hatched.backColor = {0, 0xFF, 0};
    hatched.pattern = pattern;
    band.Fill(0);
    const DmmSpan all{0, 40};
    DMM32_OutputBrush(&band.bitmap, 2, &hatched, &all, 1, nullptr, &copy);
    EXPECT_EQ(band.Get(1, 2), 0xFF0000u);
    EXPECT_EQ(band.Get(33, 2), 0xFF0000u);
    EXPECT_EQ(band.Get(0, 2), 0u);
    // Set pattern bits take the brush colour in either mode. Clear bits leave the destination
    // alone in mode 1 and take the brush's own backColor in mode 2, not the one in the draw mode.
    DmmDrawMode opaque = MakeDrawMode(13, 2, kBack, kText);
    DMM32_OutputBrush(&band.bitmap, 2, &hatched, &all, 1, nullptr, &opaque);
    EXPECT_EQ(band.Get(0, 2), 0x00FF00u);

    DmmBrush hollow{};
    hollow.style = 1;
    band.Fill(0x0F);
    const std::vector<uint8_t> before = band.bytes;
    // Operations 13 and 4 are the pattern and its inverse, codes 0xF0 and 0x0F. A hollow brush has
    // no pattern to offer, and the pattern-free value of both is the destination.
    for (int16_t rop2 : {13, 4}) {
        DmmDrawMode m = MakeDrawMode(rop2, 2, kBack, kText);
        DMM32_OutputBrush(&band.bitmap, 0, &hollow, &all, 1, nullptr, &m);
    }
    // A count of zero draws nothing even though the span pointer is valid.
    DMM32_OutputBrush(&band.bitmap, 0, &red, &all, 0, nullptr, &copy);
    EXPECT_EQ(band.bytes, before);
    // Operation 6 inverts the destination and needs no pattern, so it works through a hollow brush
    // as well: 0x0F becomes 0xF0 in row 0, and row 1 stays.
    DmmDrawMode invert = MakeDrawMode(6, 2, kBack, kText);
    DMM32_OutputBrush(&band.bitmap, 0, &hollow, &all, 1, nullptr, &invert);
    EXPECT_EQ(band.Get(39, 0), 0xF0F0F0u);
    EXPECT_EQ(band.Get(39, 1), 0x0F0F0Fu);
}

TEST_P(DibSpans, ColumnsOutsideTheBitmapAreSkipped) {
    Band band(1, 1, 10, 1);
    DmmBrush white{};
    white.color = {0xFF, 0xFF, 0xFF};
    DmmDrawMode copy = MakeDrawMode(13, 1, kBack, kText);
    // The first span keeps only columns 0 and 1, the second only 8 and 9 of a ten-column row. Each
    // leaves the two top bits of its byte set, 0xC0.
    const DmmSpan spans[] = {{-3, 2}, {8, 20}};
    DMM32_OutputBrush(&band.bitmap, 0, &white, spans, 2, nullptr, &copy);
    EXPECT_EQ(band.bytes[0], 0xC0);
    EXPECT_EQ(band.bytes[1], 0xC0);
    DMM32_OutputBrush(&band.bitmap, 1, &white, spans, 2, nullptr, &copy);  // no row 1
    DMM32_OutputBrush(&band.bitmap, -1, &white, spans, 2, nullptr, &copy);
    EXPECT_EQ(band.bytes[0], 0xC0);
}

TEST_P(DibSpans, StyledPens) {
    DmmPen pen{};
    pen.style = 2;
    // The mask switches four columns on and four off. Columns 0 to 3 and 8 to 11 get the pen
    // colour, while 4 to 7 and 12 to 15 are gaps. Column 16 below lies past the first span, whose
    // right end is exclusive.
    pen.styleMask = 0xF0F0F0F0;
    pen.color = {0xFF, 0, 0};
    const DmmSpan spans[] = {{0, 16}, {32, 48}};
    Band band(1, 24, 50, 1);
    band.Fill(0x11);
    DmmDrawMode transparent = MakeDrawMode(13, 1, kBack, kText);
    DMM32_OutputPen(&band.bitmap, 0, &pen, spans, 2, nullptr, &transparent);
    for (int x : {0, 3, 8, 11, 32, 35, 40, 43}) {
        EXPECT_EQ(band.Get(x, 0), 0x0000FFu) << x;
    }
    for (int x : {4, 7, 12, 15, 36, 47, 16}) {
        EXPECT_EQ(band.Get(x, 0), 0x111111u) << x;
    }
    // In mode 2 the gaps are painted with the draw mode's back colour, and the dashes stay as they
    // were.
    DmmDrawMode opaque = MakeDrawMode(13, 2, kBack, kText);
    DMM32_OutputPen(&band.bitmap, 0, &pen, spans, 2, nullptr, &opaque);
    EXPECT_EQ(band.Get(4, 0), 0xFF0000u);
    EXPECT_EQ(band.Get(3, 0), 0x0000FFu);

    DmmPen solid{};
    // Style 0 does not treat a clear mask bit as a gap: the same transparent mode that spared the
    // dashed pen's gaps lets this pen paint.
    solid.styleMask = 0;
    band.Fill(0x11);
    DMM32_OutputPen(&band.bitmap, 0, &solid, spans, 1, nullptr, &transparent);
    EXPECT_EQ(band.Get(9, 0), 0xFF0000u) << "solid pen with an empty mask paints backColor";

    // Operation 7 is exclusive or, so drawing the same spans a second time must restore the
    // starting bytes exactly.
    DmmDrawMode xorPen = MakeDrawMode(7, 1, kBack, kText);
    const std::vector<uint8_t> before = band.bytes;
    DMM32_OutputPen(&band.bitmap, 0, &pen, spans, 2, nullptr, &xorPen);
    EXPECT_NE(band.bytes, before);
    DMM32_OutputPen(&band.bitmap, 0, &pen, spans, 2, nullptr, &xorPen);
    EXPECT_EQ(band.bytes, before);
    DmmDrawMode nop = MakeDrawMode(11, 1, kBack, kText);
    DMM32_OutputPen(&band.bitmap, 0, &pen, spans, 2, nullptr, &nop);
    EXPECT_EQ(band.bytes, before);

    Band mono(1, 1, 8, 1);
    mono.Fill(0xFF);
    DmmPen nearlyWhite{};
    nearlyWhite.styleMask = 0xFFFFFFFF;
    // One step below white in blue is enough to clear the bits of a monochrome row. The colour is
    // not rounded to the nearer of black and white.
    nearlyWhite.color = {0xFF, 0xFF, 0xFE};
    const DmmSpan row{0, 8};
    DMM32_OutputPen(&mono.bitmap, 0, &nearlyWhite, &row, 1, nullptr, &transparent);
    EXPECT_EQ(mono.bytes[0], 0x00);
}

INSTANTIATE_TEST_SUITE_P(Paths, DibSpans, testing::Values(true, false),
                         [](const auto& p) { return PathName(p.param); });

}  // namespace
