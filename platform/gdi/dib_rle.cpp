// The run-length decoder of 8- and 4-bit DIBs: codes, escapes and clipping.
#include "platform/gdi/dib_rle.h"

#include <algorithm>

namespace platform::gdi {
namespace {

constexpr uint8_t kEscape = 0;
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;
// A run has at most 255 pixels.
constexpr size_t kLongestRun = 255;

struct Decoder {
    int bitsPerPixel;
    int64_t width;
    int64_t height;
    RleSpanSink sink;
    void* context;
    int64_t row = 0;
    int64_t x = 0;
    uint8_t run[kLongestRun] = {};

    // Hands the first `count` pixels of `run` to the sink, as far as they lie
    // inside the bitmap, and moves past them.
    void emit(size_t count) {
        const int64_t start = x;
        x += static_cast<int64_t>(count);
        if (row >= height || start >= width) {
            return;
        }
        const size_t inside = static_cast<size_t>(std::min<int64_t>(x, width) - start);
        sink(context, RleSpan{row, start, run, inside});
    }
};

}  // namespace

RleResult decode_rle(const uint8_t* stream, size_t size, int bitsPerPixel, int64_t width,
                     int64_t height, RleSpanSink sink, void* context) {
    Decoder d{bitsPerPixel, width, height, sink, context};
    const bool four = bitsPerPixel == 4;
    size_t at = 0;
    while (at < size) {
        const size_t code = at;
        if (size - at < 2) {
            return {RleEnd::CutShort, code};
        }
        const uint8_t first = stream[at];
        const uint8_t second = stream[at + 1];
        at += 2;
        if (first != kEscape) {
            for (size_t i = 0; i < first; ++i) {
                d.run[i] = !four ? second : (i % 2 == 0 ? second >> 4 : second & 0x0F);
            }
            d.emit(first);
            continue;
        }
        if (second == kEndOfLine) {
            d.x = 0;
            ++d.row;
        } else if (second == kEndOfBitmap) {
            return {RleEnd::EndOfBitmap, code};
        } else if (second == kDelta) {
            if (size - at < 2) {
                return {RleEnd::CutShort, code};
            }
            d.x += stream[at];
            d.row += stream[at + 1];
            at += 2;
        } else {
            const size_t count = second;
            const size_t bytes = four ? (count + 1) / 2 : count;
            if (size - at < bytes) {
                return {RleEnd::CutShort, code};
            }
            for (size_t i = 0; i < count; ++i) {
                d.run[i] = !four
                               ? stream[at + i]
                               : (i % 2 == 0 ? stream[at + i / 2] >> 4 : stream[at + i / 2] & 0x0F);
            }
            d.emit(count);
            // The padding byte may be missing at the very end of the data.
            at = std::min(size, at + (bytes + 1) / 2 * 2);
        }
    }
    return {RleEnd::DataEnded, at};
}

}  // namespace platform::gdi
