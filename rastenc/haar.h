// Integer Haar split (S-transform) of a block's colour byte and the
// reversible colour transform, shared by the LS and NLS encoders. Every
// halving and quartering is a floor division (arithmetic shift), which keeps
// both transforms invertible.
#pragma once

#include <cstdint>

#include "rastenc/block_analysis.h"

namespace rastenc {

// One colour byte of a 2x2 block split into mean and three details.
struct HaarBands {
    int ll;  // (top mean + bottom mean) / 2, 0..255
    int lh;  // top mean - bottom mean, -255..255
    int hl;  // (a - b + c - d) / 2, -255..255
    int hh;  // a - b - c + d, -510..510
};

constexpr HaarBands haar_bands(int xa, int xb, int xc, int xd) {
    const int top = (xa + xb) >> 1, bottom = (xc + xd) >> 1;
    return {(top + bottom) >> 1, top - bottom, (xa - xb + xc - xd) >> 1, xa - xb - xc + xd};
}

struct BlockBands {
    HaarBands r, g, b;
};

inline BlockBands block_bands(const uint8_t* a, const uint8_t* b, const uint8_t* c,
                              const uint8_t* d) {
    return {haar_bands(a[kR], b[kR], c[kR], d[kR]), haar_bands(a[kG], b[kG], c[kG], d[kG]),
            haar_bands(a[kB], b[kB], c[kB], d[kB])};
}

// Reversible colour transform of one band's R, G, B values.
constexpr int rct_y(int r, int g, int b) {
    return (r + 2 * g + b) >> 2;
}
constexpr int rct_u(int g, int b) {
    return b - g;
}
constexpr int rct_v(int r, int g) {
    return r - g;
}

}  // namespace rastenc
