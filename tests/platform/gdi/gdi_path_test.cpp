// Path recording: points and types of lines, Beziers and shapes, the count
// query of GetPath, and glyph outlines added by TextOutA.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "page_fixture.h"

namespace {

// A path as GetPath gives it: types[i] tells how points[i] is reached, so both vectors have the
// same length.
struct Fetched {
    std::vector<POINT> points;
    std::vector<BYTE> types;
};

// Calls GetPath twice: a size of 0 asks for the number of points, then the buffers are filled.
// Reading does not use the path up. An empty path or an error (-1) gives an empty result, so
// callers check the size they expect.
Fetched fetch(HDC dc) {
    Fetched f;
    const int n = GetPath(dc, nullptr, nullptr, 0);
    if (n > 0) {
        f.points.resize(static_cast<size_t>(n));
        f.types.resize(static_cast<size_t>(n));
        EXPECT_EQ(GetPath(dc, f.points.data(), f.types.data(), n), n);
    }
    return f;
}

// The escapement is in tenths of a degree, anticlockwise. The caller owns the font and must
// deselect it before deleting it.
HFONT make_font(const char* face, LONG height, LONG escapement = 0) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfWeight = FW_NORMAL;
    lf.lfOutPrecision = 4;
    // Copies at most LF_FACESIZE - 1 characters into a zeroed structure, so the name stays
    // terminated even when it is cut.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

class GdiPaths : public GdiTest {};

// Seven points are expected: a move, a line and three Bezier points in the first figure, then a
// move and a line in the second. CloseFigure adds no point; it flags the last one, at 8,5, and
// leaves the current position there, which is where the second figure starts.
TEST_F(GdiPaths, RecordsFiguresAsPointsAndTypes) {
    const HDC dc = CreateCompatibleDC(0);
    ASSERT_TRUE(BeginPath(dc));
    MoveToEx(dc, 1, 2, nullptr);
    LineTo(dc, 5, 2);
    const POINT curve[3] = {{6, 3}, {7, 4}, {8, 5}};
    PolyBezierTo(dc, curve, 3);
    EXPECT_TRUE(CloseFigure(dc));
    LineTo(dc, 9, 9);  // a new figure from the current position
    EXPECT_EQ(GetPath(dc, nullptr, nullptr, 0), -1) << "the bracket is still open";
    ASSERT_TRUE(EndPath(dc));
    const Fetched f = fetch(dc);
    const std::vector<BYTE> types = {
        PT_MOVETO, PT_LINETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO | PT_CLOSEFIGURE,
        PT_MOVETO, PT_LINETO};
    EXPECT_EQ(f.types, types);
    ASSERT_EQ(f.points.size(), 7u);
    EXPECT_EQ(f.points[0].x, 1);
    EXPECT_EQ(f.points[4].x, 8);
    EXPECT_EQ(f.points[5].x, 8) << "the figure starts where the pen is";
    EXPECT_EQ(f.points[6].y, 9);
    POINT shortBuffer[2];
    BYTE shortTypes[2];
    // A buffer too small for the seven points is an error, not a partial copy.
    EXPECT_EQ(GetPath(dc, shortBuffer, shortTypes, 2), -1);
    EXPECT_FALSE(PolyBezierTo(dc, curve, 2)) << "Bezier points come in threes";
    DeleteDC(dc);
}

TEST_F(GdiPaths, ShapesInABracketAreRecordedNotDrawn) {
    Page p(30, 30);
    BeginPath(p.dc);
    Rectangle(p.dc, 2, 3, 12, 9);
    Ellipse(p.dc, 0, 0, 20, 20);
    const POINT tri[3] = {{0, 0}, {5, 0}, {0, 5}};
    Polygon(p.dc, tri, 3);
    EndPath(p.dc);
    // Nothing was painted: all 30 * 30 pixels are still white.
    EXPECT_EQ(p.count(0xFFFFFF), 900);
    const Fetched f = fetch(p.dc);
    // The rectangle takes entries 0 to 3, the ellipse 4 to 16 as one move and four Bezier curves
    // of three points, and the triangle 17 to 19. The indexes below pick the first and last
    // entries of these runs.
    ASSERT_EQ(f.types.size(), 4u + 13u + 3u);
    EXPECT_EQ(f.types[0], PT_MOVETO);
    EXPECT_EQ(f.types[3], PT_LINETO | PT_CLOSEFIGURE);
    // The corner opposite the start is recorded at 11,8 for a box given as 12,9: the path already
    // leaves out the right and bottom edges.
    EXPECT_EQ(f.points[2].x, 11);
    EXPECT_EQ(f.points[2].y, 8);
    EXPECT_EQ(f.types[4], PT_MOVETO);
    EXPECT_EQ(f.types[16], PT_BEZIERTO | PT_CLOSEFIGURE);
    EXPECT_EQ(f.types[19], PT_LINETO | PT_CLOSEFIGURE);
}

// Each contour: one PT_MOVETO, then lines and Bezier triples, its last point
// closing it.
void expect_contours(const Fetched& f, int* contours) {
    *contours = 0;
    // The count goes out through a pointer because ASSERT macros need a function returning void.
    // They leave only this function, so after a failure the caller goes on with the contours
    // counted so far.
    size_t i = 0;
    while (i < f.types.size()) {
        ASSERT_EQ(f.types[i], PT_MOVETO) << "at " << i;
        ++*contours;
        ++i;
        bool closed = false;
        while (!closed) {
            ASSERT_LT(i, f.types.size());
            const BYTE kind = f.types[i] & ~PT_CLOSEFIGURE;
            ASSERT_TRUE(kind == PT_LINETO || kind == PT_BEZIERTO) << "at " << i;
            // A line uses one entry and a Bezier three. For move, line, Bezier, Bezier, Bezier
            // with close, i goes 1, 2, 5 and the contour ends there.
            const size_t run = kind == PT_BEZIERTO ? 3 : 1;
            // Checks the first two points of a triple without masking, so a close flag on either
            // of them fails. Only the last point of a run may close the contour.
            for (size_t k = 0; k + 1 < run; ++k) {
                ASSERT_EQ(f.types[i + k], PT_BEZIERTO) << "at " << i + k;
            }
            closed = (f.types[i + run - 1] & PT_CLOSEFIGURE) != 0;
            i += run;
        }
    }
}

TEST_F(GdiPaths, TextAddsClosedGlyphOutlinesWithBeziers) {
    for (const char* face : {"IPAexGothic", "DejaVu Sans"}) {
        const HDC dc = CreateCompatibleDC(0);
        const HFONT font = make_font(face, -50);
        ASSERT_NE(font, 0u);
        const HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        // The measured extent gives the box the outlines must lie in. Text hangs from its
        // reference point at the top left, so y runs from 200 to 200 + cy; x gets two pixels of
        // slack at each side.
        GetTextExtentPoint32A(dc, "Os", 2, &size);
        BeginPath(dc);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 100, 200, "Os", 2);
        EndPath(dc);
        const Fetched f = fetch(dc);
        int contours = 0;
        expect_contours(f, &contours);
        EXPECT_EQ(contours, 3) << face;  // O has two, s one
        EXPECT_NE(std::count(f.types.begin(), f.types.end(), PT_BEZIERTO), 0) << face;
        for (const POINT& pt : f.points) {
            EXPECT_GE(pt.x, 100 - 2);
            EXPECT_LE(pt.x, 100 + size.cx + 2);
            EXPECT_GE(pt.y, 200);
            EXPECT_LE(pt.y, 200 + size.cy);
        }
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
    }
}

// Style 0 is plain text and sets the reference, 1 is underlined and 2 struck out. The same text
// with a line must have the same points plus four, and those four must come last as one closed
// rectangle.
TEST_F(GdiPaths, UnderlineAndStrikeOutAddRectanglesAcrossTheText) {
    const HDC dc = CreateCompatibleDC(0);
    std::vector<std::vector<POINT>> lines;
    for (int style = 0; style < 3; ++style) {
        LOGFONTA lf{};
        lf.lfHeight = -60;
        lf.lfUnderline = style == 1;
        lf.lfStrikeOut = style == 2;
        std::strcpy(lf.lfFaceName, "DejaVu Sans");
        const HFONT font = CreateFontIndirectA(&lf);
        const HGDIOBJ old = SelectObject(dc, font);
        SIZE s{};
        GetTextExtentPoint32A(dc, "ab", 2, &s);
        BeginPath(dc);
        TextOutA(dc, 10, 20, "ab", 2);
        EndPath(dc);
        const Fetched f = fetch(dc);
        lines.push_back(f.points);
        if (style > 0) {
            ASSERT_EQ(f.points.size(), lines[0].size() + 4);
            const std::vector<BYTE> tail(f.types.end() - 4, f.types.end());
            EXPECT_EQ(tail, (std::vector<BYTE>{PT_MOVETO, PT_LINETO, PT_LINETO,
                                               PT_LINETO | PT_CLOSEFIGURE}));
            // The added rectangle starts at its top left corner, and entry 2 is the corner
            // opposite. It spans the whole measured width, from 10 to 10 + s.cx.
            const POINT* r = &f.points[f.points.size() - 4];
            EXPECT_EQ(r[0].x, 10);
            EXPECT_EQ(r[2].x, 10 + s.cx);
            EXPECT_GT(r[2].y, r[1].y);
            // Underline below the baseline, strike-out through the x-height.
            const int baseline = 20 + s.cy * 3 / 4;
            // The baseline is an estimate, three quarters down the cell, not a metric of the font.
            // With a cell 80 high it lies at 20 + 60 = 80: an underline must start at 80 or lower,
            // a strike-out must lie between 40 and 80.
            if (style == 1) {
                EXPECT_GE(r[0].y, baseline);
            } else {
                EXPECT_LT(r[2].y, baseline);
                EXPECT_GT(r[0].y, 20 + s.cy / 4);
            }
        }
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
}

TEST_F(GdiPaths, EscapementTurnsTextAboutItsReferencePoint) {
    const HDC dc = CreateCompatibleDC(0);
    // Text outline relative to the reference point (500, 500), per escapement.
    auto outline = [dc](LONG escapement) {
        const HFONT font = make_font("DejaVu Sans", -40, escapement);
        const HGDIOBJ old = SelectObject(dc, font);
        BeginPath(dc);
        TextOutA(dc, 500, 500, "HHHH", 4);
        EndPath(dc);
        Fetched f = fetch(dc);
        for (POINT& pt : f.points) {
            // Taking the reference point away leaves offsets, which a turn about that point maps
            // onto each other directly.
            pt.x -= 500;
            pt.y -= 500;
        }
        SelectObject(dc, old);
        DeleteObject(font);
        return f;
    };
    const Fetched flat = outline(0);
    ASSERT_FALSE(flat.points.empty());
    // A point (x, y) of the flat text lies at (y, -x) at 90 degrees, (-x, -y)
    // at 180 and (-y, x) at 270 (y grows downwards, turns are anticlockwise).
    struct Case {
        LONG escapement;
        int xx, xy, yx, yy;  // turned = (xx*x + xy*y, yx*x + yy*y)
    };
    const Case cases[] = {
        {900, 0, 1, -1, 0}, {1800, -1, 0, 0, -1}, {2700, 0, -1, 1, 0}, {3600, 1, 0, 0, 1}};
    for (const Case& c : cases) {
        // Point 10,3 of the flat text must appear at 3,-10 for 900, so the text runs up the page.
        // The values must match exactly, as a quarter turn only swaps and negates whole numbers.
        // 3600 is a full turn and must equal the flat text.
        const Fetched turned = outline(c.escapement);
        // Equal types mean the points come in the same order, so index i names the same point in
        // both outlines.
        ASSERT_EQ(turned.types, flat.types) << c.escapement;
        for (size_t i = 0; i < flat.points.size(); ++i) {
            const POINT p = flat.points[i];
            EXPECT_EQ(turned.points[i].x, c.xx * p.x + c.xy * p.y) << c.escapement << " at " << i;
            EXPECT_EQ(turned.points[i].y, c.yx * p.x + c.yy * p.y) << c.escapement << " at " << i;
        }
    }
    // 30 degrees: the same turn with its sine and cosine, within rounding.
    const Fetched tilted = outline(300);
    ASSERT_EQ(tilted.types, flat.types);
    const double cs = std::cos(M_PI / 6), sn = std::sin(M_PI / 6);
    for (size_t i = 0; i < flat.points.size(); ++i) {
        const POINT p = flat.points[i];
        // The flat points are already rounded. An error of half a pixel in x and y can grow to
        // about 0.68 when turned by 30 degrees, and rounding the turned point adds up to 0.5, so
        // 1.5 is enough.
        EXPECT_NEAR(tilted.points[i].x, p.x * cs + p.y * sn, 1.5) << i;
        EXPECT_NEAR(tilted.points[i].y, -p.x * sn + p.y * cs, 1.5) << i;
    }
    DeleteDC(dc);
}

// Each fault is spent on one call. A failed BeginPath can simply be repeated, and a failed GetPath
// leaves the recorded path intact.
TEST_F(GdiPaths, FaultHooksFailBeginPathAndGetPath) {
    const HDC dc = CreateCompatibleDC(0);
    platform::fail_next(platform::Fault::Path);
    EXPECT_FALSE(BeginPath(dc));
    ASSERT_TRUE(BeginPath(dc));
    LineTo(dc, 3, 3);
    EndPath(dc);
    platform::fail_next(platform::Fault::Path);
    EXPECT_EQ(GetPath(dc, nullptr, nullptr, 0), -1);
    // LineTo without a move before it starts a figure at the current position, so the path has two
    // points.
    EXPECT_EQ(GetPath(dc, nullptr, nullptr, 0), 2);
    DeleteDC(dc);
}

}  // namespace
