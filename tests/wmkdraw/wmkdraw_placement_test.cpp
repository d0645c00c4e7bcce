// Placement and rotation numbers in box and page mode.
#include "wmkdraw/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Everything not set here is zero, including the box, the alignment and the anchor, so each test
// states the fields it depends on. Size 100 gives a page margin of 10 * resolution * 3 / 600.
WMK_INFO record(BYTE placeMode, BYTE frameStyle, int16_t angle) {
    WMK_INFO info{};
    info.placeMode = placeMode;
    info.frameStyle = frameStyle;
    info.angle = angle;
    info.size = 100;
    return info;
}

void expect_point(const POINT& p, LONG x, LONG y) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}

// The table angles must compare equal to 0, 1 and -1 without tolerance; a computed cosine of 90
// degrees would leave a tiny remainder that could tip a truncated coordinate by one.
TEST(WmkTurn, RightAnglesAreExactOthersComputed) {
    struct Row {
        int angle;
        double cos;
        double sin;
    };
    for (const Row& row :
         std::vector<Row>{{0, 1, 0}, {360, 1, 0}, {90, 0, 1}, {180, -1, 0}, {270, 0, -1}}) {
        wmk::Turn t = wmk::turn_of(row.angle);
        EXPECT_EQ(t.cos, row.cos) << row.angle;
        EXPECT_EQ(t.sin, row.sin) << row.angle;
    }
    wmk::Turn t45 = wmk::turn_of(45);
    // An exact comparison, so the code has to use this same factor from degrees to radians and the
    // same order of multiplication.
    EXPECT_EQ(t45.cos, std::cos(45 * 0.017453292519444445));
    EXPECT_NEAR(t45.sin, 0.70710678, 1e-8);
    // -90 is not a table angle: computed, so its cosine is not exactly 0.
    EXPECT_NE(wmk::turn_of(-90).cos, 0.0);
}

TEST(WmkBoxPlacement, AngleZeroRectangleFrameKeepsOriginAndWidensSize) {
    WMK_INFO info = record(kPlaceBox, kFrameRect, 0);
    info.boxX = 10;
    info.boxY = 20;
    info.boxWidth = 301;
    info.boxHeight = 140;
    info.align = 0;
    wmk::PlacementState state{};
    SIZE s{101, 40};
    wmk::Placement p = wmk::place(info, state, s);
    // Halves are taken before subtracting: 301 / 2 = 150 and 101 / 2 = 50, so x = 10 + 150 - 50 =
    // 110. Computing (301 - 101) / 2 happens to agree here, but would not for every mix of odd and
    // even sizes.
    expect_point(p.frameOrigin, 10 + 150 - 50, 20 + 70 - 20);
    expect_point(p.origin, p.frameOrigin.x, p.frameOrigin.y);
    EXPECT_EQ(p.frameSize.cx, 101);
    EXPECT_EQ(p.frameSize.cy, 40);
    EXPECT_EQ(s.cx, 101);
    // place rewrites the size it is given to 2 * (size / 2) + 1, so 40 becomes 41 while 101 stays.
    // The frame size above keeps the values passed in.
    EXPECT_EQ(s.cy, 41);
    expect_point(state.inner[0], 110, 70);
    expect_point(state.inner[3], 210, 110);
    // The outer corners lie 2 pixels outside the inner ones.
    expect_point(state.outer[0], 108, 68);
}

// Value 0 centres, 1 to 3 run along the top from left to right and 4 to 6 along the bottom. Values
// outside the table, such as 7 and 255, fall back to the top left.
TEST(WmkBoxPlacement, AlignmentTable) {
    struct Row {
        BYTE align;
        LONG x;
        LONG y;
    };
    // Box 1000 x 500 at (7, 9), frame 300 x 100.
    std::vector<Row> rows = {{0, 350, 200}, {1, 0, 0},     {2, 350, 0}, {3, 700, 0}, {4, 0, 400},
                             {5, 350, 400}, {6, 700, 400}, {7, 0, 0},   {255, 0, 0}};
    for (const Row& row : rows) {
        WMK_INFO info = record(kPlaceBox, kFrameNone, 0);
        info.align = row.align;
        info.boxX = 7;
        info.boxY = 9;
        info.boxWidth = 1000;
        info.boxHeight = 500;
        wmk::PlacementState state{};
        SIZE s{300, 100};
        wmk::Placement p = wmk::place(info, state, s);
        expect_point(p.frameOrigin, row.x + 7, row.y + 9);
    }
}

// The right edges are lined up even when the frame is wider than the box: 100 + 50 - 80 = 70. The
// position is not clamped to the left edge of the box.
TEST(WmkBoxPlacement, WideFrameTopRightSitsLeftOfTheBox) {
    WMK_INFO info = record(kPlaceBox, kFrameRect, 0);
    info.align = 3;
    info.boxX = 100;
    info.boxWidth = 50;
    info.boxHeight = 50;
    wmk::PlacementState state{};
    SIZE s{80, 10};
    wmk::Placement p = wmk::place(info, state, s);
    expect_point(p.frameOrigin, 70, 0);
}

TEST(WmkBoxPlacement, RightAngleCornersAndAnchor) {
    WMK_INFO info = record(kPlaceBox, kFrameRect, 90);
    info.align = 1;
    info.boxWidth = 1000;
    info.boxHeight = 1000;
    wmk::PlacementState state{};
    SIZE s{100, 40};
    wmk::Placement p = wmk::place(info, state, s);
    // Q = (50, 20), v = 50, u = 20: K0 = (Q.x - u, Q.y + v).
    expect_point(state.inner[0], 30, 70);
    expect_point(state.inner[1], 70, 70);
    // The corners are not stored in walking order. Seen from the text they are top left, bottom
    // left, top right, bottom right, so code that draws the outline must not simply join them by
    // index.
    expect_point(state.inner[2], 30, -30);
    expect_point(state.inner[3], 70, -30);
    expect_point(p.origin, 30, 70);
    // The size becomes that of the rotated box, with width and height swapped by the quarter turn:
    // 2 * 20 + 1 and 2 * 50 + 1.
    EXPECT_EQ(s.cx, 41);
    EXPECT_EQ(s.cy, 101);

    // Without the anchor the turned box reaches up to y = -30. With it, all corners move by (-30,
    // +30), so the smallest x and y become 0.
    info.anchor = 1;
    // The size has to be set again, since the first call replaced it with 41 x 101.
    s = {100, 40};
    p = wmk::place(info, state, s);
    // Moved so that the rotated box starts at the aligned position.
    expect_point(state.inner[0], 0, 100);
    expect_point(state.inner[2], 0, 0);
    expect_point(state.inner[3], 40, 0);
    expect_point(p.origin, 0, 100);
}

TEST(WmkBoxPlacement, FortyFiveDegreesUsesComputedSine) {
    WMK_INFO info = record(kPlaceBox, kFrameNone, 45);
    info.align = 1;
    wmk::PlacementState state{};
    SIZE s{200, 100};
    wmk::place(info, state, s);
    double c = std::cos(45 * 0.017453292519444445);
    double sn = std::sin(45 * 0.017453292519444445);
    // K0 = Q + (-v*cos - u*sin, v*sin - u*cos), Q = (100, 50).
    expect_point(state.inner[0], static_cast<LONG>(100 - 100 * c - 50 * sn),
                 static_cast<LONG>(50 + 100 * sn - 50 * c));
    // The sums are -6.07 and 85.36, cut toward zero, so the negative one becomes -6 and not -7.
    EXPECT_EQ(state.inner[0].x, -6);
    EXPECT_EQ(state.inner[0].y, 85);
}

// The circle's diameter is the diagonal of the text: 300 and 400 give 500. The text starts at half
// the spare room, (500 - 300) / 2 = 100 and (500 - 400) / 2 = 50.
TEST(WmkBoxPlacement, CircleFrameIsTheDiagonalAndCentresTheText) {
    WMK_INFO info = record(kPlaceBox, kFrameCircle, 0);
    info.align = 1;
    wmk::PlacementState state{};
    SIZE s{300, 400};
    wmk::Placement p = wmk::place(info, state, s);
    EXPECT_EQ(p.frameSize.cx, 500);
    EXPECT_EQ(p.frameSize.cy, 500);
    expect_point(p.origin, 100, 50);

    // A bitmap gets no circle: frame and origin are its own size and corner.
    info.drawFlags = kDrawBitmap;
    s = {300, 400};
    p = wmk::place(info, state, s);
    EXPECT_EQ(p.frameSize.cx, 300);
    expect_point(p.origin, 0, 0);
    // The size of a bitmap comes back unchanged, without the widening to an odd number that text
    // gets.
    EXPECT_EQ(s.cx, 300);
    EXPECT_EQ(s.cy, 400);
}

TEST(WmkPagePlacement, MarginMovesEverythingIntoThePage) {
    WMK_INFO info = record(0, kFrameRect, 0);
    info.boxWidth = 4000;
    info.boxHeight = 3000;
    wmk::PlacementState state{};
    // Page mode reads the resolution from the state to work out its margin, so it must be set
    // before the call.
    state.resolution = 600;
    SIZE s{200, 50};
    wmk::Placement p = wmk::place(info, state, s);
    // M = 100/10 * 600 * 3 / 600 = 30.
    expect_point(state.outer[0], 0, 0);
    // The margin is added on both sides: 200 + 2 * 30 = 260 and 50 + 2 * 30 = 110. Unlike box
    // mode, no extra pixel is added to the size.
    expect_point(state.outer[3], 260, 110);
    expect_point(state.inner[0], 30, 30);
    expect_point(p.origin, 30, 30);
    EXPECT_EQ(s.cx, 260);
    EXPECT_EQ(s.cy, 110);
    EXPECT_EQ(p.frameSize.cx, 260);
    EXPECT_EQ(state.page.left, 0);
    EXPECT_EQ(state.page.top, 0);
    // The page rectangle is one larger than the box in each direction, 4000 + 1 and 3000 + 1.
    EXPECT_EQ(state.page.right, 4001);
    EXPECT_EQ(state.page.bottom, 3001);
}

TEST(WmkPagePlacement, SmallMarginIsRaisedToThree) {
    WMK_INFO info = record(0, kFrameNone, 0);
    // The margin formula gives 20 / 10 * 100 * 3 / 600 = 1, which is below the minimum, so 3 is
    // used and the width becomes 10 + 2 * 3 = 16.
    info.size = 20;
    wmk::PlacementState state{};
    state.resolution = 100;
    SIZE s{10, 10};
    wmk::place(info, state, s);
    expect_point(state.inner[0], 3, 3);
    EXPECT_EQ(s.cx, 16);
}

TEST(WmkPagePlacement, CircleFrameCentresRotatedText) {
    WMK_INFO info = record(0, kFrameCircle, 90);
    wmk::PlacementState state{};
    state.resolution = 600;
    SIZE s{300, 400};
    wmk::Placement p = wmk::place(info, state, s);
    EXPECT_EQ(p.frameSize.cx, 500);
    EXPECT_EQ(p.frameSize.cy, 500);
    expect_point(p.frameOrigin, 0, 0);
    // Inner box 400 x 300 from (-50, 50); K0 = (-50, 350); r = 250.
    expect_point(p.origin, 50, 400);
    // The size is that of the turned text without any margin. Centred in the circle it spans (50,
    // 100) to (450, 400), and the origin checked above is its lower left corner, where text
    // running upward begins.
    EXPECT_EQ(s.cx, 400);
    EXPECT_EQ(s.cy, 300);

    info.angle = 0;
    s = {300, 400};
    p = wmk::place(info, state, s);
    expect_point(p.origin, 250 - 150, 250 - 200);
}

}  // namespace
