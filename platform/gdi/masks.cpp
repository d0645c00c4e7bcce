// Cairo's 1-bit masks tile by tile, and the runs of pixels each one paints.
#include "platform/gdi/masks.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace platform::gdi {
namespace {

// Masks are made in tiles: cairo images stop at 32767 pixels a side, and a
// tile of this size holds 8 MB of mask at most.
constexpr int kMaskTile = 8192;

// First x in [x, w) whose bit equals `set`, else w. Bits of a 1-bit cairo
// mask are packed into 32-bit words in native order; on this little-endian
// host the first pixel is the lowest bit.
int next_bit(const uint32_t* words, int x, int w, bool set) {
    const int count = (w + 31) / 32;
    int index = x / 32;
    uint32_t bits = (set ? words[index] : ~words[index]) & (~0u << (x % 32));
    while (bits == 0) {
        if (++index >= count) {
            return w;
        }
        bits = set ? words[index] : ~words[index];
    }
    return std::min(w, index * 32 + std::countr_zero(bits));
}

void paint_runs(Painter& painter, const uint32_t* row, int w, LONG left, LONG y) {
    for (int x = next_bit(row, 0, w, true); x < w;) {
        const int end = next_bit(row, x, w, false);
        painter.span(static_cast<int>(y), static_cast<int>(left + x), static_cast<int>(left + end));
        x = end < w ? next_bit(row, end, w, true) : w;
    }
}

// The masks of one tile, drawn; empty when cairo could not make one.
std::vector<cairo_surface_t*> draw_tile(const std::vector<MaskLayer>& layers, LONG left, LONG top,
                                        int w, int h) {
    std::vector<cairo_surface_t*> masks;
    for (const MaskLayer& layer : layers) {
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, w, h);
        masks.push_back(mask);
        if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
            for (cairo_surface_t* made : masks) {
                cairo_surface_destroy(made);
            }
            return {};
        }
        cairo_t* cr = cairo_create(mask);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_translate(cr, -left, -top);
        layer.draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(mask);
    }
    return masks;
}

}  // namespace

void paint_masks(const RECT& box, const std::vector<MaskLayer>& layers) {
    static_assert(std::endian::native == std::endian::little);
    for (LONG top = box.top; top < box.bottom; top += kMaskTile) {
        for (LONG left = box.left; left < box.right; left += kMaskTile) {
            const int w = static_cast<int>(std::min<int64_t>(kMaskTile, int64_t{box.right} - left));
            const int h = static_cast<int>(std::min<int64_t>(kMaskTile, int64_t{box.bottom} - top));
            const std::vector<cairo_surface_t*> masks = draw_tile(layers, left, top, w, h);
            if (masks.empty()) {
                return;
            }
            const size_t words = static_cast<size_t>(w + 31) / 32;
            std::vector<uint32_t> taken(words), own(words);
            for (int y = 0; y < h; ++y) {
                std::fill(taken.begin(), taken.end(), 0u);
                for (size_t k = 0; k < masks.size(); ++k) {
                    const auto* row = reinterpret_cast<const uint32_t*>(
                        cairo_image_surface_get_data(masks[k]) +
                        static_cast<ptrdiff_t>(cairo_image_surface_get_stride(masks[k])) * y);
                    for (size_t i = 0; i < words; ++i) {
                        own[i] = row[i] & ~taken[i];
                        taken[i] |= row[i];
                    }
                    paint_runs(*layers[k].painter, own.data(), w, left, top + y);
                }
            }
            for (cairo_surface_t* mask : masks) {
                cairo_surface_destroy(mask);
            }
        }
    }
}

}  // namespace platform::gdi
