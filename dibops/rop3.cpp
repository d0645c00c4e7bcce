// The raster-operation family, one function per code, generated from its truth table.
//
// Each function splits the code on pattern, source and destination.
#include "dibops/rop3.h"

#include <utility>

namespace {

// A two-entry truth table over d: bit 0 is the result for d = 0, bit 1 for d = 1.
template <unsigned T, class V>
constexpr V over_d(V d) {
    if constexpr (T == 0) {
        return V(0);
    } else if constexpr (T == 1) {
        return V(~d);
    } else if constexpr (T == 2) {
        return d;
    } else {
        return V(~V(0));
    }
}

// A four-entry table over (s, d): bit 2s + d.
template <unsigned T, class V>
constexpr V over_sd(V s, V d) {
    constexpr unsigned low = T & 3, high = T >> 2;
    if constexpr (low == high) {
        return over_d<low>(d);
    } else {
        return V((s & over_d<high>(d)) | (V(~s) & over_d<low>(d)));
    }
}

// An eight-entry table over (p, s, d): bit 4p + 2s + d.
template <unsigned T, class V>
constexpr V over_psd(V p, V s, V d) {
    constexpr unsigned low = T & 15, high = T >> 4;
    if constexpr (low == high) {
        return over_sd<low>(s, d);
    } else {
        return V((p & over_sd<high>(s, d)) | (V(~p) & over_sd<low>(s, d)));
    }
}

template <unsigned C>
uint8_t rop(uint8_t d, uint8_t s, uint8_t p, int patternFlag) {
    if (patternFlag) {
        return over_psd<C>(p, s, d);
    }
    return over_sd<DmmNoPatternTable[C]>(s, d);
}

template <unsigned C>
void rop_span(uint8_t* r, const uint8_t* d, const uint8_t* s, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        r[i] = over_psd<C>(p[i], s[i], d[i]);
    }
}

template <size_t... C>
constexpr std::array<DmmRopFn, 256> rop_table(std::index_sequence<C...>) {
    return {&rop<C>...};
}

template <size_t... C>
constexpr std::array<DmmRopSpanFn, 256> rop_span_table(std::index_sequence<C...>) {
    return {&rop_span<C>...};
}

}  // namespace

const std::array<DmmRopFn, 256> DmmRopTable = rop_table(std::make_index_sequence<256>());

const std::array<DmmRopSpanFn, 256> DmmRopSpanTable =
    rop_span_table(std::make_index_sequence<256>());

uint8_t DmmRop3(uint32_t code, uint32_t d, uint32_t s, uint32_t p, int patternFlag) {
    return DmmRopTable[code & 0xFF](static_cast<uint8_t>(d), static_cast<uint8_t>(s),
                                    static_cast<uint8_t>(p), patternFlag);
}
