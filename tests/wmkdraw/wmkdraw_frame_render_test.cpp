// Frames as drawn: box-mode pen widths and the thickness of page-mode rings.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/wmkdraw/page_fixture.h"
#include "wmkdraw/placement.h"
#include "wmkdraw/text_watermark.h"

namespace {

using wmktest::Page;

// Lengths of the runs of `colour` along a row or a column.
std::vector<int> runs(const Page& page, bool row, int at, COLORREF colour) {
    std::vector<int> lengths;
    int run = 0;
    int end = row ? page.width() : page.height();
    // Goes one step past the last pixel, where hit is false, so a run that touches the edge of the
    // page is recorded too.
    for (int i = 0; i <= end; ++i) {
        bool hit = i < end && (row ? page.get(i, at) : page.get(at, i)) == colour;
        if (hit) {
            ++run;
        } else if (run > 0) {
            lengths.push_back(run);
            run = 0;
        }
    }
    return lengths;
}

// Spaces leave the frame alone on the page: they have no outline.
WMK_INFO frame_only(BYTE placeMode, BYTE frameStyle, WORD size) {
    WMK_INFO info = wmktest::text_record("  ", placeMode, frameStyle, size);
    // Draws solid: the screen pattern would break an edge into pieces and spoil the run lengths.
    info.drawFlags = 1;
    return info;
}

// The pen follows the size and not the resolution, so each row pairs a size with a resolution that
// keeps the text small enough for the page.
TEST(WmkFrameRender, BoxPenWidthComesFromTheSize) {
    struct Row {
        WORD size;
        uint32_t resolution;
        int pen;
    };
    // All three rows give the same font height, size * resolution / 72, or about 83 pixels: 600 *
    // 10, 299 * 20 and 3000 * 2 are all close to 6000. What differs between them is the pen.
    for (Row row : {Row{600, 10, 2}, Row{299, 20, 1}, Row{3000, 2, 10}}) {
        WMK_INFO info = frame_only(kPlaceBox, kFrameRect, row.size);
        info.align = 0;
        info.boxWidth = 300;
        info.boxHeight = 200;
        Page page(300, 200);
        int32_t result = page.draw(info, row.resolution);
        ASSERT_NE(result, 0);
        // Alignment 0 centres the frame in the 200 pixel high box, so row 100 crosses its left and
        // right edges well away from the corners.
        std::vector<int> edges = runs(page, true, 100, info.color);
        ASSERT_EQ(edges.size(), 2u) << row.size;
        EXPECT_EQ(edges[0], row.pen) << row.size;
        EXPECT_EQ(edges[1], row.pen) << row.size;
    }
}

TEST(WmkFrameRender, BoxCircleIsAnEllipseOutline) {
    WMK_INFO info = frame_only(kPlaceBox, kFrameCircle, 299);
    info.align = 1;
    info.boxWidth = 300;
    info.boxHeight = 300;
    Page page(300, 300);
    int32_t result = page.draw(info, 20);
    // The result packs the width in the low word and the height in the high word; for a circle the
    // two must be equal.
    LONG d = result & 0xFFFF;
    ASSERT_EQ(result >> 16, d);
    // One-pixel outline: crossing the middle row meets it twice, one pixel each.
    std::vector<int> edges = runs(page, true, d / 2, info.color);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0], 1);
    // The centre stays white, so the ellipse is an outline and not a filled disc.
    EXPECT_EQ(page.get(d / 2, d / 2), RGB(255, 255, 255));
}

// Works out the corners independently of the drawing, by measuring the text with the same font and
// passing the extent to place, then looks for the frame colour at each of them.
TEST(WmkFrameRender, BoxRectangleAtAnAngleRunsThroughTheRotatedCorners) {
    WMK_INFO info = frame_only(kPlaceBox, kFrameRect, 299);
    info.angle = 30;
    info.align = 0;
    info.boxWidth = 300;
    info.boxHeight = 200;
    Page page(300, 200);
    // The corners the drawing uses, from the same text size.
    LOGFONTA description = wmk::watermark_font(info, 40);
    HFONT font = CreateFontIndirectA(&description);
    HGDIOBJ old = SelectObject(page.dc, font);
    SIZE extent{};
    GetTextExtentPoint32A(page.dc, info.text, 2, &extent);
    // The old font goes back before the new one is deleted, because a GDI object should not be
    // deleted while it is selected.
    SelectObject(page.dc, old);
    DeleteObject(font);
    wmk::PlacementState state{};
    // Fills state.inner with the rotated corners and also overwrites extent, which therefore no
    // longer holds the measured text size.
    wmk::place(info, state, extent);

    ASSERT_NE(page.draw(info, 40), 0);
    for (const POINT& k : state.inner) {
        EXPECT_EQ(page.get(k.x, k.y), info.color) << k.x << "," << k.y;
    }
    // The axis-parallel box around them stays white at its corners.
    LONG left = std::min({state.inner[0].x, state.inner[1].x, state.inner[2].x, state.inner[3].x});
    LONG top = std::min({state.inner[0].y, state.inner[1].y, state.inner[2].y, state.inner[3].y});
    EXPECT_EQ(page.get(left, top), RGB(255, 255, 255));
}

// Crosses the ring along the middle column and the middle row, where its edge is nearly square to
// the scan and the run length equals the thickness.
TEST(WmkFrameRender, PageCircleRingHasTheComputedThickness) {
    // size 100 at 300 dpi: t = 10 * 300 * 3 / 600 = 15.
    WMK_INFO info = frame_only(0, kFrameCircle, 100);
    info.boxWidth = 700;
    info.boxHeight = 700;
    Page page(700, 700);
    int32_t result = page.draw(info, 300);
    LONG d = result & 0xFFFF;
    ASSERT_EQ(result >> 16, d);
    // The bounds make the crossings meaningful: above 100, two bands of 15 leave a clear gap
    // between them, and below 700 the whole ring lies on the page.
    ASSERT_GT(d, 100);
    ASSERT_LT(d, 700);
    std::vector<int> column = runs(page, false, d / 2, info.color);
    ASSERT_EQ(column.size(), 2u);
    // One pixel of tolerance allows for the rounding of curved edges; the straight band of the
    // rectangle test is compared exactly.
    EXPECT_NEAR(column[0], 15, 1);
    EXPECT_NEAR(column[1], 15, 1);
    std::vector<int> row = runs(page, true, d / 2, info.color);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_NEAR(row[0], 15, 1);
}

TEST(WmkFrameRender, PageRectangleRingIsTheMarginBand) {
    // size 100 at 120 dpi: margin 10 * 120 * 3 / 600 = 6.
    WMK_INFO info = frame_only(0, kFrameRect, 100);
    info.boxWidth = 400;
    info.boxHeight = 300;
    Page page(400, 300);
    int32_t result = page.draw(info, 120);
    ASSERT_NE(result, 0);
    // The high word of the result is the height, so half of it is the middle row, which meets the
    // left and right bands.
    std::vector<int> row = runs(page, true, (result >> 16) / 2, info.color);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0], 6);
    // The band starts at the very corner of the page, with no gap outside it.
    EXPECT_EQ(page.get(0, 0), info.color);
}

TEST(WmkFrameRender, PageRingScreenedThroughThePattern) {
    WMK_INFO info = frame_only(0, kFrameRect, 100);
    // Flag value 0 chooses the screened drawing in place of the solid one that frame_only sets.
    info.drawFlags = 0;
    info.boxWidth = 400;
    info.boxHeight = 300;
    Page page(400, 300);
    page.draw(info, 120);
    // Row 0 of the band: only every eighth pixel is black in the pattern.
    EXPECT_EQ(page.get(0, 0), info.color);
    // The band is 6 pixels thick, so all the points tested here lie inside it and their colour
    // depends on the pattern alone. Odd rows are fully black, as (1, 1) shows, while (1, 2) falls
    // on a white row.
    EXPECT_EQ(page.get(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(page.get(8, 0), info.color);
    EXPECT_EQ(page.get(1, 1), info.color);
    EXPECT_EQ(page.get(1, 2), RGB(255, 255, 255));
}

}  // namespace
