// Ellipse and arc conversion: exact points of known rectangles and arcs,
// point counts, and what a failed arc leaves untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "rastenc/rastenc32.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Compares the points written by the ellipse and arc conversions with known coordinates. Segments
// are cubic Bezier curves that share their end points, so n segments take 3n + 1 points: 4 for a
// quarter, 13 for a full ellipse. Where a test looks for untouched memory, it fills the points and
// the centre with kSentinel before the call. as_pairs turns a result into a value that can be
// compared and printed whole.
Points as_pairs(const Point16* p, int count) {
    Points v;
    for (int i = 0; i < count; ++i) {
        v.emplace_back(p[i].x, p[i].y);
    }
    return v;
}

// 0x5555 is 21845, far outside the coordinates expected where it is used, so a leftover cannot
// pass for a result.
constexpr Point16 kSentinel = {0x5555, 0x5555};

TEST(RastencEllipse, QuadrantsOfAWideRectangle) {
    // One more than the 13 points needed; the last must keep the sentinel.
    Point16 points[14];
    std::fill(std::begin(points), std::end(points), kSentinel);
    Point16 centre = kSentinel;
    const Rect16 rect = {0, 0, 100, 50};
    ASSERT_EQ(Gl32Ellipse2Bezier(&rect, points, &centre), 13);
    // Runs from the right end over the top, left and bottom, and repeats the first point to close.
    // Fractions are cut: with the usual circle constant 0.5523, 25 - 25 * 0.5523 is 11.19, stored
    // as 11, and 50 + 50 * 0.5523 is 77.6, stored as 77.
    EXPECT_EQ(as_pairs(points, 13), (Points{{100, 25},
                                            {100, 11},
                                            {77, 0},
                                            {50, 0},
                                            {22, 0},
                                            {0, 11},
                                            {0, 25},
                                            {0, 38},
                                            {22, 50},
                                            {50, 50},
                                            {77, 50},
                                            {100, 38},
                                            {100, 25}}));
    EXPECT_EQ(points[13].x, kSentinel.x);
    EXPECT_EQ(centre.x, 50);
    EXPECT_EQ(centre.y, 25);
}

TEST(RastencEllipse, ZeroRadiiBecomeHalfAndTruncateTowardZero) {
    Point16 points[13];
    Point16 centre = kSentinel;
    const Rect16 rect = {-10, -10, -10, -10};
    ASSERT_EQ(Gl32Ellipse2Bezier(&rect, points, &centre), 13);
    // Centre -10 plus radius 0.5 is -9.5, which truncates to -9; rounding down would give -10.
    EXPECT_EQ(points[0].x, -9);
    EXPECT_EQ(points[0].y, -10);
    EXPECT_EQ(centre.x, -10);
    EXPECT_EQ(centre.y, -10);
    // The centre is optional.
    EXPECT_EQ(Gl32Ellipse2Bezier(&rect, points, nullptr), 13);
}

struct ArcCase {
    Rect16 box;
    Point16 start, end;
    int count;
    Points expected;  // all points, or the first and last when only those are given
};

TEST(RastencArc, KnownArcs) {
    // Start and end give directions from the centre and need not lie on the curve. In the second
    // case (100, 0) points along the diagonal, which meets the circle at 50 + 35.36 and 50 -
    // 35.36, stored as (85, 14). That arc is split at the top, (50, 0), hence two segments and 7
    // points.
    const ArcCase cases[] = {
        {{0, 0, 100, 50}, {100, 25}, {50, 0}, 4, {{100, 25}, {100, 11}, {77, 0}, {50, 0}}},
        {{0, 0, 100, 100},
         {100, 0},
         {0, 0},
         7,
         {{85, 14}, {75, 5}, {63, 0}, {50, 0}, {36, 0}, {24, 5}, {14, 14}}},
    };
    for (const ArcCase& c : cases) {
        const ArcRecord16 arc = {c.box, c.start, c.end};
        Point16 points[16];
        ASSERT_EQ(Gl32Arc2Bezier(&arc, points, nullptr), c.count);
        EXPECT_EQ(as_pairs(points, c.count), c.expected);
    }
}

TEST(RastencArc, TurnsAndCounts) {
    struct Case {
        Rect16 box;
        Point16 start, end;
        int count;
        std::pair<int, int> first, last;
    };
    // Full turns are cut where the curve crosses the axes. (90, 50) projects to (100, 50), which
    // is such a cut, so four segments do; (90, 20) lies on the circle between two cuts, so one
    // quadrant is split and 3 * 5 + 1 = 16 points result.
    const Case cases[] = {
        // The reverse of a quarter: three segments over the left and bottom.
        {{0, 0, 100, 50}, {50, 0}, {100, 25}, 10, {50, 0}, {100, 25}},
        // Start = end on the 0 degree axis: a full turn of four segments.
        {{0, 0, 100, 100}, {90, 50}, {90, 50}, 13, {100, 50}, {100, 50}},
        // Start = end inside a quadrant: five segments.
        {{0, 0, 100, 100}, {90, 20}, {90, 20}, 16, {90, 20}, {90, 20}},
    };
    for (const Case& c : cases) {
        const ArcRecord16 arc = {c.box, c.start, c.end};
        // Room for the largest count, 16, plus the element checked for overruns.
        Point16 points[17];
        std::fill(std::begin(points), std::end(points), kSentinel);
        Point16 centre = kSentinel;
        ASSERT_EQ(Gl32Arc2Bezier(&arc, points, &centre), c.count);
        EXPECT_EQ(std::make_pair(int{points[0].x}, int{points[0].y}), c.first);
        EXPECT_EQ(std::make_pair(int{points[c.count - 1].x}, int{points[c.count - 1].y}), c.last);
        EXPECT_EQ(points[c.count].x, kSentinel.x) << "wrote past the point count";
        EXPECT_EQ(centre.x, 50);
    }
}

TEST(RastencArc, CentreAsStartOrEndFailsUntouched) {
    const Rect16 box = {0, 0, 100, 50};
    // The centre of this box is (50, 25), and a point there gives no direction for an angle. The
    // first arc has it as its start, the second as its end.
    for (const ArcRecord16& arc :
         {ArcRecord16{box, {50, 25}, {0, 0}}, ArcRecord16{box, {100, 25}, {50, 25}}}) {
        Point16 points[16];
        std::fill(std::begin(points), std::end(points), kSentinel);
        Point16 centre = kSentinel;
        EXPECT_EQ(Gl32Arc2Bezier(&arc, points, &centre), 0);
        EXPECT_EQ(points[0].x, kSentinel.x);
        EXPECT_EQ(centre.x, kSentinel.x);
    }
}

TEST(RastencArc, DegenerateBoxesStayDefined) {
    // Tiny and inverted boxes: every value must stay a defined coordinate.
    Point16 points[16];
    // A box without size, one with its corners swapped, and one over the whole 16-bit range, whose
    // width of 65535 no longer fits a signed 16-bit value.
    for (const ArcRecord16& arc :
         {ArcRecord16{{5, 5, 5, 5}, {6, 5}, {5, 4}}, ArcRecord16{{100, 50, 0, 0}, {0, 0}, {100, 0}},
          ArcRecord16{{-32768, -32768, 32767, 32767}, {32767, 0}, {-32768, 1}}}) {
        const int32_t n = Gl32Arc2Bezier(&arc, points, nullptr);
        // The bounds stand for one to five segments; 16 is also the size of the array.
        EXPECT_GE(n, 4);
        EXPECT_LE(n, 16);
    }
}

}  // namespace
