// Frame pen widths, ring thickness and the ellipse path points.
#include <gtest/gtest.h>

#include <vector>

#include "wmkdraw/frames.h"

namespace {

// Both values come from the size by integer division. The pen is size / 300 but at least 1, so 299
// gives 1 and 3000 gives 10.
TEST(WmkFrameGeometry, PenWidthAndRingThickness) {
    struct Row {
        WORD size;
        uint16_t resolution;
        int pen;
        LONG ring;
    };
    // The ring divides by ten first: 299 / 10 = 29, then 29 * 600 * 3 / 600 = 87, where a late
    // division would give 89. Size 20 at 100 dpi comes to 1 and is raised to the minimum of 3.
    std::vector<Row> rows = {{600, 600, 2, 180}, {299, 600, 1, 87}, {100, 600, 1, 30},
                             {20, 100, 1, 3},    {0, 600, 1, 3},    {3000, 300, 10, 450}};
    for (const Row& row : rows) {
        WMK_INFO info{};
        info.size = row.size;
        EXPECT_EQ(wmk::frame_pen_width(info), row.pen) << row.size;
        EXPECT_EQ(wmk::ring_thickness(info, row.resolution), row.ring) << row.size;
    }
}

TEST(WmkFrameGeometry, EllipsePointsRunLeftFirstAndTruncateTowardZero) {
    // k * 250 = 138.07...
    std::vector<std::pair<LONG, LONG>> expected = {{111, 0},   {0, 111},   {0, 250},   {0, 388},
                                                   {111, 500}, {250, 500}, {388, 500}, {500, 388},
                                                   {500, 250}, {500, 111}, {388, 0},   {250, 0}};
    // The arguments are the centre x, the top y and two radii. The twelve points are control,
    // control, end for each quarter, passing left, bottom and right and ending at the top (250,
    // 0), where the curve starts.
    auto points = wmk::ellipse_points(250, 0, 250, 250);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].x, expected[i].first) << i;
        EXPECT_EQ(points[i].y, expected[i].second) << i;
    }
    // 0 - 5.52 truncates to -5, not -6.
    auto small = wmk::ellipse_points(0, 0, 10, 10);
    EXPECT_EQ(small[0].x, -5);
    EXPECT_EQ(small[1].x, -10);
    EXPECT_EQ(small[1].y, 4);
}

}  // namespace
