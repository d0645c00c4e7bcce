// Inverses of the reversible colour transform and of the Haar split, shared
// by the LS decoder (exact) and the NLS reconstruction (approximate).
#pragma once

#include <cstdint>

namespace rastdec {

struct Rgb {
    int r, g, b;
};

// Inverse of Y = (R + 2G + B) >> 2, U = B - G, V = R - G.
constexpr Rgb inverse_rct(int y, int u, int v) {
    const int g = y - ((u + v) >> 2);
    return {v + g, g, u + g};
}

// Inverse of the pair split low = (a + b) >> 1, high = a - b.
constexpr void inverse_pair(int low, int high, int& a, int& b) {
    b = low - (high >> 1);
    a = b + high;
}

// Inverse of the 2x2 split into LL, LH, HL, HH of one colour byte.
constexpr void inverse_block(int ll, int lh, int hl, int hh, int (&x)[4]) {
    int top = 0, bottom = 0, upperDiff = 0, lowerDiff = 0;
    inverse_pair(ll, lh, top, bottom);
    inverse_pair(hl, hh, upperDiff, lowerDiff);
    inverse_pair(top, upperDiff, x[0], x[1]);
    inverse_pair(bottom, lowerDiff, x[2], x[3]);
}

}  // namespace rastdec
