// The values an NLS line-pair block codes, derived from its Haar bands:
// plainly per block, or for eight blocks at once with SSSE3.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "rastenc/block_analysis_simd.h"
#include "rastenc/haar.h"

namespace rastenc {

// Luminance above this mean keeps its detail at full precision.
inline constexpr int kBrightAbove = 180;

// One component as coded: its mean, whether its detail values follow, and
// those values as coded (already divided).
struct NlsComponent {
    int mean;
    int detail;  // 1 or 0
    int value[3];
};

struct NlsValues {
    // Luminance: yLL; detail when |yLH|, |yHL| or |yHH| exceeds 3; values
    // yLH, yHL, yHH / 2 in a bright block (yLL > 180), else yLH / 4,
    // yHL / 4, yHH / 4. A bright block without detail codes them too.
    NlsComponent y;
    // Colour differences: (B_LL - G_LL) / 2; detail when |uLH| or |uHL|
    // exceeds 7 or |uHH| exceeds 15; values uLH / 8, uHL / 8, uHH / 16.
    NlsComponent u, v;
};

// Divisions here truncate toward zero; the band values' /2 and /4 floor.
inline NlsComponent nls_chroma(int ll, int lh, int hl, int hh) {
    const int detail = (std::abs(lh) > 7) | (std::abs(hl) > 7) | (std::abs(hh) > 15);
    return {ll / 2, detail, {lh / 8, hl / 8, hh / 16}};
}

inline NlsValues nls_values(const BlockBands& s) {
    const int yLL = rct_y(s.r.ll, s.g.ll, s.b.ll);
    const int yLH = rct_y(s.r.lh, s.g.lh, s.b.lh);
    const int yHL = rct_y(s.r.hl, s.g.hl, s.b.hl);
    // The lowest bit of the R and B diagonals is dropped.
    const int rh = s.r.hh >> 1, bh = s.b.hh >> 1;
    const int yHH = (s.g.hh + rh + bh) >> 1;
    const bool bright = yLL > kBrightAbove;
    const int detail = (std::abs(yLH) > 3) | (std::abs(yHL) > 3) | (std::abs(yHH) > 3);
    const NlsComponent y = bright ? NlsComponent{yLL, detail, {yLH, yHL, yHH / 2}}
                                  : NlsComponent{yLL, detail, {yLH / 4, yHL / 4, yHH / 4}};
    return {y, nls_chroma(s.b.ll - s.g.ll, s.b.lh - s.g.lh, s.b.hl - s.g.hl, 2 * bh - s.g.hh),
            nls_chroma(s.r.ll - s.g.ll, s.r.lh - s.g.lh, s.r.hl - s.g.hl, 2 * rh - s.g.hh)};
}

// The same for Lanes blocks: [component][quantity][block], component Y, U,
// V and quantity mean, detail, value 0, 1, 2.
template <unsigned Lanes>
struct NlsValuesLanes {
    int16_t value[3][5][Lanes];
};

using NlsValues8 = NlsValuesLanes<kSimdBlocks>;
using NlsValues16 = NlsValuesLanes<kWideSimdBlocks>;

void nls_eight_blocks(const uint8_t* upper, const uint8_t* lower, NlsValues8& out);

// The same for the eight pixel pairs of the 16 pixels at `line`, each split
// as the block whose lower line repeats the upper one.
void nls_eight_pairs(const uint8_t* line, NlsValues8& out);

// The same for sixteen blocks or pairs (32 pixels) with AVX2: only for
// callers that checked avx2_tier_available().
void nls_sixteen_blocks(const uint8_t* upper, const uint8_t* lower, NlsValues16& out);
void nls_sixteen_pairs(const uint8_t* line, NlsValues16& out);

template <unsigned Lanes>
inline NlsValues nls_values_of(const NlsValuesLanes<Lanes>& blocks, unsigned k) {
    const auto component = [&](unsigned c) {
        const auto& q = blocks.value[c];
        return NlsComponent{q[0][k], q[1][k], {q[2][k], q[3][k], q[4][k]}};
    };
    return {component(0), component(1), component(2)};
}

// Calls code(values) for every block of a line pair (or, with OneLine and
// `lower` equal to `line`, for every pixel pair of one line), in order, as
// walk_analysed() does for the Mode 1 and 2 analysis.
template <bool Wide = false, bool OneLine = false, class Code>
[[gnu::always_inline]] inline void walk_nls_values(const uint8_t* line, const uint8_t* lower,
                                                   uint16_t width, Code&& code) {
    uint32_t left = pair_block_count(width);
    if constexpr (Wide) {
        NlsValues16 sixteen;
        for (; left >= kWideSimdBlocks; left -= kWideSimdBlocks) {
            if constexpr (OneLine) {
                nls_sixteen_pairs(line, sixteen);
            } else {
                nls_sixteen_blocks(line, lower, sixteen);
            }
            // Unrolled, each block's previous means stay in registers.
#pragma GCC unroll 16
            for (unsigned k = 0; k < kWideSimdBlocks; ++k) {
                code(nls_values_of(sixteen, k));
            }
            line += 2 * kPixelBytes * kWideSimdBlocks;
            lower += 2 * kPixelBytes * kWideSimdBlocks;
        }
    }
    if (left >= kSimdBlocks && simd_analysis_available()) {
        NlsValues8 eight;
        for (; left >= kSimdBlocks; left -= kSimdBlocks) {
            if constexpr (OneLine) {
                nls_eight_pairs(line, eight);
            } else {
                nls_eight_blocks(line, lower, eight);
            }
#pragma GCC unroll 8
            for (unsigned k = 0; k < kSimdBlocks; ++k) {
                code(nls_values_of(eight, k));
            }
            line += 2 * kPixelBytes * kSimdBlocks;
            lower += 2 * kPixelBytes * kSimdBlocks;
        }
    }
    for (; left > 0; --left) {
        code(nls_values(block_bands(line, line + kPixelBytes, lower, lower + kPixelBytes)));
        line += 2 * kPixelBytes;
        lower += 2 * kPixelBytes;
    }
    if ((width & 1u) != 0) {
        code(nls_values(block_bands(line, line, lower, lower)));
    }
}

}  // namespace rastenc
