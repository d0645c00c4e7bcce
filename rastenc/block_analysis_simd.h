// Block analysis of eight 2x2 blocks at once with SSSE3: the sums and
// gradients of analyse_block() for Modes 1 and 2, and the Haar bands of
// block_bands() for LS and NLS, computed in 16-bit lanes. Used when the
// processor has SSSE3; the plain per-block functions cover everything else
// and the blocks left over.
#pragma once

#include <cstdint>

#include "rastenc/block_analysis.h"
#include "rastenc/block_walk.h"
#include "rastenc/haar.h"

namespace rastenc {

inline constexpr unsigned kSimdBlocks = 8;

// Quantities of Lanes blocks, one array per quantity.
template <unsigned Lanes>
struct BlockAnalysisLanes {
    int16_t sR[Lanes], sG[Lanes], sB[Lanes];
    int16_t gv[Lanes], gh[Lanes], gd[Lanes];
    int16_t detail[Lanes], field[Lanes], ghClass[Lanes];
    int16_t yi[Lanes], ui[Lanes], vi[Lanes], u8[Lanes], v8[Lanes];
};

using BlockAnalysis8 = BlockAnalysisLanes<kSimdBlocks>;

// Blocks the AVX2 analysis takes at once.
inline constexpr unsigned kWideSimdBlocks = 16;
using BlockAnalysis16 = BlockAnalysisLanes<kWideSimdBlocks>;

// True when analyse_eight_blocks() can run on this processor and the
// process's tier choice (KSV_DISABLE "ssse3") allows it.
bool simd_analysis_available();

// Analyses the blocks of the 16 pixels (48 bytes) at `upper` and at
// `lower`. For a last line, `lower` is `upper`: a pixel pair is the block
// whose lower line repeats the upper one.
void analyse_eight_blocks(const uint8_t* upper, const uint8_t* lower, BlockAnalysis8& out);

// The same for the eight pixel pairs of the 16 pixels at `line`, without
// reading the line twice.
void analyse_eight_pairs(const uint8_t* line, BlockAnalysis8& out);

// The same for 32 pixels (96 bytes) of each line, sixteen blocks, with
// AVX2: only for callers that checked avx2_tier_available().
void analyse_sixteen_blocks(const uint8_t* upper, const uint8_t* lower, BlockAnalysis16& out);
void analyse_sixteen_pairs(const uint8_t* line, BlockAnalysis16& out);

// Haar bands of Lanes blocks: [colour][band], colour R, G, B and
// band LL, LH, HL, HH.
template <unsigned Lanes>
struct BlockBandsLanes {
    int16_t band[3][4][Lanes];
};

using BlockBands8 = BlockBandsLanes<kSimdBlocks>;
using BlockBands16 = BlockBandsLanes<kWideSimdBlocks>;

// Haar bands of the blocks of the 16 pixels at `upper` and at `lower`.
void haar_eight_blocks(const uint8_t* upper, const uint8_t* lower, BlockBands8& out);

// The same for sixteen blocks (32 pixels) with AVX2: only for callers that
// checked avx2_tier_available().
void haar_sixteen_blocks(const uint8_t* upper, const uint8_t* lower, BlockBands16& out);

template <unsigned Lanes>
inline BlockBands bands_of(const BlockBandsLanes<Lanes>& blocks, unsigned k) {
    const auto colour = [&](unsigned c) {
        return HaarBands{blocks.band[c][0][k], blocks.band[c][1][k], blocks.band[c][2][k],
                         blocks.band[c][3][k]};
    };
    return {colour(kR), colour(kG), colour(kB)};
}

template <unsigned Lanes>
inline BlockAnalysis block_of(const BlockAnalysisLanes<Lanes>& blocks, unsigned k) {
    return {blocks.sR[k],
            blocks.sG[k],
            blocks.sB[k],
            blocks.gv[k],
            blocks.gh[k],
            blocks.gd[k],
            static_cast<uint32_t>(blocks.detail[k]),
            static_cast<uint32_t>(blocks.field[k]),
            static_cast<uint32_t>(blocks.ghClass[k]),
            blocks.yi[k],
            blocks.ui[k],
            blocks.vi[k],
            blocks.u8[k],
            blocks.v8[k]};
}

// Calls code(analysis) for every block of a line pair (or, with `lower`
// equal to `line`, for every pixel pair of one line), in order: with Wide
// (AVX2 callers only) runs of sixteen blocks through the AVX2 analysis,
// then runs of eight through the SSSE3 analysis when available, the rest
// (and an odd width's final block) through analyse_block().
template <bool Wide = false, class Code>
[[gnu::always_inline]] inline void walk_analysed(const uint8_t* line, const uint8_t* lower,
                                                 uint16_t width, Code&& code) {
    uint32_t left = pair_block_count(width);
    if constexpr (Wide) {
        BlockAnalysis16 sixteen;
        for (; left >= kWideSimdBlocks; left -= kWideSimdBlocks) {
            if (lower == line) {
                analyse_sixteen_pairs(line, sixteen);
            } else {
                analyse_sixteen_blocks(line, lower, sixteen);
            }
            for (unsigned k = 0; k < kWideSimdBlocks; ++k) {
                code(block_of(sixteen, k));
            }
            line += 2 * kPixelBytes * kWideSimdBlocks;
            lower += 2 * kPixelBytes * kWideSimdBlocks;
        }
    }
    if (left >= kSimdBlocks && simd_analysis_available()) {
        BlockAnalysis8 eight;
        for (; left >= kSimdBlocks; left -= kSimdBlocks) {
            if (lower == line) {
                analyse_eight_pairs(line, eight);
            } else {
                analyse_eight_blocks(line, lower, eight);
            }
            for (unsigned k = 0; k < kSimdBlocks; ++k) {
                code(block_of(eight, k));
            }
            line += 2 * kPixelBytes * kSimdBlocks;
            lower += 2 * kPixelBytes * kSimdBlocks;
        }
    }
    for (; left > 0; --left) {
        code(analyse_block(line, line + kPixelBytes, lower, lower + kPixelBytes));
        line += 2 * kPixelBytes;
        lower += 2 * kPixelBytes;
    }
    if ((width & 1u) != 0) {
        code(analyse_block(line, line, lower, lower));
    }
}

// Calls code(bands) for every 2x2 block of a line pair, in order, as
// walk_analysed() does for the block analysis.
template <bool Wide = false, class Code>
[[gnu::always_inline]] inline void walk_bands(const uint8_t* line, const uint8_t* lower,
                                              uint16_t width, Code&& code) {
    uint32_t left = pair_block_count(width);
    if constexpr (Wide) {
        BlockBands16 sixteen;
        for (; left >= kWideSimdBlocks; left -= kWideSimdBlocks) {
            haar_sixteen_blocks(line, lower, sixteen);
            for (unsigned k = 0; k < kWideSimdBlocks; ++k) {
                code(bands_of(sixteen, k));
            }
            line += 2 * kPixelBytes * kWideSimdBlocks;
            lower += 2 * kPixelBytes * kWideSimdBlocks;
        }
    }
    if (left >= kSimdBlocks && simd_analysis_available()) {
        BlockBands8 eight;
        for (; left >= kSimdBlocks; left -= kSimdBlocks) {
            haar_eight_blocks(line, lower, eight);
            for (unsigned k = 0; k < kSimdBlocks; ++k) {
                code(bands_of(eight, k));
            }
            line += 2 * kPixelBytes * kSimdBlocks;
            lower += 2 * kPixelBytes * kSimdBlocks;
        }
    }
    for (; left > 0; --left) {
        code(block_bands(line, line + kPixelBytes, lower, lower + kPixelBytes));
        line += 2 * kPixelBytes;
        lower += 2 * kPixelBytes;
    }
    if ((width & 1u) != 0) {
        code(block_bands(line, line, lower, lower));
    }
}

}  // namespace rastenc
