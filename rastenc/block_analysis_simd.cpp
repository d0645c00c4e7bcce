// SSSE3 analysis of eight 2x2 blocks: the pixels' bytes are gathered into
// 16-bit lanes with byte shuffles (lane k = block k), then the Mode 1 and 2
// analysis (truncating divisions), the Haar bands (floor divisions) or the
// NLS values are formed lane-wise.
#include "rastenc/block_analysis_simd.h"

#include <tmmintrin.h>

#include <array>
#include <cstddef>

#include "platform/base/cpu_tiers.h"
#include "rastenc/nls_values.h"

namespace rastenc {
namespace {

// Bytes of one line the eight blocks cover: three 16-byte loads.
constexpr unsigned kSpanBytes = 2 * kPixelBytes * kSimdBlocks;
static_assert(kSpanBytes == 3 * 16);

// Shuffle masks: mask[offset][part] moves byte 6k + offset of the 48-byte
// span, when it lies in 16-byte part `part`, to the low byte of lane k;
// every other byte becomes 0.
using Masks = std::array<std::array<std::array<int8_t, 16>, 3>, 6>;

consteval Masks make_masks() {
    Masks masks{};
    for (unsigned offset = 0; offset < 6; ++offset) {
        for (unsigned part = 0; part < 3; ++part) {
            for (unsigned k = 0; k < kSimdBlocks; ++k) {
                const unsigned position = 6 * k + offset;
                const bool inside = position >= 16 * part && position < 16 * part + 16;
                masks[offset][part][2 * k] =
                    inside ? static_cast<int8_t>(position - 16 * part) : int8_t{-128};
                masks[offset][part][2 * k + 1] = -128;
            }
        }
    }
    return masks;
}

alignas(16) constexpr Masks kMasks = make_masks();

struct Span {
    __m128i part[3];
};

__attribute__((target("ssse3"))) inline Span load_span(const uint8_t* bytes) {
    return {{_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)),
             _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16)),
             _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 32))}};
}

// Byte `offset` (0..5) of each block's six bytes (pixel 2k, then 2k + 1),
// one block per lane.
__attribute__((target("ssse3"))) inline __m128i gather(const Span& span, unsigned offset) {
    const auto mask = [&](unsigned part) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(kMasks[offset][part].data()));
    };
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(span.part[0], mask(0)),
                                     _mm_shuffle_epi8(span.part[1], mask(1))),
                        _mm_shuffle_epi8(span.part[2], mask(2)));
}

// Division truncating toward zero by 2^Shift.
template <int Shift>
__attribute__((target("ssse3"))) inline __m128i truncate(__m128i x) {
    const __m128i bias = _mm_and_si128(_mm_srai_epi16(x, 15), _mm_set1_epi16((1 << Shift) - 1));
    return _mm_srai_epi16(_mm_add_epi16(x, bias), Shift);
}

// Per colour byte: the block sum and the vertical, horizontal and diagonal
// combinations a + b - c - d, a - b + c - d, a - b - c + d.
struct Combinations {
    __m128i sum, vertical, horizontal, diagonal;
};

__attribute__((target("ssse3"))) inline Combinations combine(const Span& upper, const Span& lower,
                                                             unsigned channel) {
    const __m128i a = gather(upper, channel), b = gather(upper, channel + kPixelBytes);
    const __m128i c = gather(lower, channel), d = gather(lower, channel + kPixelBytes);
    const __m128i top = _mm_add_epi16(a, b), bottom = _mm_add_epi16(c, d);
    const __m128i topDiff = _mm_sub_epi16(a, b), bottomDiff = _mm_sub_epi16(c, d);
    return {_mm_add_epi16(top, bottom), _mm_sub_epi16(top, bottom),
            _mm_add_epi16(topDiff, bottomDiff), _mm_sub_epi16(topDiff, bottomDiff)};
}

// Gradient class of each lane: magnitude 0 (< 9), 1 (< 14), 2 (< 28) or 3,
// plus 4 when negative. Comparisons give -1 for true, hence the negations.
__attribute__((target("ssse3"))) inline __m128i gradient_classes(__m128i g) {
    const __m128i m = _mm_abs_epi16(g);
    const __m128i steps = _mm_add_epi16(_mm_add_epi16(_mm_cmpgt_epi16(m, _mm_set1_epi16(8)),
                                                      _mm_cmpgt_epi16(m, _mm_set1_epi16(13))),
                                        _mm_cmpgt_epi16(m, _mm_set1_epi16(27)));
    const __m128i negative =
        _mm_and_si128(_mm_cmpgt_epi16(_mm_setzero_si128(), g), _mm_set1_epi16(4));
    return _mm_sub_epi16(negative, steps);
}

__attribute__((target("ssse3"))) inline void store(int16_t* to, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
}

// Stores the sums and gradients and what the encoders derive from them.
__attribute__((target("ssse3"))) inline void store_analysis(BlockAnalysis8& out, __m128i sR,
                                                            __m128i sG, __m128i sB, __m128i gv,
                                                            __m128i gh, __m128i gd) {
    store(out.sR, sR);
    store(out.sG, sG);
    store(out.sB, sB);
    store(out.gv, gv);
    store(out.gh, gh);
    store(out.gd, gd);
    // Detail when |gv| >= 9, |gh| >= 9 or |gd| >= 18.
    const __m128i steepDiagonal = _mm_cmpgt_epi16(_mm_abs_epi16(gd), _mm_set1_epi16(17));
    const __m128i steep =
        _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi16(_mm_abs_epi16(gv), _mm_set1_epi16(8)),
                                  _mm_cmpgt_epi16(_mm_abs_epi16(gh), _mm_set1_epi16(8))),
                     steepDiagonal);
    store(out.detail, _mm_and_si128(steep, _mm_set1_epi16(1)));
    const __m128i ghClass = gradient_classes(gh);
    const __m128i diagonal =
        _mm_or_si128(_mm_and_si128(steepDiagonal, _mm_set1_epi16(1)),
                     _mm_and_si128(_mm_cmpgt_epi16(_mm_setzero_si128(), gd), _mm_set1_epi16(2)));
    store(out.field, _mm_or_si128(_mm_or_si128(_mm_slli_epi16(gradient_classes(gv), 5),
                                               _mm_slli_epi16(ghClass, 2)),
                                  diagonal));
    store(out.ghClass, ghClass);
    const __m128i du = _mm_sub_epi16(sB, sG), dv = _mm_sub_epi16(sR, sG);
    store(out.yi, _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(sR, sB), _mm_add_epi16(sG, sG)), 4));
    store(out.ui, truncate<2>(du));
    store(out.vi, truncate<2>(dv));
    store(out.u8, truncate<3>(du));
    store(out.v8, truncate<3>(dv));
}

}  // namespace

bool simd_analysis_available() {
    return platform::tiers_enabled(platform::kTierSsse3);
}

__attribute__((target("ssse3"))) void analyse_eight_blocks(const uint8_t* upper,
                                                           const uint8_t* lower,
                                                           BlockAnalysis8& out) {
    const Span up = load_span(upper), down = load_span(lower);
    const Combinations r = combine(up, down, kR), g = combine(up, down, kG),
                       b = combine(up, down, kB);
    const __m128i gv = truncate<1>(_mm_add_epi16(
        _mm_add_epi16(truncate<1>(g.vertical), truncate<2>(r.vertical)), truncate<2>(b.vertical)));
    const __m128i gh = truncate<1>(
        _mm_add_epi16(_mm_add_epi16(truncate<1>(g.horizontal), truncate<2>(r.horizontal)),
                      truncate<2>(b.horizontal)));
    const __m128i gd = _mm_add_epi16(
        _mm_add_epi16(truncate<1>(g.diagonal), truncate<2>(r.diagonal)), truncate<2>(b.diagonal));
    store_analysis(out, r.sum, g.sum, b.sum, gv, gh, gd);
}

// A pair is the block whose lower line repeats the upper one: sums twice the
// pair sums, gv and gd 0, gh = ((Ra - Rb) / 2 + (Ba - Bb) / 2 + Ga - Gb) / 2.
__attribute__((target("ssse3"))) void analyse_eight_pairs(const uint8_t* line,
                                                          BlockAnalysis8& out) {
    const Span span = load_span(line);
    __m128i sum[3], diff[3];
    for (unsigned channel = 0; channel < kPixelBytes; ++channel) {
        const __m128i a = gather(span, channel), b = gather(span, channel + kPixelBytes);
        sum[channel] = _mm_slli_epi16(_mm_add_epi16(a, b), 1);
        diff[channel] = _mm_sub_epi16(a, b);
    }
    const __m128i gh = truncate<1>(
        _mm_add_epi16(_mm_add_epi16(diff[kG], truncate<1>(diff[kR])), truncate<1>(diff[kB])));
    const __m128i zero = _mm_setzero_si128();
    store_analysis(out, sum[kR], sum[kG], sum[kB], zero, gh, zero);
}

// The four Haar bands of one colour byte of the eight blocks.
struct Bands {
    __m128i ll, lh, hl, hh;
};

__attribute__((target("ssse3"))) inline Bands haar(const Span& up, const Span& down,
                                                   unsigned channel) {
    const __m128i a = gather(up, channel), b = gather(up, channel + kPixelBytes);
    const __m128i c = gather(down, channel), d = gather(down, channel + kPixelBytes);
    const __m128i top = _mm_srai_epi16(_mm_add_epi16(a, b), 1);
    const __m128i bottom = _mm_srai_epi16(_mm_add_epi16(c, d), 1);
    const __m128i topDiff = _mm_sub_epi16(a, b), bottomDiff = _mm_sub_epi16(c, d);
    return {_mm_srai_epi16(_mm_add_epi16(top, bottom), 1), _mm_sub_epi16(top, bottom),
            _mm_srai_epi16(_mm_add_epi16(topDiff, bottomDiff), 1),
            _mm_sub_epi16(topDiff, bottomDiff)};
}

__attribute__((target("ssse3"))) void haar_eight_blocks(const uint8_t* upper, const uint8_t* lower,
                                                        BlockBands8& out) {
    const Span up = load_span(upper), down = load_span(lower);
    for (unsigned channel = 0; channel < kPixelBytes; ++channel) {
        const Bands bands = haar(up, down, channel);
        store(out.band[channel][0], bands.ll);
        store(out.band[channel][1], bands.lh);
        store(out.band[channel][2], bands.hl);
        store(out.band[channel][3], bands.hh);
    }
}

// All bits set in each lane where |x| > limit, else none.
__attribute__((target("ssse3"))) inline __m128i beyond(__m128i x, int16_t limit) {
    return _mm_cmpgt_epi16(_mm_abs_epi16(x), _mm_set1_epi16(limit));
}

__attribute__((target("ssse3"))) inline __m128i select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

__attribute__((target("ssse3"))) inline void store_chroma(int16_t (&to)[5][kSimdBlocks], __m128i ll,
                                                          __m128i lh, __m128i hl, __m128i hh) {
    const __m128i one = _mm_set1_epi16(1);
    store(to[0], truncate<1>(ll));
    store(to[1],
          _mm_and_si128(_mm_or_si128(_mm_or_si128(beyond(lh, 7), beyond(hl, 7)), beyond(hh, 15)),
                        one));
    store(to[2], truncate<3>(lh));
    store(to[3], truncate<3>(hl));
    store(to[4], truncate<4>(hh));
}

// Stores the NLS values of the eight blocks with bands r, g and b.
__attribute__((target("ssse3"))) inline void store_nls(NlsValues8& out, const Bands& r,
                                                       const Bands& g, const Bands& b) {
    const auto rct_y8 = [](__m128i rv, __m128i gv, __m128i bv) __attribute__((target("ssse3"))) {
        return _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(rv, bv), _mm_add_epi16(gv, gv)), 2);
    };
    const __m128i yLL = rct_y8(r.ll, g.ll, b.ll), yLH = rct_y8(r.lh, g.lh, b.lh);
    const __m128i yHL = rct_y8(r.hl, g.hl, b.hl);
    const __m128i rh = _mm_srai_epi16(r.hh, 1), bh = _mm_srai_epi16(b.hh, 1);
    const __m128i yHH = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(g.hh, rh), bh), 1);
    const __m128i bright = _mm_cmpgt_epi16(yLL, _mm_set1_epi16(kBrightAbove));
    store(out.value[0][0], yLL);
    store(out.value[0][1],
          _mm_and_si128(_mm_or_si128(_mm_or_si128(beyond(yLH, 3), beyond(yHL, 3)), beyond(yHH, 3)),
                        _mm_set1_epi16(1)));
    store(out.value[0][2], select(bright, yLH, truncate<2>(yLH)));
    store(out.value[0][3], select(bright, yHL, truncate<2>(yHL)));
    store(out.value[0][4], select(bright, truncate<1>(yHH), truncate<2>(yHH)));
    store_chroma(out.value[1], _mm_sub_epi16(b.ll, g.ll), _mm_sub_epi16(b.lh, g.lh),
                 _mm_sub_epi16(b.hl, g.hl), _mm_sub_epi16(_mm_add_epi16(bh, bh), g.hh));
    store_chroma(out.value[2], _mm_sub_epi16(r.ll, g.ll), _mm_sub_epi16(r.lh, g.lh),
                 _mm_sub_epi16(r.hl, g.hl), _mm_sub_epi16(_mm_add_epi16(rh, rh), g.hh));
}

__attribute__((target("ssse3"))) void nls_eight_blocks(const uint8_t* upper, const uint8_t* lower,
                                                       NlsValues8& out) {
    const Span up = load_span(upper), down = load_span(lower);
    store_nls(out, haar(up, down, kR), haar(up, down, kG), haar(up, down, kB));
}

// A pair split as the block whose lower line repeats the upper one: LL is
// (a + b) / 2, HL is a - b, LH and HH are 0.
__attribute__((target("ssse3"))) void nls_eight_pairs(const uint8_t* line, NlsValues8& out) {
    const Span span = load_span(line);
    const auto split = [&](unsigned channel) __attribute__((target("ssse3"))) {
        const __m128i a = gather(span, channel), b = gather(span, channel + kPixelBytes);
        const __m128i zero = _mm_setzero_si128();
        return Bands{_mm_srai_epi16(_mm_add_epi16(a, b), 1), zero, _mm_sub_epi16(a, b), zero};
    };
    store_nls(out, split(kR), split(kG), split(kB));
}

}  // namespace rastenc
