// Fonts: fontconfig face matching, FreeType metrics and glyph outlines as GDI
// path points, text decoded from code page 932.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace platform::gdi {

// One face at the size, weight, slant and escapement of a LOGFONTA.
class FontFace;

// The face for a font description: the named family when fontconfig knows
// it, else IPAexGothic; null when no outline face can be opened or the size
// is out of range.
std::shared_ptr<FontFace> match_face(const LOGFONTA& font);

// Text of `count` bytes in code page 932 as Unicode code points; bytes that
// decode to nothing become 0 (drawn as the missing-glyph box).
std::vector<char32_t> decode_cp932(const char* text, int count);

// Width (sum of whole-pixel advances) and height (ascent + descent) of a text.
SIZE text_extent(FontFace& face, const std::vector<char32_t>& text);

// The glyph outlines of a text whose reference point (top left of the first
// cell) is at (x, y), turned by the font's escapement: each contour a
// PT_MOVETO, lines and cubic Bezier triples, the last point closing it;
// then the underline and strike-out rectangles when the font has them.
void text_outline(FontFace& face, int x, int y, const std::vector<char32_t>& text,
                  std::vector<POINT>* points, std::vector<BYTE>* types);

// The escapement of a face as cosine and sine (exact for right angles).
void face_rotation(const FontFace& face, double* cosine, double* sine);

// Family name of the face in use (UTF-8), for tests.
std::string face_family(const FontFace& face);

}  // namespace platform::gdi
