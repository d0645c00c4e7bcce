// A band bitmap for the DIB benchmarks: its own bytes, filled with a pattern
// that no fast path can take for a run of one value, and the record over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dibops/dibops32.h"

struct BandBitmap {
    std::vector<uint8_t> bytes;
    DmmBitmap bitmap{};

    BandBitmap(uint8_t bitsPixel, int width, int height) {
        const int widthBytes = bitsPixel == 24 ? 3 * width : (width + 7) / 8;
        bytes.assign(size_t(widthBytes) * height, 0);
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<uint8_t>(i * 7 + i / 97);
        }
        bitmap.width = uint16_t(width);
        bitmap.height = uint16_t(height);
        bitmap.widthBytes = uint16_t(widthBytes);
        bitmap.planes = 1;
        bitmap.bitsPixel = bitsPixel;
        bitmap.bits = bytes.data();
    }
};

// Source copy (raster code 13), white background and black foreground.
inline const DmmDrawMode kBandDrawMode{13, 1, {0xFF, 0xFF, 0xFF, 0}, {0x00, 0x00, 0x00, 0}};
