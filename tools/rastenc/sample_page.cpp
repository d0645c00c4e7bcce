// A synthetic printed page for demonstrations and measurements.
#include <algorithm>
#include <cstdint>
#include <random>

#include "tools/rastenc/image.h"

namespace rastenc_tool {

// Paints a white page in two passes: noisy colour ramps in the upper third, then rows of strokes
// or boxes below, with white side margins of a twelfth of the width. Both passes write through
// `put`, which clamps each channel, so the sums with noise may leave 0..255.
Image sample_page(uint32_t width, uint32_t height) {
    Image page;
    page.width = width;
    page.height = height;
    page.pixels.assign(size_t{width} * height * 3, 255);
    std::mt19937 rng(1998);
    std::uniform_int_distribution<int> noise(-6, 6);
    auto put = [&](uint32_t x, uint32_t y, int r, int g, int b) {
        uint8_t* p = &page.pixels[(size_t{y} * width + x) * 3];
        p[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
        p[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
        p[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
    };
    // Upper third: a photo-like picture, smooth colour ramps with grain.
    const uint32_t photoBottom = height / 3;
    for (uint32_t y = height / 20; y < photoBottom; ++y) {
        for (uint32_t x = width / 12; x < width - width / 12; ++x) {
            // Multiplies before dividing to keep the fraction. In this third g stays near 84 at
            // most, so 3 * g spans almost the full range.
            const int r = static_cast<int>(255 * x / width), g = static_cast<int>(255 * y / height);
            put(x, y, r + noise(rng), 3 * g + noise(rng), 200 - r / 2 + noise(rng));
        }
    }
    // Below: lines of "text" (short dark strokes on white) and flat boxes.
    const uint32_t lineHeight = std::max<uint32_t>(12, height / 60);
    for (uint32_t top = photoBottom + lineHeight; top + lineHeight < height; top += lineHeight) {
        // `top` grows by lineHeight, so the quotient rises by one per row and every seventh row is
        // a box.
        const bool box = (top / lineHeight) % 7 == 3;
        for (uint32_t x = width / 12; x < width - width / 12; ++x) {
            for (uint32_t y = top; y < top + lineHeight * 2 / 3; ++y) {
                // Strokes are 3 pixels wide, 15 apart, and move 3 pixels left every 4 rows, which
                // slants them. Of every 240 columns the last 40 stay white, like gaps between
                // words.
                if (box) {
                    put(x, y, 40, 90, 200);
                } else if ((x / 3 + (y - top) / 4) % 5 == 0 && (x / 40) % 6 != 5) {
                    put(x, y, 20, 20, 20);
                }
            }
        }
    }
    return page;
}

}  // namespace rastenc_tool
