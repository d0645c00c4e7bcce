// The font layer's choice of face, and the drawn size against its room.
#include "tools/wmkdraw/draw_warnings.h"

#include <strings.h>

#include <cstring>

#include "platform/gdi/font.h"

namespace wmkcli {

std::string missing_face_warning(const std::string& face, const WMK_LOGFONT& font) {
    if (face.empty()) {
        return "";
    }
    // The record's font is byte for byte the system's logical font.
    LOGFONTA probe;
    static_assert(sizeof probe == sizeof font);
    std::memcpy(&probe, &font, sizeof probe);
    probe.lfHeight = -100;  // any size the layer accepts: the face does not depend on it
    const auto matched = platform::gdi::match_face(probe);
    const std::string used = matched ? platform::gdi::face_family(*matched) : "";
    if (strcasecmp(used.c_str(), face.c_str()) == 0) {
        return "";
    }
    return "--face " + face + ": not installed; drawn with " + (used.empty() ? "no face" : used);
}

std::string clipping_warning(const WMK_INFO& info, int width, int height, int pageWidth,
                             int pageHeight) {
    const bool box = info.placeMode == kPlaceBox;
    const int roomWidth = box ? info.boxWidth : pageWidth;
    const int roomHeight = box ? info.boxHeight : pageHeight;
    if (width <= roomWidth && height <= roomHeight) {
        return "";
    }
    return "the watermark (" + std::to_string(width) + "x" + std::to_string(height) +
           ") is clipped by its " + (box ? "box" : "page") + " (" + std::to_string(roomWidth) +
           "x" + std::to_string(roomHeight) + ")";
}

}  // namespace wmkcli
