// Pattern tiles: building brushes into the caches and tile lookups.
#include "dibops/pattern.h"

#include <algorithm>
#include <cstring>

// Separate caches keep one operation's brush from overwriting another's tile. Each holds 32 * 32 *
// 3 = 3072 bytes, the size of a colour tile; a mono tile uses the front of the same buffer.
uint8_t bltPatternCache[kTileBytes];
uint8_t brushPatternCache[kTileBytes];
uint8_t stretchPatternCache[kTileBytes];

int DmmHatchBit(const uint8_t* pattern, int x, int y) {
    if (pattern == nullptr) {
        return 0;
    }
    // Going through unsigned makes negative coordinates wrap correctly: x = -1 gives column 31,
    // where a signed remainder would give -1.
    unsigned col = static_cast<unsigned>(x) & 31, row = static_cast<unsigned>(y) & 31;
    return (pattern[kMonoTileRowBytes * row + col / 8] & (0x80u >> (col & 7))) != 0 ? 1 : 0;
}

int DmmBuildPattern(uint8_t* cache, const DmmBrush* brush, const DmmDrawMode* drawMode,
                    int pixelMode) {
    DmmPixel a{}, b{};
    // Colour a goes where a pattern bit is set and b where it is clear. Style 3 thus puts the text
    // colour on set bits, the reverse of DmmGetPixel, which reads a set mono bit as the background
    // colour.
    switch (brush->style) {
        case 0:
        case 2:
            a = DmmOperand(brush->color, pixelMode);
            b = DmmOperand(brush->backColor, pixelMode);
            break;
        case 3:
            a = DmmOperand(drawMode->textColor, pixelMode);
            b = DmmOperand(drawMode->backColor, pixelMode);
            break;
        default:
            return 0;
    }
    if (pixelMode != kMonoMode && pixelMode != kColourMode) {
        return 1;
    }
    const bool solid = brush->style == 0;
    const int rows = solid ? 1 : 32;  // every row of a solid tile equals the first
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < 32; ++x) {
            // solid is tested first, so the pattern bits of a solid brush are not read.
            const DmmPixel& v = solid || DmmHatchBit(brush->pattern, x, y) ? a : b;
            if (pixelMode == kMonoMode) {
                uint8_t& byte = cache[kMonoTileRowBytes * y + x / 8];
                uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
                // Both outcomes write the bit, so nothing of the previous tile survives in a
                // finished row.
                byte = v.c[0] != 0 ? static_cast<uint8_t>(byte | mask)
                                   : static_cast<uint8_t>(byte & ~mask);
            } else {
                std::memcpy(cache + kTileRowBytes * y + 3 * x, v.c, 3);
            }
        }
    }
    const size_t rowBytes = pixelMode == kMonoMode ? kMonoTileRowBytes : kTileRowBytes;
    // Doubling fills a solid tile from its first row: 1, 2, 4, 8, 16, then 32 rows. Source and
    // target never overlap, as at most done rows are copied. Other tiles start at 32 and skip the
    // loop.
    for (size_t done = rows; done < kTileSide; done *= 2) {
        std::memcpy(cache + rowBytes * done, cache, rowBytes * std::min(done, kTileSide - done));
    }
    return 1;
}

int DmmPatternPixel(const uint8_t* cache, int x, int y, DmmPixel* out, int pixelMode) {
    unsigned col = static_cast<unsigned>(x) & 31, row = static_cast<unsigned>(y) & 31;
    if (pixelMode == kMonoMode) {
        bool set = (cache[kMonoTileRowBytes * row + col / 8] & (0x80u >> (col & 7))) != 0;
        // Mono mode sets byte 0 only; the other two keep what the caller had there.
        out->c[0] = set ? 0xFF : 0x00;
        return 0;
    }
    if (pixelMode == kColourMode) {
        std::memcpy(out->c, cache + kTileRowBytes * row + 3 * col, 3);
        return 0;
    }
    return -1;
}
