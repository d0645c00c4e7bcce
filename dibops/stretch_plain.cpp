// DIB stretching set-up, source sampling and the plain per-pixel rows.
#include <cstring>

#include "dibops/pattern.h"
#include "dibops/rop3.h"
#include "dibops/stretch.h"

namespace {

// Default channels: 16 bits read as 5-5-5, 32 bits as 8-8-8.
constexpr DmmChannel kDefault16[3] = {{10, 0x1F, 3, 7}, {5, 0x1F, 3, 7}, {0, 0x1F, 3, 7}};
constexpr DmmChannel kDefault32[3] = {{16, 0xFF, 0, 0}, {8, 0xFF, 0, 0}, {0, 0xFF, 0, 0}};

// Reads least significant byte first, one byte at a time, so neither the alignment of p nor the
// host's byte order matters. The bytes 0x18, 0x00 give 24.
uint32_t load_le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

}  // namespace

// Each channel starts from the default for its depth, and bit fields then replace it from the
// mask. A 16-bit green mask of 0x07E0 gives shiftRight 5, mask 0x3F, shiftLeft 2 and bias 3, so a
// full channel reads 252 + 3 = 255.
void DmmSetUpChannels(DmmChannel channels[3], int bitCount, uint32_t compression,
                      const uint32_t masks[3]) {
    for (int c = 0; c < 3; ++c) {
        channels[c] = bitCount == 16 ? kDefault16[c] : kDefault32[c];
        if (compression != kBitFields) {
            continue;
        }
        DmmChannel& ch = channels[c];
        ch.shiftLeft = 0;
        ch.bias = 0;
        int low = -1;
        for (int j = 0; j < bitCount && low < 0; ++j) {
            if ((masks[c] >> j) & 1) {
                low = j;
            }
        }
        if (low < 0) {
            // A mask of zero keeps the default right shift and mask but not the left shift and
            // bias cleared above.
            continue;
        }
        ch.shiftRight = static_cast<uint8_t>(low);
        ch.mask = static_cast<uint8_t>(masks[c] >> low);
        int run = 0;
        while (run < 8 && ((ch.mask >> run) & 1)) {
            ++run;
        }
        // A channel with eight set bits already spans 0 to 255. A narrower one is moved to the top
        // of the byte, with a bias that brings its largest value to 255.
        if (run < 8) {
            ch.shiftLeft = static_cast<uint8_t>(8 - run);
            ch.bias = static_cast<uint8_t>(255 - (ch.mask << (8 - run)));
        }
    }
}

bool DmmStretchSetUp(StretchCall& call, int32_t& result, const DmmBitmap* dest,
                     const int16_t destRect[4], const uint16_t srcRect[4], const void* bits,
                     const void* info, uint32_t rop, const DmmBrush* brush,
                     const DmmDrawMode* drawMode, const DmmRect* clip) {
    // Later code relies on the cleared fields: colours stays null for depths without a table,
    // which shares_dib tests, and pattern stays zero when no brush colour is taken.
    call = StretchCall{};
    call.dest = dest;
    call.destX = destRect[0];
    call.destY = destRect[1];
    call.destWidth = static_cast<uint16_t>(destRect[2]);
    call.destHeight = static_cast<uint16_t>(destRect[3]);
    call.srcX = srcRect[0];
    call.srcY = srcRect[1];
    call.srcWidth = srcRect[2];
    call.srcHeight = srcRect[3];
    call.bits = static_cast<const uint8_t*>(bits);
    call.info = static_cast<const uint8_t*>(info);
    // The code is the third byte of rop: 0x00CC0020 gives 0xCC.
    call.code = static_cast<uint8_t>(rop >> 16);
    call.patternFlag = 1;
    call.textColor = drawMode->textColor;
    call.backColor = drawMode->backColor;
    call.clip = *clip;
    // Set before the first return, so calls that fail further down still report the source height.
    result = call.srcHeight;
    if (brush != nullptr && brush->style == 1) {
        // These two codes depend on the pattern alone, and a brush of style 1 supplies none, so
        // the call ends with the value 1. Other codes go on with patternFlag 0, which selects the
        // no-pattern form of the operation.
        if (call.code == 0x0F || call.code == 0xF0) {
            result = 1;
            return false;
        }
        call.patternFlag = 0;
    }
    // DmmBuildPattern can leave the cache as it was, and without this a previous call's tile would
    // show through. The cache is shared between calls, so a call must be run before another is set
    // up.
    std::memset(stretchPatternCache, 0, sizeof stretchPatternCache);
    if (DmmUsesPattern(call.code) && brush != nullptr) {
        if (drawMode->backMode == 2) {
            call.tilePattern = true;
            // Colour mode is used even for a monochrome destination, because the stretch combines
            // three-byte pixels throughout.
            DmmBuildPattern(stretchPatternCache, brush, drawMode, kColourMode);
        } else {
            call.pattern = DmmWorking(brush->color);
        }
    }
    call.bitCount = static_cast<int>(load_le(call.info + kInfoBitCount, 2));
    const auto width = static_cast<int32_t>(load_le(call.info + kInfoWidth, 4));
    if (width < 0) {
        return false;  // a negative width has no rows to walk
    }
    // Rows are rounded up to whole bytes and then to a multiple of four: width 5 at 24 bits is 15
    // bytes, so stride is 16. The 64-bit product keeps a large width from overflowing.
    const int64_t rowBytes = (int64_t{width} * call.bitCount + 7) / 8;
    call.stride = static_cast<size_t>((rowBytes + 3) & ~int64_t{3});
    switch (call.bitCount) {
        case 1:
        case 4:
        case 8:
            // The table follows the header, whose length is read from its own first field and not
            // assumed.
            call.colours = call.info + load_le(call.info + kInfoSize, 4);
            break;
        case 16:
        case 32: {
            const uint32_t compression = load_le(call.info + kInfoCompression, 4);
            uint32_t masks[3] = {};
            for (int c = 0; c < 3 && compression == kBitFields; ++c) {
                masks[c] = load_le(call.info + kInfoMasks + 4 * c, 4);
            }
            DmmSetUpChannels(call.channels, call.bitCount, compression, masks);
            break;
        }
        case 24:
            break;
        default:
            // Refusing other depths here lets DmmStretchSample treat its default case as 16 or 32
            // bits.
            return false;
    }
    // An empty source rectangle has no pixel to sample.
    return call.destWidth != 0 && call.destHeight != 0 && call.srcWidth != 0 && call.srcHeight != 0;
}

const uint8_t* DmmStretchSourceRow(const StretchCall& call, uint32_t r) {
    // DIB rows are stored bottom up, so offset 0, the top of the rectangle, is its last stored
    // row. With srcY 2 and srcHeight 4, r = 0 gives row 5 and r = 3 gives row 2. r must stay below
    // srcHeight.
    const size_t dibRow = size_t{call.srcY} + call.srcHeight - 1 - r;
    return call.bits + dibRow * call.stride;
}

DmmPixel DmmStretchSample(const StretchCall& call, const uint8_t* dibRow, uint32_t k) {
    const uint32_t n = call.srcX + k;
    uint32_t index = 0;
    switch (call.bitCount) {
        case 1:
            // The leftmost pixel is the highest bit: n = 10 reads byte 1 and shifts by 5.
            index = (dibRow[n / 8] >> (7 - n % 8)) & 1;
            break;
        case 4:
            index = n % 2 == 0 ? dibRow[n / 2] >> 4 : dibRow[n / 2] & 0x0F;
            break;
        case 8:
            index = dibRow[n];
            break;
        case 24: {
            // The byte offset from the rectangle's left edge wraps at 65536: k = 21846 gives
            // 65538, hence offset 2. fast_call keeps rows that would wrap away from the fast path,
            // so the two agree.
            const uint8_t* p = dibRow + 3 * size_t{call.srcX} + (3 * k) % 65536;
            return {{p[0], p[1], p[2]}};
        }
        default: {
            const int bytes = call.bitCount / 8;
            uint32_t v = load_le(dibRow + size_t(bytes) * call.srcX + (bytes * k) % 65536, bytes);
            // Channels are held red first and the working pixel is blue first, hence the reversed
            // indices.
            return {{DmmChannelValue(call.channels[2], v), DmmChannelValue(call.channels[1], v),
                     DmmChannelValue(call.channels[0], v)}};
        }
    }
    const uint8_t* entry = call.colours + 4 * size_t{index};
    return {{entry[0], entry[1], entry[2]}};
}

void DmmStretchRowPlain(const StretchCall& call, uint32_t i) {
    const auto y = static_cast<int16_t>(call.destY + static_cast<int>(i));
    uint8_t* destRow = DmmScanLine(call.dest, y);
    if (destRow == nullptr) {
        return;
    }
    const uint32_t r = i * call.srcHeight / call.destHeight;
    const uint8_t* dibRow = DmmStretchSourceRow(call, r);
    const bool fetchPattern = call.tilePattern;
    const DmmRect& clip = call.clip;
    uint32_t sum = 0;
    // sum is j * srcWidth, so sum / destWidth is the source offset. It advances in the loop header
    // so that columns skipped by continue still count.
    for (uint32_t j = 0; j < call.destWidth; ++j, sum += call.srcWidth) {
        const auto x = static_cast<int16_t>(call.destX + static_cast<int>(j));
        // Right and bottom are exclusive: a clip from 0 to 10 admits columns 0 to 9.
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) {
            continue;
        }
        const DmmPixel s = DmmStretchSample(call, dibRow, sum / call.destWidth);
        DmmPixel d;
        if (DmmGetPixel(call.dest, destRow, static_cast<uint16_t>(x), &d, &call.textColor,
                        &call.backColor, kColourMode) != 0) {
            continue;
        }
        DmmPixel p = call.pattern;
        if (fetchPattern) {
            // The lookup takes destination coordinates, so the tile stays anchored to the bitmap
            // wherever the rectangle lies.
            DmmPatternPixel(stretchPatternCache, x, y, &p, kColourMode);
        }
        DmmPixel result;
        DmmCombine(call.code, d.c, s.c, p.c, call.patternFlag, 3, result.c);
        if (!DmmSameComponents(result, d, 3)) {
            DmmSetPixel(call.dest, destRow, static_cast<uint16_t>(x), &result, &call.textColor,
                        &call.backColor, kColourMode);
        }
    }
}

void DmmStretchPlain(const StretchCall& call) {
    // Rows run top to bottom, and where the destination shares bytes with the DIB, later rows read
    // what earlier ones wrote.
    for (uint32_t i = 0; i < call.destHeight; ++i) {
        DmmStretchRowPlain(call, i);
    }
}
