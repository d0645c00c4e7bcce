// Cutting of a line into the two-pixel blocks every encoder codes,
// including the final single-pixel block of an odd width. Line pairs are
// walked with their analysis in block_analysis_simd.h.
#pragma once

#include <cstdint>

namespace rastenc {

inline constexpr unsigned kPixelBytes = 3;

// Number of two-pixel blocks of a line, defined in 16-bit byte arithmetic:
// equal to width / 2 for every supported width (up to 21845, where
// 3 * width still fits in 16 bits); wider lines wrap to fewer blocks.
constexpr uint32_t pair_block_count(uint16_t width) {
    const uint32_t bytes = 3u * width - ((width & 1u) != 0 ? 3u : 0u);
    return ((bytes & 0xFFFFu) + 5u) / 6u;
}

// Calls block(a, b) for every pixel pair of one line; an odd width ends with
// the last pixel paired with itself. Only `line` is read.
template <class Block>
[[gnu::always_inline]] inline void walk_last_line(const uint8_t* line, uint16_t width,
                                                  Block&& block) {
    for (uint32_t k = pair_block_count(width); k > 0; --k) {
        block(line, line + kPixelBytes);
        line += 2 * kPixelBytes;
    }
    if ((width & 1u) != 0) {
        block(line, line);
    }
}

}  // namespace rastenc
