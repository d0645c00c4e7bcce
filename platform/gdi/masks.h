// Figures drawn by cairo into 1-bit masks (no antialiasing) and painted in
// runs. Several masks over one box share their pixels out: each pixel is
// painted once, by the first mask that covers it.
#pragma once

#include <cairo.h>

#include <functional>
#include <vector>

#include "platform/gdi/raster.h"

namespace platform::gdi {

struct MaskLayer {
    Painter* painter;
    std::function<void(cairo_t*)> draw;  // in surface pixels
};

void paint_masks(const RECT& box, const std::vector<MaskLayer>& layers);

}  // namespace platform::gdi
