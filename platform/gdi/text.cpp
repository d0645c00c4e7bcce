// Fonts from LOGFONTA, TextOutA (drawn or added to a path) and text extents.
#include <algorithm>

#include "platform/base/faults.h"
#include "platform/gdi/font.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

using namespace platform;
using namespace platform::gdi;

// Makes fonts from a LOGFONTA, measures strings and draws them as filled outlines. Both text calls
// decode the bytes as code page 932 and use the face of the DC's selected font. TextOutA turns the
// characters into outline points, which go to the DC's path if one is open and otherwise are
// filled on the target. A font whose face cannot be matched gets no handle.
HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (font == nullptr || should_fail(Fault::Font)) {
        return 0;
    }
    auto f = std::make_shared<FontObject>();
    f->logfont = *font;
    f->face = match_face(*font);
    if (!f->face) {
        return 0;
    }
    return add_handle(std::move(f));
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, SIZE* size) {
    auto dc = find_dc(hdc);
    if (!dc || size == nullptr || count < 0 || (text == nullptr && count > 0)) {
        return FALSE;
    }
    *size = text_extent(*dc->state.font->face, decode_cp932(text, count));
    return TRUE;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
    auto dc = find_dc(hdc);
    if (!dc || count < 0 || (text == nullptr && count > 0)) {
        return FALSE;
    }
    FontFace& face = *dc->state.font->face;
    const std::vector<char32_t> chars = decode_cp932(text, count);
    std::vector<POINT> points;
    std::vector<BYTE> types;
    text_outline(face, x, y, chars, &points, &types);
    // Tested before the target, so text can be added to a path even when the DC has no surface.
    if (dc->path.open()) {
        dc->path.append(points, types);
        return TRUE;
    }
    const Target target = target_of(*dc);
    if (target.surface.top == nullptr) {
        return FALSE;
    }
    // The background comes before the glyphs because both are painted with R2_COPYPEN and the
    // later one covers the earlier.
    if (dc->state.bkMode == OPAQUE) {
        // The text cells, turned with the text.
        const SIZE cell = text_extent(face, chars);
        // With c = 0 and s = 1 the corners are (x, y), (x, y - cx), (x + cy, y - cx) and (x + cy,
        // y): the text runs upwards and its cell extends to the right.
        double c = 1, s = 0;
        face_rotation(face, &c, &s);
        Geometry box;
        box.move(x, y);
        box.line(x + cell.cx * c, y - cell.cx * s);
        box.line(x + cell.cx * c + cell.cy * s, y - cell.cx * s + cell.cy * c);
        box.line(x + cell.cy * s, y + cell.cy * c);
        box.close();
        Painter background(target, R2_COPYPEN, dc->state.bkColor);
        fill_geometry(background, box, true, Grid::Squares);
    }
    PathRecorder glyphs;
    glyphs.begin();
    glyphs.append(points, types);
    Painter ink(target, R2_COPYPEN, dc->state.textColor);
    fill_geometry(ink, glyphs.geometry(true), true, Grid::Squares);
    return TRUE;
}
