// Test bitmaps whose bits live in buffers sized exactly from their geometry,
// so that any access outside the rows is caught by the address sanitizer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dibops/dibops32.h"
#include "platform/base/cpu_tiers.h"

struct Band {
    DmmBitmap bitmap{};
    std::vector<uint8_t> bytes;

    // planes/bitsPixel pick the format; widthBytes 0 means the tightest row.
    Band(uint8_t planes, uint8_t bitsPixel, uint16_t width, uint16_t height,
         uint16_t widthBytes = 0, int16_t scansPerSegment = 0) {
        if (widthBytes == 0) {
            widthBytes = static_cast<uint16_t>(bitsPixel == 24  ? 3 * width
                                               : bitsPixel == 8 ? width
                                                                : (width + 7) / 8);
        }
        bitmap.width = width;
        bitmap.height = height;
        bitmap.widthBytes = widthBytes;
        bitmap.planes = planes;
        bitmap.bitsPixel = bitsPixel;
        bitmap.segmentFlag = scansPerSegment > 0 ? 1 : 0;
        bitmap.scansPerSegment = scansPerSegment;
        bytes.assign(std::max<size_t>(Size(), 1), 0);
        bitmap.bits = bytes.data();
    }

    size_t Stride() const { return size_t{bitmap.planes} * bitmap.widthBytes; }

    size_t RowOffset(int y) const {
        int s = bitmap.segmentFlag != 0 ? bitmap.scansPerSegment : bitmap.height;
        return Stride() * static_cast<size_t>(y % s) + static_cast<size_t>(y / s) * 65536;
    }

    size_t Size() const {
        size_t size = 0;
        for (int y = 0; y < bitmap.height; ++y) {
            size = std::max(size, RowOffset(y) + Stride());
        }
        return size;
    }

    uint8_t* Row(int y) { return bytes.data() + RowOffset(y); }

    // Pixel bytes as blue, green, red for the colour formats; 0/1 per plane bit.
    void Put(int x, int y, uint8_t b, uint8_t g, uint8_t r) {
        uint8_t* row = Row(y);
        const size_t plane = bitmap.widthBytes;
        if (bitmap.bitsPixel == 24) {
            row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
        } else if (bitmap.bitsPixel == 8) {
            row[x] = b, row[plane + x] = g, row[2 * plane + x] = r;
        } else {
            const uint8_t v[3] = {b, g, r};
            for (int k = 0; k < bitmap.planes; ++k) {
                uint8_t& byte = row[k * plane + x / 8];
                const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
                byte =
                    v[k] ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
            }
        }
    }

    // Pixel as 0xBBGGRR (colour formats) or 0/1 per plane bit.
    uint32_t Get(int x, int y) {
        uint8_t* row = Row(y);
        const size_t plane = bitmap.widthBytes;
        if (bitmap.bitsPixel == 24) {
            return uint32_t{row[3 * x]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x + 2];
        }
        if (bitmap.bitsPixel == 8) {
            return uint32_t{row[x]} << 16 | uint32_t{row[plane + x]} << 8 | row[2 * plane + x];
        }
        uint32_t v = 0;
        for (int k = 0; k < bitmap.planes; ++k) {
            v = v << 8 | ((row[k * plane + x / 8] >> (7 - x % 8)) & 1);
        }
        return v;
    }

    void Fill(uint8_t value) { std::fill(bytes.begin(), bytes.end(), value); }
};

inline DmmDrawMode MakeDrawMode(int16_t rop2, int16_t backMode, DmmColor back, DmmColor text) {
    return DmmDrawMode{rop2, backMode, back, text};
}

inline constexpr DmmColor kWhite{0xFF, 0xFF, 0xFF, 0};
inline constexpr DmmColor kBlack{0, 0, 0, 0};

inline constexpr uint32_t Rop(uint8_t code) {
    return uint32_t{code} << 16;
}

// Names the fast and plain instances of a test parameterised on the switch.
inline const char* PathName(bool fast) {
    return fast ? "fast" : "plain";
}

// The tiers such an instance runs with: the plain one turns the fast paths
// off, the fast one keeps the process's choice (KSV_DISABLE may turn them
// off as well).
inline uint32_t PathTiers(bool fast) {
    return platform::disabled_tiers() | (fast ? 0 : platform::kTierFast);
}
