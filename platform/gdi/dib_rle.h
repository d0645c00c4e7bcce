// Run-length compressed DIB bits (8 and 4 bits per pixel) decoded into spans
// of colour-table indices.
//
// The stream is a sequence of codes, rows from the bottom of the bitmap up,
// pixels from the left:
//
//   n v          n = 1..255: n pixels of v (4 bits: the high nibble of v, then
//                the low one, alternating)
//   0 0          end of line: column 0 of the next row up
//   0 1          end of bitmap
//   0 2 dx dy    delta: dx columns right and dy rows up
//   0 n p...     n = 3..255: n pixels given one by one (8 bits: n bytes;
//                4 bits: (n + 1) / 2 bytes, high nibble first), padded to a
//                whole number of 16-bit words
//
// Pixels that no code sets are skipped: the caller leaves them as they are.
// Pixels past the end of a row and rows past the top are dropped; the stream
// goes on to its end code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::gdi {

// Pixels set by one code: `count` indices from column `x` of row `row`
// (0 = the bottom row), inside the bitmap.
struct RleSpan {
    int64_t row;
    int64_t x;
    const uint8_t* indices;
    size_t count;
};

using RleSpanSink = void (*)(void* context, const RleSpan& span);

enum class RleEnd : uint8_t {
    EndOfBitmap,  // the end code
    DataEnded,    // the bytes ran out between codes
    CutShort,     // the bytes ran out inside a code, which was dropped
};

struct RleResult {
    RleEnd end;
    size_t offset;  // where the end code, the end or the cut code starts
};

// Decodes `size` bytes of a stream of a `width` x `height` bitmap with 8 or
// 4 bits per pixel, handing each span to `sink` in stream order (rows never
// go down). Reads no byte outside [stream, stream + size).
RleResult decode_rle(const uint8_t* stream, size_t size, int bitsPerPixel, int64_t width,
                     int64_t height, RleSpanSink sink, void* context);

}  // namespace platform::gdi
