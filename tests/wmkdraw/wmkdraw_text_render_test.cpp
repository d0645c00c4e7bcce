// Text watermarks as a person sees them: which pixels change and to what.
#include <gtest/gtest.h>

#include "tests/wmkdraw/page_fixture.h"
#include "wmkdraw/text_watermark.h"

namespace {

using wmktest::Page;

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// Black bits of the screen pattern, anchored at the page origin.
bool pattern_black(int x, int y) {
    // Odd rows are all black, and rows divisible by eight have one black pixel in eight. That
    // makes 4 * 8 + 1 = 33 black pixels in each 8 x 8 cell.
    return y % 2 == 1 || (y % 8 == 0 && x % 8 == 0);
}

// Records made here differ in drawFlags alone, so a mask taken from the solid form also fits the
// screened form.
WMK_INFO page_record(BYTE drawFlags) {
    WMK_INFO info = wmktest::text_record("WMK", 0, kFrameNone, 48);
    info.drawFlags = drawFlags;
    info.angle = 15;
    info.boxWidth = kWidth;
    info.boxHeight = kHeight;
    return info;
}

// Pixels inside the text: a solid watermark on a white page paints exactly them.
std::vector<bool> text_mask(const WMK_INFO& solid, uint32_t resolution) {
    // On a white page the AND with the colour gives the colour itself, so the pixels of the text
    // can be read off directly.
    Page white(kWidth, kHeight);
    EXPECT_NE(white.draw(solid, resolution), 0);
    std::vector<bool> mask;
    for (COLORREF c : white.snapshot()) {
        // A third colour would mean blended edges, and then a mask of plain yes and no could not
        // describe the text.
        EXPECT_TRUE(c == RGB(255, 255, 255) || c == solid.color);
        mask.push_back(c == solid.color);
    }
    return mask;
}

TEST(WmkTextRender, PageModeScreenChangesOnlyBlackPatternPixelsInsideTheText) {
    WMK_INFO info = page_record(0);
    // The mask comes from the solid record because the screened one would show just those text
    // pixels that lie on black pattern bits.
    std::vector<bool> inside = text_mask(page_record(1), 100);
    Page page(kWidth, kHeight, wmktest::varied);
    std::vector<COLORREF> before = page.snapshot();
    EXPECT_NE(page.draw(info, 100), 0);
    std::vector<COLORREF> after = page.snapshot();
    size_t changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            size_t i = static_cast<size_t>(y) * kWidth + x;
            bool takes = inside[i] && pattern_black(x, y);
            // A screened pixel takes the watermark colour outright, whatever the page had there;
            // it is not mixed with the page as in the solid drawing.
            ASSERT_EQ(after[i], takes ? info.color : before[i]) << x << "," << y;
            changed += takes ? 1 : 0;
        }
    }
    // Without this, a drawing that changed nothing would pass whenever the mask was empty.
    EXPECT_GT(changed, 500u);
}

TEST(WmkTextRender, PageModeSolidMakesTextPixelsPageAndColour) {
    WMK_INFO info = page_record(1);
    std::vector<bool> inside = text_mask(info, 100);
    Page page(kWidth, kHeight, wmktest::varied);
    std::vector<COLORREF> before = page.snapshot();
    page.draw(info, 100);
    std::vector<COLORREF> after = page.snapshot();
    for (size_t i = 0; i < after.size(); ++i) {
        // Solid text is combined with the page by AND: a page pixel 0xF0F0F0 under colour 0x0000FF
        // becomes 0x0000F0. Dark parts of the page therefore stay readable through it.
        ASSERT_EQ(after[i], inside[i] ? (before[i] & info.color) : before[i]) << i;
    }
}

TEST(WmkTextRender, BoxModeChangesNothingOutsideTheBox) {
    // Text far larger than the box, so that only the clip keeps it inside.
    WMK_INFO info = wmktest::text_record("Box", kPlaceBox, kFrameRect, 90);
    info.drawFlags = 1;
    info.angle = 30;
    info.boxX = 60;
    info.boxY = 40;
    info.boxWidth = 120;
    info.boxHeight = 70;
    Page page(kWidth, kHeight, wmktest::varied);
    std::vector<COLORREF> before = page.snapshot();
    page.draw(info, 100);
    size_t inside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The right and bottom edges are exclusive: 60 + 120 = 180 and 40 + 70 = 110 are the
            // first column and row that must stay untouched.
            bool inBox = x >= 60 && x < 180 && y >= 40 && y < 110;
            bool changed = page.get(x, y) != before[static_cast<size_t>(y) * kWidth + x];
            if (!inBox) {
                ASSERT_FALSE(changed) << x << "," << y;
            }
            inside += changed ? 1 : 0;
        }
    }
    // Makes sure that something was drawn inside, as an empty drawing would satisfy the check
    // above.
    EXPECT_GT(inside, 200u);
}

// No mask is used here. Each pixel must either keep its value or be the AND of page and colour,
// which also catches stray values from an intermediate step.
TEST(WmkTextRender, BoxModeMaskBlendsTextWithAnd) {
    WMK_INFO info = wmktest::text_record("And", kPlaceBox, kFrameNone, 40);
    info.boxWidth = kWidth;
    info.boxHeight = kHeight;
    Page page(kWidth, kHeight, wmktest::varied);
    std::vector<COLORREF> before = page.snapshot();
    int32_t result = page.draw(info, 100);
    EXPECT_NE(result, 0);
    std::vector<COLORREF> after = page.snapshot();
    size_t changed = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        ASSERT_TRUE(after[i] == before[i] || after[i] == (before[i] & info.color)) << i;
        changed += after[i] != before[i] ? 1 : 0;
    }
    EXPECT_GT(changed, 200u);
}

// Widths of the runs of `colour` along row y.
std::vector<int> runs(const Page& page, int y, COLORREF colour) {
    std::vector<int> lengths;
    int run = 0;
    // The loop runs to x equal to the width, one past the last pixel, to record a run that ends at
    // the right edge.
    for (int x = 0; x <= page.width(); ++x) {
        if (x < page.width() && page.get(x, y) == colour) {
            ++run;
        } else if (run > 0) {
            lengths.push_back(run);
            run = 0;
        }
    }
    return lengths;
}

// Counts the pixels of the two stem edges in the middle row. Solid drawing keeps the edges
// unbroken, so a run is as long as the pen is wide.
TEST(WmkTextRender, OutlinePenIsFiveInPageModeAndOneInBoxMode) {
    struct Row {
        BYTE placeMode;
        int pen;
    };
    for (Row row : {Row{0, 5}, Row{kPlaceBox, 1}}) {
        // A tall capital I: its stem crosses the middle row as two vertical edges.
        WMK_INFO info = wmktest::text_record("I", row.placeMode, kFrameOutline, 100);
        info.drawFlags = 1;
        info.boxWidth = kWidth;
        info.boxHeight = kHeight;
        info.align = 1;
        Page page(kWidth, kHeight);
        int32_t result = page.draw(info, 100);
        ASSERT_NE(result, 0);
        // Alignment 1 puts the box-mode text at the top left, as page mode does, so half the
        // height from the result is the middle row in both modes.
        int middle = (result >> 16) / 2;
        std::vector<int> edges = runs(page, middle, info.color);
        // The mode is widened to int for the message, since a BYTE would be printed as a
        // character.
        ASSERT_EQ(edges.size(), 2u) << int{row.placeMode};
        EXPECT_EQ(edges[0], row.pen);
        EXPECT_EQ(edges[1], row.pen);
    }
}

// Shows which font fields are taken from the record and which are replaced: the quality of 3 is
// kept, while the width of 9 is set to 0 so that GDI picks it to match the height.
TEST(WmkTextRender, FontDescriptionFromTheRecord) {
    WMK_INFO info = wmktest::text_record("x", kPlaceBox, kFrameNone, 1);
    info.font.lfQuality = 3;
    info.font.lfWidth = 9;
    info.angle = -30;
    info.fontStyle = kFontBold | kFontItalic;
    // MulDiv(1, 10, 72) is 0: the height is still -1.
    LOGFONTA f = wmk::watermark_font(info, 10);
    EXPECT_EQ(f.lfHeight, -1);
    EXPECT_EQ(f.lfWidth, 0);
    // Escapement is in tenths of a degree, so -30 degrees becomes -300; a negative angle is passed
    // on as it is.
    EXPECT_EQ(f.lfEscapement, -300);
    EXPECT_EQ(f.lfOrientation, 0);
    EXPECT_EQ(f.lfOutPrecision, 4);
    EXPECT_EQ(f.lfWeight, 700);
    EXPECT_EQ(f.lfItalic, 1);
    EXPECT_EQ(f.lfQuality, 3);
    EXPECT_EQ(f.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_STREQ(f.lfFaceName, "IPAexGothic");
    info.size = 36;
    info.fontStyle = 0;
    f = wmk::watermark_font(info, 600);
    // 36 * 600 / 72 = 300. A negative height asks GDI for the height of the characters rather than
    // of the cell.
    EXPECT_EQ(f.lfHeight, -300);
    EXPECT_EQ(f.lfWeight, 400);
    EXPECT_EQ(f.lfItalic, 0);

    Page page(kWidth, kHeight);
    // Draws with the one-pixel font from above: even the smallest text must give a non-zero
    // result.
    info.size = 1;
    info.boxWidth = kWidth;
    info.boxHeight = kHeight;
    EXPECT_NE(page.draw(info, 10), 0);
}

// Measures the upright advance of the text with the same font, then adds the room for the slant by
// hand to predict the packed result.
TEST(WmkTextRender, ItalicWidthGainsAQuarterOfTheHeight) {
    WMK_INFO info = wmktest::text_record("Wide", kPlaceBox, kFrameRect, 40);
    info.fontStyle = kFontItalic;
    Page page(kWidth, kHeight);
    LOGFONTA description = wmk::watermark_font(info, 100);
    HFONT font = CreateFontIndirectA(&description);
    HGDIOBJ old = SelectObject(page.dc, font);
    SIZE extent{};
    GetTextExtentPoint32A(page.dc, "Wide", 4, &extent);
    // Restores the page's own font before the measuring font is deleted and before the drawing
    // starts.
    SelectObject(page.dc, old);
    DeleteObject(font);
    // The quarter is an integer division and is added before the width is made odd, so the order
    // matters for the last pixel.
    LONG w = extent.cx + extent.cy / 4;
    // Box mode at angle 0 widens each size to 2 * (size / 2) + 1.
    EXPECT_EQ(page.draw(info, 100), wmktest::packed(2 * (w / 2) + 1, 2 * (extent.cy / 2) + 1));
}

TEST(WmkTextRender, TextFieldWithoutNulIsReadToItsEnd) {
    WMK_INFO info = wmktest::text_record("", kPlaceBox, kFrameNone, 4);
    // Fills the whole field and leaves no NUL, so the reader has to stop at the size of the field.
    std::memset(info.text, 'l', sizeof info.text);
    info.boxWidth = 2000;
    info.boxHeight = kHeight;
    WMK_INFO shorter = info;
    // A NUL in the last byte makes this text exactly one letter shorter.
    shorter.text[sizeof shorter.text - 1] = 0;
    Page page(kWidth, kHeight);
    int32_t full = page.draw(info, 100);
    int32_t cut = page.draw(shorter, 100);
    // The wider result shows that the last byte of the field was measured as a letter.
    EXPECT_GT(full & 0xFFFF, cut & 0xFFFF);
}

}  // namespace
