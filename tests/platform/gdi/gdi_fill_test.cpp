// Pixel rules of shapes and paths: fill conventions, pen widths, patterns
// anchored at the origin, clipping, fill modes, both row orders.
#include <gtest/gtest.h>

#include "page_fixture.h"

namespace {

// Draws shapes, lines and paths on small pages and checks single pixels, pixel counts or whole
// pictures against exact rules. Most tests make a Page, then a Tools object that selects a brush
// and pen into the page's device context, draw, and read the pixels back. Tools has to be declared
// after its Page, because its destructor still uses that context. Boxes are half-open, with right
// and bottom left out, so expected counts are plain products of width and height. A count over the
// whole page set against one over a box shows that nothing was painted outside.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kRed = RGB(255, 0, 0);

// Selects a brush and pen for the life of the object, deleting what it made.
struct Tools {
    // Takes over both handles. Stock objects are passed in as well, and the later DeleteObject
    // does them no harm under the GDI contract.
    Tools(HDC dc, HBRUSH b, HPEN p) : dc_(dc), brush_(b), pen_(p) {
        oldBrush_ = SelectObject(dc, b);
        oldPen_ = SelectObject(dc, p);
    }
    ~Tools() {
        // The old objects go back first, since an object should not be deleted while a device
        // context has it selected.
        SelectObject(dc_, oldBrush_);
        SelectObject(dc_, oldPen_);
        DeleteObject(brush_);
        DeleteObject(pen_);
    }
    HDC dc_;
    HBRUSH brush_;
    HPEN pen_;
    HGDIOBJ oldBrush_, oldPen_;
};

class GdiFill : public GdiTest {};

TEST_F(GdiFill, NullPenRectangleStopsOneShortOfRightAndBottom) {
    // Both row orders must give the same picture, as the coordinates count from the top either
    // way.
    for (bool topDown : {true, false}) {
        Page p(20, 20, topDown);
        Tools t(p.dc, CreateSolidBrush(kRed), static_cast<HPEN>(GetStockObject(NULL_PEN)));
        // Without a pen the box loses one more column and row: columns 3 to 11 and rows 4 to 8 are
        // filled, 9 x 5 = 45 pixels.
        Rectangle(p.dc, 3, 4, 13, 10);
        EXPECT_EQ(p.count(kRed), (13 - 3 - 1) * (10 - 4 - 1));
        EXPECT_EQ(p.at(3, 4), kRed);
        EXPECT_EQ(p.at(11, 8), kRed);
        EXPECT_EQ(p.at(12, 8), kWhite);
        EXPECT_EQ(p.at(11, 9), kWhite);
        EXPECT_EQ(p.at(2, 4), kWhite);
        EXPECT_EQ(p.at(3, 3), kWhite);
    }
}

TEST_F(GdiFill, PolygonAndFilledPathExcludeRightAndBottomEdges) {
    Page p(20, 20);
    Tools t(p.dc, CreateSolidBrush(kRed), static_cast<HPEN>(GetStockObject(NULL_PEN)));
    // Unlike Rectangle with a null pen, a polygon loses only the edge itself: columns 2 to 11 and
    // rows 2 to 6, or 10 x 5 pixels.
    const POINT box[4] = {{2, 2}, {12, 2}, {12, 7}, {2, 7}};
    Polygon(p.dc, box, 4);
    EXPECT_EQ(p.count(kRed), 10 * 5);
    EXPECT_EQ(p.count(kRed, 2, 2, 12, 7), 50);

    Page q(20, 20);
    Tools u(q.dc, CreateSolidBrush(kRed), static_cast<HPEN>(GetStockObject(NULL_PEN)));
    BeginPath(q.dc);
    MoveToEx(q.dc, 2, 2, nullptr);
    // The move has already given the first corner, so only the other three are passed; CloseFigure
    // adds the side back to the start.
    PolylineTo(q.dc, box + 1, 3);
    CloseFigure(q.dc);
    EndPath(q.dc);
    EXPECT_TRUE(FillPath(q.dc));
    EXPECT_EQ(q.count(kRed, 2, 2, 12, 7), 50);
    EXPECT_EQ(q.count(kRed), 50);
    // A size of 0 asks for the number of points only; -1 says there is no path left to describe.
    EXPECT_EQ(GetPath(q.dc, nullptr, nullptr, 0), -1) << "a filled path is used up";
}

TEST_F(GdiFill, WideSurfacesFillAcrossMaskTilesWithoutSeams) {
    Page p(9000, 3);
    Tools t(p.dc, CreateSolidBrush(kRed), static_cast<HPEN>(GetStockObject(NULL_PEN)));
    const POINT box[4] = {{100, 0}, {8900, 0}, {8900, 2}, {100, 2}};
    Polygon(p.dc, box, 4);
    // A column lost where two tiles meet would bring the count below 17600.
    EXPECT_EQ(p.count(kRed), 8800 * 2);
    EXPECT_EQ(p.count(kRed, 100, 0, 8900, 2), 8800 * 2);
}

TEST_F(GdiFill, OnePixelPenRectangleOutlinesTheOuterPixels) {
    Page p(12, 12);
    Tools t(p.dc, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), CreatePen(PS_SOLID, 1, kBlack));
    // The pen covers columns 1 to 6 and rows 1 to 4, the outermost pixels of the half-open box.
    Rectangle(p.dc, 1, 1, 7, 5);
    EXPECT_EQ(p.picture(0, 0, 8, 6),
              "........\n"
              ".######.\n"
              ".#....#.\n"
              ".#....#.\n"
              ".######.\n"
              "........\n");
}

TEST_F(GdiFill, LinesLeaveOutTheirLastPixel) {
    Page p(10, 4);
    Tools t(p.dc, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), CreatePen(PS_SOLID, 1, kBlack));
    MoveToEx(p.dc, 1, 1, nullptr);
    LineTo(p.dc, 6, 1);
    EXPECT_EQ(p.picture(0, 0, 10, 3), "..........\n.#####....\n..........\n");
    POINT at{};
    GetCurrentPositionEx(p.dc, &at);
    // The position is the end point although its pixel is blank; a line continued from here would
    // paint it, so joined lines do not paint a joint twice.
    EXPECT_EQ(at.x, 6);
    EXPECT_EQ(at.y, 1);
}

TEST_F(GdiFill, HugeCoordinatesAreCutToThePage) {
    Page p(16, 16);
    Tools t(p.dc, CreateSolidBrush(kRed), CreatePen(PS_SOLID, 1, kBlack));
    // The line is 4000000000 units long, more than a signed 32-bit difference can hold.
    MoveToEx(p.dc, -2000000000, 8, nullptr);
    LineTo(p.dc, 2000000000, 8);
    EXPECT_EQ(p.count(kBlack), 16);
    MoveToEx(p.dc, -2000000000, -2000000000, nullptr);
    LineTo(p.dc, 2000000000, 2000000000);
    EXPECT_EQ(p.at(3, 3), kBlack) << "the diagonal through the page";
    // The outline falls far outside the page, so only the red inside shows, and it covers the
    // lines drawn before.
    Rectangle(p.dc, -2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_EQ(p.count(kRed), 256);
    // Boxes at the very ends of the coordinate range draw nothing on the page.
    Rectangle(p.dc, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN);
    Ellipse(p.dc, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN);
    Rectangle(p.dc, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    EXPECT_EQ(p.count(kRed), 256);
}

TEST_F(GdiFill, WidePensCoverTheirWidthAcrossTheLine) {
    for (int width : {3, 5}) {
        Page p(40, 40);
        Tools t(p.dc, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)),
                CreatePen(PS_SOLID, width, kBlack));
        MoveToEx(p.dc, 10, 20, nullptr);
        LineTo(p.dc, 30, 20);
        // Counts the black pixels in one column halfway along the line, well away from the ends,
        // where the shape of the caps could change the result.
        int rows = 0;
        for (int y = 0; y < 40; ++y) {
            rows += p.at(20, y) == kBlack ? 1 : 0;
        }
        EXPECT_EQ(rows, width);
        EXPECT_EQ(p.at(20, 20), kBlack);
    }
}

TEST_F(GdiFill, PatternBrushIsAnchoredAtTheOriginInTextAndBackgroundColours) {
    Page p(24, 24, false);
    const HBITMAP screen = screen_bitmap();
    const COLORREF text = RGB(0, 0, 200), back = RGB(0, 180, 0);
    SetTextColor(p.dc, text);
    SetBkColor(p.dc, back);
    SetBkMode(p.dc, TRANSPARENT);  // patterns still paint both colours
    {
        Tools t(p.dc, CreatePatternBrush(screen), static_cast<HPEN>(GetStockObject(NULL_PEN)));
        // With the null pen this fills columns 3 to 20 and rows 5 to 20, the ranges of the loops
        // below.
        Rectangle(p.dc, 3, 5, 22, 22);
    }
    DeleteObject(screen);
    for (int y = 5; y < 21; ++y) {
        for (int x = 3; x < 21; ++x) {
            const int row = y % 8;
            // The pattern is worked out from page coordinates and not from the corner of the
            // shape, which is what anchoring at the origin means. Zero bits take the text colour:
            // all of the odd rows, and every eighth pixel of rows 8 and 16, for example (8, 8).
            const bool zeroBit = row % 2 == 1 || (row == 0 && x % 8 == 0);
            ASSERT_EQ(p.at(x, y), zeroBit ? text : back) << x << "," << y;
        }
    }
    EXPECT_EQ(p.at(2, 8), kWhite);
}

TEST_F(GdiFill, ScreenThroughMaskPenChangesOnlyUnderZeroBits) {
    Page p(16, 16, true, RGB(200, 100, 50));
    const HBITMAP screen = screen_bitmap();
    // With black for zero bits and white for one bits, R2_MASKPEN, a bitwise AND, turns pixels
    // under zeros black and keeps those under ones.
    SetTextColor(p.dc, kBlack);
    SetBkColor(p.dc, kWhite);
    SetROP2(p.dc, R2_MASKPEN);
    {
        Tools t(p.dc, CreatePatternBrush(screen), static_cast<HPEN>(GetStockObject(NULL_PEN)));
        // One more than the page in both directions, to make up for the column and row lost
        // without a pen.
        Rectangle(p.dc, 0, 0, 17, 17);
    }
    DeleteObject(screen);
    // The eight odd rows give 16 * 8 pixels; rows 0 and 8 add two each, at x = 0 and x = 8.
    EXPECT_EQ(p.count(kBlack), 16 * 8 + 4);
    EXPECT_EQ(p.at(0, 0), kBlack);
    EXPECT_EQ(p.at(1, 0), RGB(200, 100, 50));
    EXPECT_EQ(p.at(5, 3), kBlack);
}

TEST_F(GdiFill, ClipRegionLimitsDrawingAndIsCopied) {
    Page p(20, 20);
    Tools t(p.dc, CreateSolidBrush(kRed), static_cast<HPEN>(GetStockObject(NULL_PEN)));
    const HRGN clip = CreateRectRgn(5, 5, 10, 8);
    EXPECT_EQ(SelectClipRgn(p.dc, clip), SIMPLEREGION);
    // Deleted before anything is drawn: the clip must hold on without the caller's region.
    DeleteObject(clip);
    Rectangle(p.dc, 0, 0, 21, 21);
    EXPECT_EQ(p.count(kRed), 5 * 3);
    EXPECT_EQ(p.count(kRed, 5, 5, 10, 8), 15);
    // A null region takes the clip away, so the same rectangle now fills the page.
    SelectClipRgn(p.dc, 0);
    Rectangle(p.dc, 0, 0, 21, 21);
    EXPECT_EQ(p.count(kRed), 400);
}

TEST_F(GdiFill, FillModesDifferInsideOverlappingFigures) {
    for (int mode : {ALTERNATE, WINDING}) {
        Page p(30, 30);
        Tools t(p.dc, CreateSolidBrush(kRed), static_cast<HPEN>(GetStockObject(NULL_PEN)));
        SetPolyFillMode(p.dc, mode);
        BeginPath(p.dc);
        Rectangle(p.dc, 2, 2, 22, 22);
        // Both rectangles run the same way round, so the inner area has winding number 2. WINDING
        // fills it because it is not zero; ALTERNATE leaves a hole because it is even.
        Rectangle(p.dc, 8, 8, 14, 14);
        EndPath(p.dc);
        FillPath(p.dc);
        EXPECT_EQ(p.at(3, 3), kRed);
        EXPECT_EQ(p.at(10, 10), mode == WINDING ? kRed : kWhite);
    }
}

TEST_F(GdiFill, XorTwiceRestoresThePage) {
    Page p(32, 32, true, RGB(10, 200, 30));
    // This odd pixel lies inside the ellipse, so its return shows that the page was inverted and
    // not repainted in one colour.
    p.set(7, 7, RGB(1, 2, 3));
    Tools t(p.dc, CreateSolidBrush(RGB(90, 80, 70)), static_cast<HPEN>(GetStockObject(NULL_PEN)));
    SetROP2(p.dc, R2_XORPEN);
    Ellipse(p.dc, 0, 0, 30, 20);
    EXPECT_NE(p.at(15, 10), RGB(10, 200, 30));
    Ellipse(p.dc, 0, 0, 30, 20);
    // All but the marked pixel.
    EXPECT_EQ(p.count(RGB(10, 200, 30)), 32 * 32 - 1);
    EXPECT_EQ(p.at(7, 7), RGB(1, 2, 3));
}

// One drawing call with a wide pen: its outline is one area and the brush
// takes the inside the outline leaves, so R2_NOT on a white page blackens
// exactly the pixels a black pen and brush cover; a pixel the ROP2 reached
// twice would be white again.
TEST_F(GdiFill, EveryPixelOfAWidePenShapeTakesTheRop2Once) {
    // The sides of the star cross, so its middle has winding number 2 and the two fill modes give
    // different insides.
    const POINT star[] = {{24, 4}, {36, 40}, {6, 16}, {42, 16}, {10, 40}};
    const POINT loop[] = {{40, 40}, {40, 8}, {8, 30}};
    const POINT curve[] = {{46, 0}, {46, 46}, {4, 30}};
    struct Case {
        const char* name;
        void (*draw)(HDC, const POINT*, const POINT*, const POINT*);
    };
    const Case cases[] = {
        {"rectangle",
         [](HDC dc, const POINT*, const POINT*, const POINT*) { Rectangle(dc, 6, 10, 42, 38); }},
        {"ellipse",
         [](HDC dc, const POINT*, const POINT*, const POINT*) { Ellipse(dc, 4, 6, 43, 37); }},
        {"crossing polygon",
         [](HDC dc, const POINT* s, const POINT*, const POINT*) { Polygon(dc, s, 5); }},
        {"polyline over itself",
         [](HDC dc, const POINT*, const POINT* l, const POINT*) {
             MoveToEx(dc, 8, 8, nullptr);
             // From (8, 8) the last segment, (40, 8) to (8, 30), crosses the first near (21, 21),
             // where a pen drawn segment by segment would reach pixels twice.
             PolylineTo(dc, l, 3);
         }},
        {"stroked and filled path",
         [](HDC dc, const POINT* s, const POINT*, const POINT* c) {
             BeginPath(dc);
             Polygon(dc, s, 5);
             MoveToEx(dc, 4, 4, nullptr);
             PolyBezierTo(dc, c, 3);
             CloseFigure(dc);
             EndPath(dc);
             StrokeAndFillPath(dc);
         }},
    };
    for (const Case& c : cases) {
        for (int width : {2, 3, 6}) {
            for (int fillMode : {ALTERNATE, WINDING}) {
                Page copied(48, 48), inverted(48, 48);
                for (Page* p : {&copied, &inverted}) {
                    // Brush and pen are both black, so the copied page becomes a map of the pixels
                    // covered.
                    Tools t(p->dc, CreateSolidBrush(kBlack), CreatePen(PS_SOLID, width, kBlack));
                    SetPolyFillMode(p->dc, fillMode);
                    // The same call is made on both pages; only the operation differs.
                    SetROP2(p->dc, p == &copied ? R2_COPYPEN : R2_NOT);
                    c.draw(p->dc, star, loop, curve);
                }
                EXPECT_EQ(inverted.picture(0, 0, 48, 48), copied.picture(0, 0, 48, 48))
                    << c.name << ", pen " << width << ", fill mode " << fillMode;
            }
        }
    }
}

TEST_F(GdiFill, EllipseStaysInsideItsBox) {
    Page p(40, 40);
    Tools t(p.dc, CreateSolidBrush(kRed), CreatePen(PS_SOLID, 1, kBlack));
    Ellipse(p.dc, 5, 10, 35, 30);
    // White inside the box plus red and black on the whole page comes to 600 only if no painted
    // pixel lies outside the box.
    EXPECT_EQ(p.count(kWhite, 5, 10, 35, 30) + p.count(kRed) + p.count(kBlack), 30 * 20);
    EXPECT_EQ(p.at(20, 20), kRed);
    // The outline touches all four sides: columns 5 and 34 and rows 10 and 29, the last ones
    // before the excluded edges.
    EXPECT_EQ(p.at(5, 20), kBlack);
    EXPECT_EQ(p.at(34, 20), kBlack);
    EXPECT_EQ(p.at(20, 10), kBlack);
    EXPECT_EQ(p.at(20, 29), kBlack);
}

TEST_F(GdiFill, SaveAndRestoreBringBackTheWholeState) {
    Page p(8, 8);
    const HBRUSH red = CreateSolidBrush(kRed);
    // Selected before the save, so red belongs to the state that must come back.
    const HGDIOBJ before = SelectObject(p.dc, red);
    const int level = SaveDC(p.dc);
    EXPECT_EQ(level, 1);
    SetROP2(p.dc, R2_XORPEN);
    SetBkMode(p.dc, TRANSPARENT);
    SetTextColor(p.dc, kRed);
    SetBkColor(p.dc, kBlack);
    SetPolyFillMode(p.dc, WINDING);
    SetStretchBltMode(p.dc, COLORONCOLOR);
    MoveToEx(p.dc, 3, 4, nullptr);
    const HRGN clip = CreateRectRgn(0, 0, 1, 1);
    SelectClipRgn(p.dc, clip);
    DeleteObject(clip);
    SelectObject(p.dc, GetStockObject(NULL_BRUSH));
    // Saves the changed state on top, which gives two levels to unwind.
    EXPECT_EQ(SaveDC(p.dc), 2);
    // -1 takes off the newest level, the second; the next call goes back to the first by its
    // number.
    EXPECT_TRUE(RestoreDC(p.dc, -1));
    EXPECT_TRUE(RestoreDC(p.dc, level));
    EXPECT_FALSE(RestoreDC(p.dc, 1)) << "level 1 was used up";
    EXPECT_EQ(GetROP2(p.dc), R2_COPYPEN);
    EXPECT_EQ(GetBkMode(p.dc), OPAQUE);
    EXPECT_EQ(GetTextColor(p.dc), kBlack);
    EXPECT_EQ(GetBkColor(p.dc), kWhite);
    EXPECT_EQ(GetPolyFillMode(p.dc), ALTERNATE);
    EXPECT_EQ(GetStretchBltMode(p.dc), BLACKONWHITE);
    EXPECT_EQ(GetCurrentObject(p.dc, OBJ_BRUSH), red);
    POINT at{};
    GetCurrentPositionEx(p.dc, &at);
    EXPECT_EQ(at.x, 0);
    SelectObject(p.dc, GetStockObject(NULL_PEN));
    // The clip of one pixel would leave a count of 1 here if it were still in force.
    Rectangle(p.dc, 0, 0, 9, 9);
    EXPECT_EQ(p.count(kRed), 64) << "the clip went with the restore";
    // Takes the brush out of the context before it is deleted.
    SelectObject(p.dc, before);
    DeleteObject(red);
}

}  // namespace
