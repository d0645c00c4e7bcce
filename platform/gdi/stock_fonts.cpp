// The stock fonts, handed to the stock objects when the font layer is
// linked. Nothing calls into this file, so the library's users are linked
// with ksv_gdi_stock_fonts as an undefined symbol (CMakeLists.txt).
#include "platform/gdi/font.h"
#include "platform/gdi/objects.h"

namespace {

// The system font: 16 pixels, normal weight; null when no face opens.
std::shared_ptr<platform::gdi::GdiObject> make_stock_font(int) {
    auto f = std::make_shared<platform::gdi::FontObject>();
    f->logfont.lfHeight = -16;
    f->logfont.lfWeight = FW_NORMAL;
    f->face = platform::gdi::match_face(f->logfont);
    return f->face ? f : nullptr;
}

}  // namespace

extern "C" const bool ksv_gdi_stock_fonts =
    (platform::gdi::provide_stock_fonts(make_stock_font), true);
