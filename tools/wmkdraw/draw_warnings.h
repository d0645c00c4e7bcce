// Warnings about a drawing that is not what was asked for: a font face that
// is not installed, a watermark larger than the room it is clipped to.
#pragma once

#include <string>

#include "wmkdraw/wmkdraw32.h"

namespace wmkcli {

// When the face named `face` (UTF-8) is not the one the font layer picks
// for `font`, the warning naming both; else "".
std::string missing_face_warning(const std::string& face, const WMK_LOGFONT& font);

// When a watermark drawn `width` x `height` pixels does not fit the box
// (box mode) or the page of `pageWidth` x `pageHeight` it is clipped to,
// the warning saying so; else "".
std::string clipping_warning(const WMK_INFO& info, int width, int height, int pageWidth,
                             int pageHeight);

}  // namespace wmkcli
