// Face matching (fontconfig), sizing and outlines (FreeType), code page 932.
#include "platform/gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numbers>
#include <utility>

namespace platform::gdi {
namespace {

// Sizes beyond this many pixels are refused rather than rasterised.
constexpr double kMaxEmPixels = 16384.0;
// Synthetic italic: the shear of a slanted face, x += 0.2126 * y (16.16).
constexpr FT_Fixed kObliqueShear = 0x0366A;
constexpr const char* kFallbackFamily = "IPAexGothic";

// Never destroyed: fonts may be released while statics are torn down.
std::mutex& ft_lock() {
    static auto* m = new std::mutex;
    return *m;
}

// The process's FreeType library; lives as long as the process.
FT_Library ft_library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return lib;
}

std::string iconv_to(const char* to, const char* from, const char* text, size_t n) {
    std::string out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return out;
    }
    char* in = const_cast<char*>(text);
    size_t left = n;
    char buf[256];
    while (left > 0) {
        char* o = buf;
        size_t room = sizeof buf;
        const size_t r = iconv(cd, &in, &left, &o, &room);
        out.append(buf, static_cast<size_t>(o - buf));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            break;
        }
    }
    iconv_close(cd);
    return out;
}

struct Match {
    std::string file;
    int index = 0;
    std::string family;
};

// fontconfig's best face for a family; `exact` demands that the family be
// one of the face's names.
bool fc_match(const std::string& family, bool bold, bool italic, bool exact, Match* out) {
    static std::once_flag once;
    // fontconfig's caches go at exit, so that leak checkers see none.
    std::call_once(once, [] {
        FcInit();
        std::atexit(FcFini);
    });
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (m == nullptr) {
        return false;
    }
    bool named = !exact;
    FcChar8* s = nullptr;
    for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &s) == FcResultMatch; ++i) {
        if (i == 0) {
            out->family = reinterpret_cast<const char*>(s);
        }
        if (strcasecmp(reinterpret_cast<const char*>(s), family.c_str()) == 0) {
            out->family = reinterpret_cast<const char*>(s);
            named = true;
        }
    }
    FcBool outline = FcFalse;
    const bool ok = named && FcPatternGetString(m, FC_FILE, 0, &s) == FcResultMatch &&
                    FcPatternGetBool(m, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
    if (ok) {
        out->file = reinterpret_cast<const char*>(s);
        FcPatternGetInteger(m, FC_INDEX, 0, &out->index);
    }
    FcPatternDestroy(m);
    return ok;
}

}  // namespace

class FontFace {
public:
    ~FontFace() {
        std::lock_guard guard(ft_lock());
        FT_Done_Face(face);
    }
    FT_Face face = nullptr;
    std::string family;
    int ascent = 0;
    int descent = 0;
    FT_Pos bolden = 0;  // 26.6 outline strength, 0 for a real or no bold
    bool oblique = false;
    // Lines across the text, as offsets below the cell top and heights in
    // pixels; height 0 when the font has none.
    double underlineTop = 0, underlineHeight = 0;
    double strikeTop = 0, strikeHeight = 0;
    double cosine = 1.0;
    double sine = 0.0;
};

std::vector<char32_t> decode_cp932(const char* text, int count) {
    std::vector<char32_t> out;
    if (text == nullptr || count <= 0) {
        return out;
    }
    static_assert(std::endian::native == std::endian::little, "UTF-32LE is char32_t here");
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (int i = 0; i < count; ++i) {
            const auto b = static_cast<unsigned char>(text[i]);
            out.push_back(b < 0x80 ? b : 0);
        }
        return out;
    }
    char* in = const_cast<char*>(text);
    size_t left = static_cast<size_t>(count);
    while (left > 0) {
        char32_t cp[64];
        char* o = reinterpret_cast<char*>(cp);
        size_t room = sizeof cp;
        const size_t r = iconv(cd, &in, &left, &o, &room);
        const size_t got = static_cast<size_t>(o - reinterpret_cast<char*>(cp)) / 4;
        out.insert(out.end(), cp, cp + got);
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // An undecodable or cut byte: the missing glyph, then go on.
            out.push_back(0);
            ++in;
            --left;
        }
    }
    iconv_close(cd);
    return out;
}

std::shared_ptr<FontFace> match_face(const LOGFONTA& font) {
    const bool bold = font.lfWeight >= 600;
    const bool italic = font.lfItalic != 0;
    const size_t nameLength = strnlen(font.lfFaceName, LF_FACESIZE);
    const std::string name = iconv_to("UTF-8", "CP932", font.lfFaceName, nameLength);
    Match m;
    if (name.empty() || !fc_match(name, bold, italic, true, &m)) {
        if (!fc_match(kFallbackFamily, bold, italic, false, &m)) {
            return nullptr;
        }
    }
    FT_Library lib = ft_library();
    if (lib == nullptr) {
        return nullptr;
    }
    auto f = std::make_shared<FontFace>();
    std::lock_guard guard(ft_lock());
    if (FT_New_Face(lib, m.file.c_str(), m.index, &f->face) != 0) {
        f->face = nullptr;
        return nullptr;
    }
    FT_Face face = f->face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        return nullptr;
    }
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double up = face->ascender, down = -face->descender;
    if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        up = os2->usWinAscent;
        down = os2->usWinDescent;
    }
    const double upem = face->units_per_EM;
    double em = 16.0;
    if (font.lfHeight < 0) {
        em = -static_cast<double>(font.lfHeight);
    } else if (font.lfHeight > 0) {
        em = font.lfHeight * upem / (up + down);
    }
    double emX = em;
    if (font.lfWidth > 0 && os2 != nullptr && os2->xAvgCharWidth > 0) {
        emX = font.lfWidth * upem / os2->xAvgCharWidth;
    }
    if (!(em >= 0.5 && em <= kMaxEmPixels && emX >= 0.5 && emX <= kMaxEmPixels)) {
        return nullptr;
    }
    if (FT_Set_Char_Size(face, std::lround(emX * 64), std::lround(em * 64), 72, 72) != 0) {
        return nullptr;
    }
    f->family = m.family;
    f->ascent = static_cast<int>(std::lround(up * em / upem));
    f->descent = static_cast<int>(std::lround(down * em / upem));
    // The face itself says whether it is bold or italic (fontconfig reports
    // the weight and slant it was asked for when it would synthesise them).
    const bool realBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ||
                          (os2 != nullptr && os2->usWeightClass >= 600);
    if (bold && !realBold) {
        f->bolden = std::max<FT_Pos>(64, std::lround(em * 64 / 24));
    }
    f->oblique = italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    const double scale = em / upem;
    if (font.lfUnderline != 0) {
        // FreeType gives the centre of the underline, above the baseline.
        f->underlineHeight = std::max(1.0, std::round(face->underline_thickness * scale));
        f->underlineTop =
            std::round(f->ascent - face->underline_position * scale - f->underlineHeight / 2);
    }
    if (font.lfStrikeOut != 0) {
        // The OS/2 table gives the top of the stroke above the baseline;
        // without it the stroke sits at a quarter of the em.
        const double top = os2 != nullptr ? os2->yStrikeoutPosition : upem / 4.0;
        const double size = os2 != nullptr ? os2->yStrikeoutSize : upem / 20.0;
        f->strikeHeight = std::max(1.0, std::round(size * scale));
        f->strikeTop = std::round(f->ascent - top * scale);
    }
    const int tenths = ((font.lfEscapement % 3600) + 3600) % 3600;
    switch (tenths) {
        case 0:
            break;
        case 900:
            f->cosine = 0;
            f->sine = 1;
            break;
        case 1800:
            f->cosine = -1;
            f->sine = 0;
            break;
        case 2700:
            f->cosine = 0;
            f->sine = -1;
            break;
        default: {
            const double a = tenths / 10.0 * std::numbers::pi / 180.0;
            f->cosine = std::cos(a);
            f->sine = std::sin(a);
        }
    }
    return f;
}

namespace {

// Loads a glyph's outline at the face's size with the synthetic bold and
// slant applied; its whole-pixel advance goes to *advance.
bool load_outline(FontFace& f, char32_t cp, int* advance) {
    const FT_UInt index = cp == 0 ? 0 : FT_Get_Char_Index(f.face, cp);
    if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        f.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        *advance = 0;
        return false;
    }
    FT_Outline* outline = &f.face->glyph->outline;
    if (f.bolden != 0) {
        FT_Outline_Embolden(outline, f.bolden);
    }
    if (f.oblique) {
        FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
        FT_Outline_Transform(outline, &shear);
    }
    *advance = static_cast<int>((f.face->glyph->advance.x + f.bolden + 32) >> 6);
    return true;
}

// Receives FreeType's contours and writes GDI points in device space.
struct OutlineSink {
    const FontFace* face;
    double x, y;  // reference point
    double penX;  // glyph origin along the baseline, unrotated
    std::vector<POINT>* points;
    std::vector<BYTE>* types;
    size_t contourStart = 0;
    double curX = 0, curY = 0;  // current point, device space

    void device(const FT_Vector* v, double* dx, double* dy) const {
        const double ox = penX + v->x / 64.0;
        const double oy = face->ascent - v->y / 64.0;
        *dx = x + ox * face->cosine + oy * face->sine;
        *dy = y - ox * face->sine + oy * face->cosine;
    }
    void put(double dx, double dy, BYTE type) {
        points->push_back({static_cast<LONG>(std::lround(dx)), static_cast<LONG>(std::lround(dy))});
        types->push_back(type);
    }
    void end_contour() {
        if (points->size() == contourStart) {
            return;
        }
        if (points->size() == contourStart + 1) {
            points->pop_back();  // a lone move draws nothing
            types->pop_back();
        } else {
            types->back() |= PT_CLOSEFIGURE;
        }
    }
};

int sink_move(const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->end_contour();
    s->contourStart = s->points->size();
    s->device(to, &s->curX, &s->curY);
    s->put(s->curX, s->curY, PT_MOVETO);
    return 0;
}

int sink_line(const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->device(to, &s->curX, &s->curY);
    s->put(s->curX, s->curY, PT_LINETO);
    return 0;
}

int sink_conic(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    double qx, qy, ex, ey;
    s->device(control, &qx, &qy);
    s->device(to, &ex, &ey);
    // The same curve as a cubic: controls two thirds of the way to Q.
    s->put(s->curX + 2.0 / 3.0 * (qx - s->curX), s->curY + 2.0 / 3.0 * (qy - s->curY), PT_BEZIERTO);
    s->put(ex + 2.0 / 3.0 * (qx - ex), ey + 2.0 / 3.0 * (qy - ey), PT_BEZIERTO);
    s->put(ex, ey, PT_BEZIERTO);
    s->curX = ex;
    s->curY = ey;
    return 0;
}

int sink_cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    double x, y;
    s->device(c1, &x, &y);
    s->put(x, y, PT_BEZIERTO);
    s->device(c2, &x, &y);
    s->put(x, y, PT_BEZIERTO);
    s->device(to, &s->curX, &s->curY);
    s->put(s->curX, s->curY, PT_BEZIERTO);
    return 0;
}

}  // namespace

SIZE text_extent(FontFace& face, const std::vector<char32_t>& text) {
    std::lock_guard guard(ft_lock());
    LONG width = 0;
    for (char32_t cp : text) {
        int advance = 0;
        load_outline(face, cp, &advance);
        width += advance;
    }
    return {width, face.ascent + face.descent};
}

void text_outline(FontFace& face, int x, int y, const std::vector<char32_t>& text,
                  std::vector<POINT>* points, std::vector<BYTE>* types) {
    std::lock_guard guard(ft_lock());
    static const FT_Outline_Funcs funcs{sink_move, sink_line, sink_conic, sink_cubic, 0, 0};
    OutlineSink sink{&face, double(x), double(y), 0.0, points, types};
    int pen = 0;
    for (char32_t cp : text) {
        int advance = 0;
        if (load_outline(face, cp, &advance)) {
            sink.penX = pen;
            sink.contourStart = points->size();
            FT_Outline_Decompose(&face.face->glyph->outline, &funcs, &sink);
            sink.end_contour();
        }
        pen += advance;
    }
    // Underline and strike-out are closed rectangles along the text.
    for (auto [top, height] : {std::pair{face.underlineTop, face.underlineHeight},
                               std::pair{face.strikeTop, face.strikeHeight}}) {
        if (height <= 0 || pen == 0) {
            continue;
        }
        // Wound as the outer contours of glyphs, so that a winding fill joins
        // the line and the glyphs it crosses.
        const double corners[4][2] = {
            {0, top}, {double(pen), top}, {double(pen), top + height}, {0, top + height}};
        for (int i = 0; i < 4; ++i) {
            const double ox = corners[i][0], oy = corners[i][1];
            sink.put(x + ox * face.cosine + oy * face.sine, y - ox * face.sine + oy * face.cosine,
                     i == 0   ? PT_MOVETO
                     : i == 3 ? PT_LINETO | PT_CLOSEFIGURE
                              : PT_LINETO);
        }
    }
}

void face_rotation(const FontFace& face, double* cosine, double* sine) {
    *cosine = face.cosine;
    *sine = face.sine;
}

std::string face_family(const FontFace& face) {
    return face.family;
}

}  // namespace platform::gdi
