// Glyph outlines in a path against FreeType's own rasteriser: filling the
// converted Beziers covers the pixels the quadratic outline covers.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "page_fixture.h"

namespace {

// Asks fontconfig for the font file that best matches a family name. The match can be another
// family if the wanted one is not installed; an empty string means no file was found. Both
// substitution calls must run before FcFontMatch, which expects a completed pattern.
std::string face_file(const char* family) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* m = FcFontMatch(nullptr, pat, &result);
    FcChar8* file = nullptr;
    std::string path;
    if (m != nullptr && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
        // The string belongs to the matched pattern, so it is copied before that pattern is
        // destroyed.
        path = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(m);
    FcPatternDestroy(pat);
    return path;
}

// Pixels FreeType's monochrome rasteriser sets for one character.
int freetype_pixels(const std::string& file, char32_t ch, int pixels) {
    FT_Library lib;
    FT_Face face;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    EXPECT_EQ(FT_New_Face(lib, file.c_str(), 0, &face), 0);
    // A width of 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    // Hinting is off because it would move the outline's points. The mono target gives one bit per
    // pixel.
    EXPECT_EQ(FT_Load_Char(face, ch, FT_LOAD_NO_HINTING | FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
    const FT_Bitmap& b = face->glyph->bitmap;
    int n = 0;
    for (unsigned y = 0; y < b.rows; ++y) {
        for (unsigned x = 0; x < b.width; ++x) {
            // Eight pixels share a byte, leftmost in the highest bit: x 10 is in byte 1, shifted
            // right by 5. Rows are pitch bytes apart, and the cast relies on that pitch not being
            // negative.
            n += (b.buffer[y * static_cast<unsigned>(b.pitch) + x / 8] >> (7 - x % 8)) & 1;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return n;
}

class GdiOutlines : public GdiTest {};

TEST_F(GdiOutlines, FilledGlyphPathsCoverWhatTheFontCovers) {
    struct Case {
        const char* family;
        const char* text;  // code page 932
        char32_t ch;
    };
    const Case cases[] = {{"IPAexGothic", "O", U'O'},
                          {"IPAexGothic", "\x82\xa0", U'\u3042'},  // hiragana a
                          {"DejaVu Sans", "S", U'S'}};
    for (const Case& c : cases) {
        const std::string file = face_file(c.family);
        ASSERT_FALSE(file.empty()) << c.family;
        Page p(400, 400);
        LOGFONTA lf{};
        // A negative height gives the em size and not the cell height, which matches the 300
        // pixels passed to FreeType below.
        lf.lfHeight = -300;
        lf.lfWeight = FW_NORMAL;
        std::strcpy(lf.lfFaceName, c.family);
        const HFONT font = CreateFontIndirectA(&lf);
        const HGDIOBJ oldFont = SelectObject(p.dc, font);
        const HGDIOBJ oldPen = SelectObject(p.dc, GetStockObject(NULL_PEN));
        const HGDIOBJ oldBrush = SelectObject(p.dc, GetStockObject(BLACK_BRUSH));
        BeginPath(p.dc);
        TextOutA(p.dc, 20, 20, c.text, static_cast<int>(std::strlen(c.text)));
        EndPath(p.dc);
        // FreeType also fills by the nonzero rule unless an outline asks otherwise. ALTERNATE
        // would leave holes where contours overlap.
        SetPolyFillMode(p.dc, WINDING);
        FillPath(p.dc);
        const int ours = p.count(0);
        // The two counts may differ by a fiftieth, so 20000 pixels allow 400 either way. Requiring
        // more than 1000 keeps two empty glyphs from passing as equal.
        const int theirs = freetype_pixels(file, c.ch, 300);
        EXPECT_GT(theirs, 1000) << c.family;
        // Rounding the points to whole pixels moves edges by at most half
        // a pixel: the coverage agrees to about one pixel per edge pixel.
        EXPECT_NEAR(ours, theirs, theirs / 50) << c.family << " " << c.text;
        SelectObject(p.dc, oldBrush);
        SelectObject(p.dc, oldPen);
        SelectObject(p.dc, oldFont);
        DeleteObject(font);
    }
}

}  // namespace
