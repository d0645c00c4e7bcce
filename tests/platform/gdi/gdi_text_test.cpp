// Fonts through real faces: matching, sizes, weight and slant, code page 932
// text, and text drawn onto a page.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "page_fixture.h"
#include "platform/gdi/font.h"

namespace {

// Fields not set here stay zero. The sign of the height matters: negative asks for a character
// height, positive for a cell height.
LOGFONTA logfont(const char* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfOutPrecision = 4;
    // Copying at most LF_FACESIZE - 1 bytes into the zeroed structure leaves the last byte as
    // terminator, however long the name is.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// A DC with a font selected; measures and deletes it afterwards.
struct Measured {
    // The font stays selected for the life of the object. The LOGFONTA is needed only during
    // construction, so callers can pass a temporary.
    explicit Measured(const LOGFONTA& lf) {
        dc = CreateCompatibleDC(0);
        font = CreateFontIndirectA(&lf);
        old = SelectObject(dc, font);
    }
    ~Measured() {
        // The old font goes back first, since a font should not be deleted while a DC has it
        // selected. GdiTest counts live objects after each test, so both the font and the DC must
        // go.
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
    }
    SIZE extent(const char* text) const {
        // The -1 values keep a failed call from passing for a real, empty extent. The length
        // passed is in bytes, so a double-byte character counts as two.
        SIZE s{-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s));
        return s;
    }
    HDC dc;
    HFONT font;
    HGDIOBJ old;
};

class GdiFonts : public GdiTest {};

TEST_F(GdiFonts, FaceNamesMatchWithFallbackToTheGothicFace) {
    struct Case {
        const char* name;
        const char* family;
    };
    // Matching ignores case, and unknown or empty names end at IPAexGothic. Names go in as code
    // page 932 bytes, while the family comes back as UTF-8.
    const Case cases[] = {
        {"DejaVu Sans", "DejaVu Sans"},
        {"dejavu serif", "DejaVu Serif"},
        {"IPAexGothic", "IPAexGothic"},
        {"No Such Face 123", "IPAexGothic"},
        {"", "IPAexGothic"},
        // "IPAex" and katakana, the face's Japanese family name.
        {"IPAex\x83\x53\x83\x56\x83\x62\x83\x4e",
         "IPAex\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf"},
        // Full-width letters name no family.
        {"\x82\x68\x82\x6f\x82\x60", "IPAexGothic"},
    };
    for (const Case& c : cases) {
        auto face = platform::gdi::match_face(logfont(c.name, -20));
        // The assertion stops the test before an empty result is dereferenced on the next line.
        ASSERT_TRUE(face) << c.name;
        EXPECT_EQ(platform::gdi::face_family(*face), c.family) << c.name;
    }
}

TEST_F(GdiFonts, NegativeHeightIsTheCharacterHeightInPixels) {
    // The width must equal the requested height exactly, while the line may be up to half as high
    // again: for 20 pixels, 20 to 30.
    for (LONG px : {20, 40, 80}) {
        Measured m(logfont("IPAexGothic", -px));
        const SIZE s = m.extent("\x82\x60");  // full-width A: one em wide
        EXPECT_EQ(s.cx, px);
        EXPECT_GE(s.cy, px);
        EXPECT_LE(s.cy, px * 3 / 2);
    }
    // Here 40 covers the whole cell, with ascent and descent; one pixel either way is left for
    // rounding.
    Measured cell(logfont("IPAexGothic", 40));
    EXPECT_NEAR(cell.extent("A").cy, 40, 1) << "positive height is the cell height";
}

TEST_F(GdiFonts, BoldAndItalicUseRealOrSynthesisedFaces) {
    // The temporary lives until the end of the statement, so its font and DC are gone before the
    // next one is made. Only the SIZE is kept.
    const SIZE plain = Measured(logfont("DejaVu Sans", -40)).extent("Hello");
    const SIZE bold = Measured(logfont("DejaVu Sans", -40, FW_BOLD)).extent("Hello");
    EXPECT_GT(bold.cx, plain.cx);
    auto italic = platform::gdi::match_face(logfont("DejaVu Sans", -40, FW_NORMAL, 1));
    ASSERT_TRUE(italic);
    // IPAexGothic has neither bold nor italic: both are made from the outline.
    const SIZE gothic = Measured(logfont("IPAexGothic", -40)).extent("Hello");
    const SIZE gothicBold = Measured(logfont("IPAexGothic", -40, FW_BOLD)).extent("Hello");
    EXPECT_GT(gothicBold.cx, gothic.cx);
    Page p(200, 80);
    Page q(200, 80);
    // Both pages get the same letter at the same place, upright on p and slanted on q, so only the
    // italic flag can cause a difference.
    for (auto [page, it] : {std::pair{&p, BYTE{0}}, std::pair{&q, BYTE{1}}}) {
        const LOGFONTA lf = logfont("IPAexGothic", -60, FW_NORMAL, it);
        const HFONT f = CreateFontIndirectA(&lf);
        const HGDIOBJ old = SelectObject(page->dc, f);
        SetBkMode(page->dc, TRANSPARENT);
        TextOutA(page->dc, 10, 10, "l", 1);
        SelectObject(page->dc, old);
        DeleteObject(f);
    }
    // The upright stem stays in its columns; the slanted one leans right.
    // Leftmost ink of the first and of the last row that has ink:
    auto column_of_top_and_bottom = [](const Page& page, int* top, int* bottom) {
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (page.at(x, y) != 0xFFFFFF) {
                    *top = *top < 0 ? x : *top;
                    *bottom = x;
                    // Leaving the row at its first ink pixel keeps the leftmost column. The top is
                    // stored once, while still negative; the bottom is overwritten by each inked
                    // row, so the last one wins.
                    break;
                }
            }
        }
    };
    int pt = -1, pb = -1, qt = -1, qb = -1;
    column_of_top_and_bottom(p, &pt, &pb);
    column_of_top_and_bottom(q, &qt, &qb);
    EXPECT_NEAR(pt, pb, 1);
    // A slant to the right puts the top of the stem further right than its foot, here by more than
    // 5 pixels.
    EXPECT_GT(qt - qb, 5);
}

TEST_F(GdiFonts, ShiftJisTextDecodesToGlyphs) {
    // Seven bytes give four characters: one single byte and three pairs of lead and trail byte.
    const auto chars = platform::gdi::decode_cp932("A\x93\xfa\x96\x7b\x8c\xea", 7);
    EXPECT_EQ(chars, (std::vector<char32_t>{U'A', U'\u65e5', U'\u672c', U'\u8a9e'}));
    // The length ends the text after the lead byte 0x93. It yields code 0 instead of being dropped
    // or paired with a byte beyond the end.
    const auto cut = platform::gdi::decode_cp932("A\x93", 2);
    EXPECT_EQ(cut, (std::vector<char32_t>{U'A', 0})) << "a cut lead byte is the missing glyph";
    Measured m(logfont("IPAexGothic", -30));
    // Two full-width characters of 30 pixels each make 60.
    EXPECT_EQ(m.extent("\x93\xfa\x96\x7b").cx, 60);
}

TEST_F(GdiFonts, TextOutPaintsGlyphsInTheTextColourAndOpaqueCells) {
    Page p(120, 60);
    const LOGFONTA lf = logfont("DejaVu Sans", -40);
    const HFONT f = CreateFontIndirectA(&lf);
    const HGDIOBJ old = SelectObject(p.dc, f);
    SetTextColor(p.dc, RGB(0, 0, 255));
    SetBkColor(p.dc, RGB(0, 255, 0));
    SetBkMode(p.dc, TRANSPARENT);
    EXPECT_TRUE(TextOutA(p.dc, 5, 5, "Hi", 2));
    const int ink = p.count(RGB(0, 0, 255));
    EXPECT_GT(ink, 200);
    // In TRANSPARENT mode the background colour is set but must not be painted.
    EXPECT_EQ(p.count(RGB(0, 255, 0)), 0);
    SIZE s{};
    GetTextExtentPoint32A(p.dc, "Hi", 2, &s);
    SetBkMode(p.dc, OPAQUE);
    TextOutA(p.dc, 5, 5, "Hi", 2);
    // The second drawing covers the first exactly. Text and background pixels together must fill
    // the cx x cy cell, so there are no in-between shades, no gaps and nothing painted outside.
    EXPECT_EQ(p.count(RGB(0, 0, 255)) + p.count(RGB(0, 255, 0)), s.cx * s.cy);
    SelectObject(p.dc, old);
    DeleteObject(f);
}

TEST_F(GdiFonts, StrikeOutJoinsTheGlyphsItCrosses) {
    Page p(100, 100);
    LOGFONTA lf = logfont("DejaVu Sans", -80);
    lf.lfStrikeOut = 1;
    const HFONT f = CreateFontIndirectA(&lf);
    const HGDIOBJ old = SelectObject(p.dc, f);
    SetBkMode(p.dc, TRANSPARENT);
    TextOutA(p.dc, 10, 5, "I", 1);
    // The stroke's rows are ink from the text's left to its right edge,
    // the stem included.
    int struck = 0;
    for (int y = 0; y < 100; ++y) {
        SIZE s{};
        GetTextExtentPoint32A(p.dc, "I", 1, &s);
        // A row counts only if all cx pixels from column 10 on are black, the text colour of a DC
        // by default. The stem alone does not span the cell, so such rows come from the stroke.
        struck += p.count(0, 10, y, 10 + s.cx, y + 1) == s.cx ? 1 : 0;
    }
    EXPECT_GT(struck, 2);
    SelectObject(p.dc, old);
    DeleteObject(f);
}

TEST_F(GdiFonts, RefusedAndFailingFontsGiveNoHandle) {
    // The fault is used up by the next font creation. The last creation in this test succeeds
    // without the fault being cleared.
    platform::fail_next(platform::Fault::Font);
    const LOGFONTA lf = logfont("DejaVu Sans", -20);
    EXPECT_EQ(CreateFontIndirectA(&lf), 0u);
    EXPECT_EQ(CreateFontIndirectA(nullptr), 0u);
    const LOGFONTA huge = logfont("DejaVu Sans", -100000);
    EXPECT_EQ(CreateFontIndirectA(&huge), 0u);
    LOGFONTA unterminated = logfont("x", -20);
    // This also overwrites the terminator that logfont leaves in the last byte.
    std::memset(unterminated.lfFaceName, 'A', LF_FACESIZE);
    const HFONT f = CreateFontIndirectA(&unterminated);
    EXPECT_NE(f, 0u) << "a face name filling all 32 bytes is read no further";
    DeleteObject(f);
}

}  // namespace
