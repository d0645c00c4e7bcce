// Block analysis shared by Modes 1 and 2: block sums, gradients, the flat
// test, the gradient classes and the quantiser indexes of a 2x2 block (or of
// a pixel pair, read as a block whose lower line repeats the upper one).
//
// Detail field after a detail block's three codes:
//   two-line:  | gv class (3) | gh class (3) | gd class (2) |   8 bits
//   last line: | gh class (3) |                                3 bits
// gradient class: magnitude 0 (|g| < 9), 1 (< 14), 2 (< 28), 3; +4 if g < 0
// diagonal class: 1 if |gd| >= 18, else 0; +2 if gd < 0
#pragma once

#include <cstdint>
#include <cstdlib>

namespace rastenc {

// Pixel byte positions; G is weighted twice in every luminance sum.
inline constexpr unsigned kR = 0;
inline constexpr unsigned kG = 1;
inline constexpr unsigned kB = 2;

struct BlockAnalysis {
    int sR, sG, sB;  // sums over the four pixels, 0..1020
    int gv, gh, gd;  // vertical, horizontal, diagonal gradients
    // From the gradients (classify()): 1 for a detail block, 0 for a flat
    // one; the two-line detail field; the last-line field (class of gh).
    uint32_t detail, field, ghClass;
    // From the sums (classify()): luminance index (sR + 2 sG + sB) / 16,
    // colour indexes (sB - sG) / 4 and (sR - sG) / 4, and Mode 2's flat
    // colour values (sB - sG) / 8 and (sR - sG) / 8.
    int yi, ui, vi, u8, v8;
};

inline bool is_flat(const BlockAnalysis& block) {
    return std::abs(block.gv) < 9 && std::abs(block.gh) < 9 && std::abs(block.gd) < 18;
}

// Quantiser indexes: luminance 0..255, colour differences -255..255.
inline int luminance_index(const BlockAnalysis& block) {
    return (block.sR + 2 * block.sG + block.sB) / 16;
}
inline int u_index(const BlockAnalysis& block) {
    return (block.sB - block.sG) / 4;
}
inline int v_index(const BlockAnalysis& block) {
    return (block.sR - block.sG) / 4;
}

constexpr unsigned gradient_class(int g) {
    const int m = g < 0 ? -g : g;
    const unsigned magnitude = m < 9 ? 0u : m < 14 ? 1u : m < 28 ? 2u : 3u;
    return magnitude + (g < 0 ? 4u : 0u);
}

constexpr unsigned diagonal_class(int gd) {
    return ((gd <= -18 || gd >= 18) ? 1u : 0u) + (gd < 0 ? 2u : 0u);
}

inline uint32_t two_line_field(const BlockAnalysis& block) {
    return (gradient_class(block.gv) << 5) | (gradient_class(block.gh) << 2) |
           diagonal_class(block.gd);
}

inline void classify(BlockAnalysis& block) {
    block.detail = is_flat(block) ? 0u : 1u;
    block.field = two_line_field(block);
    block.ghClass = gradient_class(block.gh);
    block.yi = luminance_index(block);
    block.ui = u_index(block);
    block.vi = v_index(block);
    block.u8 = (block.sB - block.sG) / 8;
    block.v8 = (block.sR - block.sG) / 8;
}

inline constexpr unsigned kTwoLineFieldBits = 8;
inline constexpr unsigned kLastLineFieldBits = 3;

// All divisions truncate toward zero, as C++ integer division does.
inline BlockAnalysis analyse_block(const uint8_t* a, const uint8_t* b, const uint8_t* c,
                                   const uint8_t* d) {
    const int ra = a[kR], rb = b[kR], rc = c[kR], rd = d[kR];
    const int ga = a[kG], gb = b[kG], gc = c[kG], gd = d[kG];
    const int ba = a[kB], bb = b[kB], bc = c[kB], bd = d[kB];
    const int rv = (ra + rb - rc - rd) / 4, rh = (ra - rb + rc - rd) / 4;
    const int rdiag = (ra - rb - rc + rd) / 4;
    const int bv = (ba + bb - bc - bd) / 4, bh = (ba - bb + bc - bd) / 4;
    const int bdiag = (ba - bb - bc + bd) / 4;
    BlockAnalysis block{
        ra + rb + rc + rd,
        ga + gb + gc + gd,
        ba + bb + bc + bd,
        ((ga + gb - gc - gd) / 2 + rv + bv) / 2,
        ((ga - gb + gc - gd) / 2 + rh + bh) / 2,
        (ga - gb - gc + gd) / 2 + rdiag + bdiag,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
    };
    classify(block);
    return block;
}

}  // namespace rastenc
