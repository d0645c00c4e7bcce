// Scan-line addressing and the per-pixel reader and writer.
#include "dibops/pixel.h"

#include <cstddef>

namespace {

// Distance in bytes between the starts of two neighbouring segments, however much of each the rows
// fill.
constexpr size_t kSegmentBytes = 65536;

bool bit_at(const uint8_t* row, unsigned x) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 with mask 0x20.
    return (row[x >> 3] & (0x80u >> (x & 7))) != 0;
}

void put_bit(uint8_t* row, unsigned x, bool on) {
    uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
    // The byte is read, changed and stored whole, so the seven neighbouring pixels keep their
    // values.
    row[x >> 3] =
        on ? static_cast<uint8_t>(row[x >> 3] | mask) : static_cast<uint8_t>(row[x >> 3] & ~mask);
}

bool equals(const uint8_t* p, const DmmColor& c) {
    return p[0] == c.blue && p[1] == c.green && p[2] == c.red;
}

}  // namespace

uint8_t* DmmScanLine(const DmmBitmap* bitmap, int16_t y) {
    if (y < 0 || static_cast<uint16_t>(y) >= bitmap->height || bitmap->bits == nullptr) {
        return nullptr;
    }
    // Without segments the whole height acts as one segment, so y / s is 0 and y % s is y.
    int s = bitmap->segmentFlag != 0 ? bitmap->scansPerSegment : bitmap->height;
    if (s <= 0) {
        return nullptr;  // a segmented record without scan lines per segment has no rows
    }
    // The planes of one row lie one after another, so a row step spans them all. With 100 lines
    // per segment, y = 250 lies 50 strides into segment 2, which starts at byte 131072. Widening
    // to size_t first keeps the product from overflowing int.
    size_t stride = size_t{bitmap->planes} * bitmap->widthBytes;
    return bitmap->bits + stride * static_cast<size_t>(y % s) +
           static_cast<size_t>(y / s) * kSegmentBytes;
}

int DmmGetPixel(const DmmBitmap* bitmap, const uint8_t* row, uint16_t x, DmmPixel* out,
                const DmmColor* textColor, const DmmColor* backColor, int pixelMode) {
    // x is unsigned, so one comparison covers both ends. row is not tested: callers must pass a
    // real scan line of this bitmap.
    if (x >= bitmap->width || (pixelMode != kMonoMode && pixelMode != kColourMode)) {
        return -1;
    }
    const size_t plane = bitmap->widthBytes;
    bool mono = pixelMode == kMonoMode;
    switch (DmmFormatOf(*bitmap)) {
        case DmmFormat::Mono: {
            bool set = bit_at(row, x);
            if (mono) {
                out->c[0] = set ? 0xFF : 0x00;
            } else {
                *out = DmmWorking(set ? *backColor : *textColor);
            }
            return 0;
        }
        case DmmFormat::PlanarBit: {
            bool b = bit_at(row, x), g = bit_at(row + plane, x), r = bit_at(row + 2 * plane, x);
            if (mono) {
                // Only a pixel set in all three planes counts as white; the other seven
                // combinations read as black, whatever the background colour.
                out->c[0] = b && g && r ? 0xFF : 0x00;
            } else {
                *out = {{uint8_t(b ? 0xFF : 0), uint8_t(g ? 0xFF : 0), uint8_t(r ? 0xFF : 0)}};
            }
            return 0;
        }
        case DmmFormat::Packed:
        case DmmFormat::PlanarByte: {
            uint8_t p[3];
            if (DmmFormatOf(*bitmap) == DmmFormat::Packed) {
                p[0] = row[3u * x], p[1] = row[3u * x + 1], p[2] = row[3u * x + 2];
            } else {
                p[0] = row[x], p[1] = row[plane + x], p[2] = row[2 * plane + x];
            }
            if (mono) {
                // White here means an exact match with the background colour, in all three bytes.
                // A pixel one step off in one component reads as black.
                out->c[0] = equals(p, *backColor) ? 0xFF : 0x00;
            } else {
                *out = {{p[0], p[1], p[2]}};
            }
            return 0;
        }
        case DmmFormat::Unsupported:
            break;
    }
    return -1;
}

int DmmSetPixel(const DmmBitmap* bitmap, uint8_t* row, uint16_t x, const DmmPixel* in,
                const DmmColor* textColor, const DmmColor* backColor, int pixelMode) {
    if (x >= bitmap->width || (pixelMode != kMonoMode && pixelMode != kColourMode)) {
        return -1;
    }
    const size_t plane = bitmap->widthBytes;
    // Both c and in are needed below: colour formats store c, while a mono destination looks at in
    // directly.
    bool mono = pixelMode == kMonoMode;
    // In mono mode a colour destination stores the colour the byte stands for.
    DmmPixel c = mono ? DmmWorking(in->c[0] != 0 ? *backColor : *textColor) : *in;
    switch (DmmFormatOf(*bitmap)) {
        case DmmFormat::Mono:
            // In colour mode the bit is set only for exactly the background colour, which mirrors
            // the reader, where a set bit stands for that colour. Other colours all clear it.
            put_bit(row, x, mono ? in->c[0] != 0 : equals(in->c, *backColor));
            return 0;
        case DmmFormat::PlanarBit:
            for (size_t k = 0; k < 3; ++k) {
                // One bit per component, cut at half: 0x7F clears the plane's bit and 0x80 sets
                // it.
                put_bit(row + k * plane, x, c.c[k] >= 0x80);
            }
            return 0;
        case DmmFormat::Packed:
            row[3u * x] = c.c[0], row[3u * x + 1] = c.c[1], row[3u * x + 2] = c.c[2];
            return 0;
        case DmmFormat::PlanarByte:
            // The three components lie widthBytes apart at the same column, in the order blue,
            // green, red.
            row[x] = c.c[0], row[plane + x] = c.c[1], row[2 * plane + x] = c.c[2];
            return 0;
        case DmmFormat::Unsupported:
            break;
    }
    return -1;
}
