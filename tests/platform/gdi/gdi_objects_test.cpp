// GDI objects: creation, selection, stock objects, deletion, live counts and
// the failure hooks of every creating call.
#include <gtest/gtest.h>

#include <functional>

#include "page_fixture.h"

namespace {

using platform::Fault;
using platform::live_gdi_objects;

class GdiObjects : public GdiTest {};

// A new DC starts with the stock black pen and white brush, so those are the first answers. Pens
// and brushes are tracked apart: selecting a brush never answers a pen.
TEST_F(GdiObjects, SelectObjectAnswersThePreviousObjectOfItsKind) {
    const HDC dc = CreateCompatibleDC(0);
    const HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    const HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
    // A value that is no live handle, or a DC of 0, answers 0.
    EXPECT_EQ(SelectObject(dc, 0x12345678), 0u);
    EXPECT_EQ(SelectObject(0, pen), 0u);
    // Null objects have taken the place of both by now, so nothing holds them and the deletes take
    // effect at once. That is why the second delete of the pen fails.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(pen)) << "already deleted";
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH))) << "stock objects stay";
    EXPECT_NE(GetStockObject(BLACK_BRUSH), 0u);
    EXPECT_EQ(GetStockObject(9), 0u);
    EXPECT_FALSE(DeleteObject(dc)) << "a DC goes with DeleteDC";
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

// Deleting a selected brush succeeds but only takes effect when another brush replaces it. The
// count follows: DC and brush make two, selecting the old brush back drops it to one, and DeleteDC
// returns it to the start.
TEST_F(GdiObjects, DeletedObjectsStayUntilTheirDcLetsGo) {
    const size_t before = live_gdi_objects();
    const HDC dc = CreateCompatibleDC(0);
    const HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    const HGDIOBJ old = SelectObject(dc, brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(live_gdi_objects(), before + 2);
    SelectObject(dc, old);
    EXPECT_EQ(live_gdi_objects(), before + 1);
    DeleteDC(dc);
    EXPECT_EQ(live_gdi_objects(), before);
}

// Five pixels of three bytes are 15 bytes, padded to 16 per row. A positive height stores the
// bottom row first, so the top row starts at 2 * 16 = 32 and the stride is -16; a negative height
// stores the top row first and walks forward.
TEST_F(GdiObjects, DibSectionsAreZeroedRowsPaddedToFourBytes) {
    for (LONG height : {3, -3}) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const HBITMAP b = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0);
        ASSERT_NE(b, 0u);
        const platform::DibPixels p = platform::dib_pixels(b);
        EXPECT_EQ(p.width, 5);
        EXPECT_EQ(p.height, 3);
        EXPECT_EQ(p.stride, height > 0 ? -16 : 16);
        // The first row in memory is the bottom one of a bottom-up DIB.
        const uint8_t* expectedTop = static_cast<uint8_t*>(bits) + (height > 0 ? 32 : 0);
        EXPECT_EQ(p.top, expectedTop);
        // Pixel 4,2 is the last one of the bitmap and still zero; x 5 is just past the row and
        // answers CLR_INVALID.
        EXPECT_EQ(platform::dib_pixel(b, 4, 2), 0u);
        EXPECT_EQ(platform::dib_pixel(b, 5, 0), CLR_INVALID);
        DeleteObject(b);
    }
}

TEST_F(GdiObjects, RefusedRequestsCreateNothing) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, 5, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // Starts non-null, so that the check for nullptr shows a refused call clears the pointer.
    void* bits = &info;
    EXPECT_EQ(CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0), 0u);
    EXPECT_EQ(bits, nullptr);
    // The depth is made valid first, leaving the size as the only reason for the next refusal.
    // 100000 * 100000 pixels of three bytes are about 30 GB, a product that also overflows 32
    // bits.
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biWidth = 100000;
    info.bmiHeader.biHeight = 100000;
    EXPECT_EQ(CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0), 0u) << "too large";
    EXPECT_EQ(CreateBitmap(8, 8, 1, 8, nullptr), 0u);
    EXPECT_EQ(CreateBitmap(0, 8, 1, 1, nullptr), 0u);
    EXPECT_EQ(CreatePen(2, 1, 0), 0u) << "dashed pens are not offered";
    EXPECT_EQ(CreatePatternBrush(0x4444), 0u);
    EXPECT_EQ(CreateCompatibleDC(0x4444), 0u);
}

// For each creating call, an armed fault must give 0 and leave no object behind. The same call
// repeated must then succeed, since a fault is spent on one call, and deleting its result must
// bring the count back.
TEST_F(GdiObjects, EveryCreatingCallHasItsFaultHook) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Made before the loop takes its counts, so it is part of every baseline.
    const HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
    LOGFONTA lf{};
    lf.lfHeight = -12;
    struct Case {
        Fault fault;
        // One signature serves all the creating calls, as every kind of handle converts to a
        // 32-bit number.
        std::function<uint32_t()> create;
    };
    const Case cases[] = {
        {Fault::DeviceContext, [] { return CreateCompatibleDC(0); }},
        {Fault::Bitmap, [] { return CreateBitmap(8, 8, 1, 1, nullptr); }},
        {Fault::Bitmap, [&] { return CreateDIBSection(0, &info, DIB_RGB_COLORS, nullptr, 0, 0); }},
        {Fault::Brush, [] { return CreateSolidBrush(0); }},
        {Fault::Brush, [&] { return CreatePatternBrush(mono); }},
        {Fault::Pen, [] { return CreatePen(PS_SOLID, 1, 0); }},
        {Fault::Region, [] { return CreateRectRgn(0, 0, 1, 1); }},
        {Fault::Font, [&] { return CreateFontIndirectA(&lf); }},
    };
    for (const Case& c : cases) {
        const size_t before = live_gdi_objects();
        platform::fail_next(c.fault);
        EXPECT_EQ(c.create(), 0u) << int(c.fault);
        EXPECT_EQ(live_gdi_objects(), before);
        const uint32_t h = c.create();
        EXPECT_NE(h, 0u) << int(c.fault);
        // DeleteObject refuses a DC, so this kind needs its own call.
        if (c.fault == Fault::DeviceContext) {
            DeleteDC(h);
        } else {
            DeleteObject(h);
        }
        EXPECT_EQ(live_gdi_objects(), before);
    }
    DeleteObject(mono);
}

TEST_F(GdiObjects, PatternBrushKeepsItsBitsAfterTheBitmapIsGone) {
    Page p(8, 2);
    const HBITMAP screen = screen_bitmap();
    const HBRUSH brush = CreatePatternBrush(screen);
    // The brush has its own copy of the bits, so the fill below must still show the pattern. In
    // the picture the zero bits appear as #, drawn in the default black text colour.
    DeleteObject(screen);
    const HGDIOBJ oldBrush = SelectObject(p.dc, brush);
    const HGDIOBJ oldPen = SelectObject(p.dc, GetStockObject(NULL_PEN));
    Rectangle(p.dc, 0, 0, 9, 3);
    EXPECT_EQ(p.picture(0, 0, 8, 2), "#.......\n########\n");
    SelectObject(p.dc, oldBrush);
    SelectObject(p.dc, oldPen);
    DeleteObject(brush);
}

// No DIB section is selected, so there are no pixels to draw on and Rectangle fails. Inside a path
// bracket the same call only records its four corners and succeeds; FillPath needs pixels again
// and fails.
TEST_F(GdiObjects, DrawingNeedsADibSectionButPathsDoNot) {
    const HDC dc = CreateCompatibleDC(0);
    EXPECT_FALSE(Rectangle(dc, 0, 0, 4, 4));
    EXPECT_TRUE(BeginPath(dc));
    EXPECT_TRUE(Rectangle(dc, 0, 0, 4, 4));
    EXPECT_TRUE(EndPath(dc));
    EXPECT_EQ(GetPath(dc, nullptr, nullptr, 0), 4);
    EXPECT_FALSE(FillPath(dc));
    DeleteDC(dc);
}

}  // namespace
