// Band-bitmap formats, the working pixel, scan lines, the pixel reader and writer.
//
// Every operation is defined by the per-pixel reader and writer.
#pragma once

#include <cstdint>

#include "dibops/dibops32.h"

inline constexpr int kMonoMode = 1;     // working pixel: one byte, 0x00 black or 0xFF white
inline constexpr int kColourMode = 24;  // working pixel: blue, green, red

// Working pixel; mono mode uses byte 0 only.
struct DmmPixel {
    uint8_t c[3];
};

// True when the first `components` bytes of a and b agree: the plain paths
// store a pixel only when its value changes.
inline bool DmmSameComponents(const DmmPixel& a, const DmmPixel& b, int components) {
    for (int i = 0; i < components; ++i) {
        if (a.c[i] != b.c[i]) {
            return false;
        }
    }
    return true;
}

enum class DmmFormat : uint8_t { Unsupported, Mono, Packed, PlanarByte, PlanarBit };

constexpr DmmFormat DmmFormatOf(const DmmBitmap& b) {
    if (b.planes == 1 && b.bitsPixel == 1) {
        return DmmFormat::Mono;
    }
    if (b.planes == 1 && b.bitsPixel == 24) {
        return DmmFormat::Packed;
    }
    if (b.planes == 3 && b.bitsPixel == 8) {
        return DmmFormat::PlanarByte;
    }
    if (b.planes == 3 && b.bitsPixel == 1) {
        return DmmFormat::PlanarBit;
    }
    return DmmFormat::Unsupported;
}

// Pixel mode an operation takes from its destination: 0 when unsupported.
constexpr int DmmModeOf(DmmFormat f) {
    return f == DmmFormat::Unsupported ? 0 : f == DmmFormat::Mono ? kMonoMode : kColourMode;
}

constexpr bool DmmIsWhite(const DmmColor& c) {
    return c.red == 0xFF && c.green == 0xFF && c.blue == 0xFF;
}

constexpr bool DmmIsWhite(const DmmRgb& c) {
    return c.red == 0xFF && c.green == 0xFF && c.blue == 0xFF;
}

// A caller colour as a working pixel: colour mode reverses to blue, green,
// red; mono mode gives 0xFF for white and 0x00 for anything else.
template <class Colour>
constexpr DmmPixel DmmOperand(const Colour& c, int pixelMode) {
    if (pixelMode == kMonoMode) {
        uint8_t v = DmmIsWhite(c) ? 0xFF : 0x00;
        return {{v, v, v}};
    }
    return {{c.blue, c.green, c.red}};
}

template <class Colour>
constexpr DmmPixel DmmWorking(const Colour& c) {
    return {{c.blue, c.green, c.red}};
}

// Address of row y, or null when y is negative or not below height (or the
// record has no bits).
uint8_t* DmmScanLine(const DmmBitmap* bitmap, int16_t y);

// Reads column x of row into out in pixelMode: 0, or -1 (out unchanged) when
// x is not below width or the format or mode is unsupported.
int DmmGetPixel(const DmmBitmap* bitmap, const uint8_t* row, uint16_t x, DmmPixel* out,
                const DmmColor* textColor, const DmmColor* backColor, int pixelMode);

// Writes in at column x of row: 0, or -1 (nothing written) as for the reader.
int DmmSetPixel(const DmmBitmap* bitmap, uint8_t* row, uint16_t x, const DmmPixel* in,
                const DmmColor* textColor, const DmmColor* backColor, int pixelMode);
