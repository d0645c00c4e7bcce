// DIB stretching: DIB layout, channels, set-up, plain rows and the fast-path entry.
//
// The plain per-pixel row defines the result.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dibops/dibops32.h"
#include "dibops/pixel.h"

// BITMAPINFOHEADER fields this operation reads, by byte offset.
inline constexpr size_t kInfoSize = 0;
inline constexpr size_t kInfoWidth = 4;
inline constexpr size_t kInfoBitCount = 14;
inline constexpr size_t kInfoCompression = 16;
inline constexpr size_t kInfoMasks = 40;  // red, green, blue masks of a bit-field DIB
inline constexpr uint32_t kBitFields = 3;

// One colour channel of a 16- or 32-bit pixel:
// ((pixel >> shiftRight) & mask) << shiftLeft, plus bias, mod 256.
struct DmmChannel {
    uint8_t shiftRight;
    uint8_t mask;
    uint8_t shiftLeft;
    uint8_t bias;
};

constexpr uint8_t DmmChannelValue(const DmmChannel& ch, uint32_t pixel) {
    return static_cast<uint8_t>((((pixel >> ch.shiftRight) & ch.mask) << ch.shiftLeft) + ch.bias);
}

// The red, green and blue channels for a bit count and, with bit fields,
// the three masks.
void DmmSetUpChannels(DmmChannel channels[3], int bitCount, uint32_t compression,
                      const uint32_t masks[3]);

// Everything the stretch decides once per call.
struct StretchCall {
    const DmmBitmap* dest;
    int16_t destX, destY;
    uint16_t destWidth, destHeight;
    uint16_t srcX, srcY, srcWidth, srcHeight;
    const uint8_t* bits;
    const uint8_t* info;
    const uint8_t* colours;  // colour table of 1-, 4- and 8-bit DIBs
    int bitCount;
    size_t stride;
    DmmChannel channels[3];  // red, green, blue
    uint8_t code;
    int patternFlag;
    bool tilePattern;  // pattern from stretchPatternCache
    DmmPixel pattern;  // otherwise this pattern operand
    DmmColor textColor, backColor;
    DmmRect clip;
};

// Set-up steps. False when nothing is drawn; result is then the call's value.
bool DmmStretchSetUp(StretchCall& call, int32_t& result, const DmmBitmap* dest,
                     const int16_t destRect[4], const uint16_t srcRect[4], const void* bits,
                     const void* info, uint32_t rop, const DmmBrush* brush,
                     const DmmDrawMode* drawMode, const DmmRect* clip);

// The source pixel at offset k of the source rectangle in DIB row dibRow.
DmmPixel DmmStretchSample(const StretchCall& call, const uint8_t* dibRow, uint32_t k);

// Address of the DIB row that destination row offset r samples.
const uint8_t* DmmStretchSourceRow(const StretchCall& call, uint32_t r);

// Destination row offset i, pixel by pixel.
void DmmStretchRowPlain(const StretchCall& call, uint32_t i);

// All rows through the plain path.
void DmmStretchPlain(const StretchCall& call);

// All rows through a fast path when one takes the call, else the plain path.
void DmmStretchRun(const StretchCall& call);
