// AVX2 analysis of sixteen 2x2 blocks for Modes 1 and 2, their Haar bands
// for LS and their NLS values: the SSSE3 eight-block forms with each 128-bit lane doing
// the work for eight blocks. Lane 0 holds blocks 0..7, lane 1 blocks 8..15, so the byte
// shuffles stay within their lanes and the stored quantities are in block
// order.
#include <immintrin.h>

#include <array>

#include "rastenc/block_analysis_simd.h"
#include "rastenc/nls_values.h"

namespace rastenc {
namespace {

// Bytes of one line eight blocks cover.
constexpr unsigned kHalfSpanBytes = 2 * kPixelBytes * kSimdBlocks;

// mask[offset][part] moves byte 6k + offset of a 48-byte half span, when it
// lies in 16-byte part `part`, to the low byte of lane k; every other byte
// becomes 0. Both 128-bit lanes use the same mask.
using Masks = std::array<std::array<std::array<int8_t, 32>, 3>, 6>;

// Offsets 0 to 2 are the colour bytes of a block's left pixel, 3 to 5 those of its right pixel.
// For offset 4 and k = 5 the position is 34, which lies in part 2, so byte 10 of that mask is 2
// and byte 10 of the masks for parts 0 and 1 is -128.
consteval Masks make_masks() {
    Masks masks{};
    for (unsigned offset = 0; offset < 6; ++offset) {
        for (unsigned part = 0; part < 3; ++part) {
            for (unsigned k = 0; k < kSimdBlocks; ++k) {
                const unsigned position = 6 * k + offset;
                // The three parts do not overlap, so each position is inside exactly one of them;
                // gather() relies on this when it ORs the parts.
                const bool inside = position >= 16 * part && position < 16 * part + 16;
                for (unsigned lane = 0; lane < 2; ++lane) {
                    masks[offset][part][16 * lane + 2 * k] =
                        inside ? static_cast<int8_t>(position - 16 * part) : int8_t{-128};
                    // A shuffle index with its top bit set yields 0. Clearing the high byte widens
                    // the colour byte to an unsigned 16-bit value.
                    masks[offset][part][16 * lane + 2 * k + 1] = -128;
                }
            }
        }
    }
    return masks;
}

// gather() uses aligned loads, which fault on an address that is not a multiple of 32. Each mask
// is 32 bytes long, so aligning the table aligns them all.
alignas(32) constexpr Masks kMasks = make_masks();

// Part p of the first half span in lane 0, of the second in lane 1.
struct Span {
    __m256i part[3];
};

// Reads 96 bytes, that is 32 pixels, from `bytes`, which needs no alignment; the caller must have
// that many in the line.
__attribute__((target("avx2"))) inline Span load_span(const uint8_t* bytes) {
    // A lambda body is a function of its own, so it carries the target attribute itself to be
    // allowed the AVX2 intrinsics.
    const auto part = [&](unsigned p) __attribute__((target("avx2"))) {
        // The first argument fills the high lane. For p = 1, lane 0 gets bytes 16 to 31 and lane 1
        // gets bytes 64 to 79.
        return _mm256_loadu2_m128i(
            reinterpret_cast<const __m128i*>(bytes + kHalfSpanBytes + 16 * p),
            reinterpret_cast<const __m128i*>(bytes + 16 * p));
    };
    return {{part(0), part(1), part(2)}};
}

// Answers byte `offset` of all sixteen blocks as 16-bit values from 0 to 255, in block order. Each
// shuffle leaves 0 where the byte lies in another part, so OR puts the three results together.
__attribute__((target("avx2"))) inline __m256i gather(const Span& span, unsigned offset) {
    const auto mask = [&](unsigned part) __attribute__((target("avx2"))) {
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(kMasks[offset][part].data()));
    };
    return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(span.part[0], mask(0)),
                                           _mm256_shuffle_epi8(span.part[1], mask(1))),
                           _mm256_shuffle_epi8(span.part[2], mask(2)));
}

// Division truncating toward zero by 2^Shift.
template <int Shift>
__attribute__((target("avx2"))) inline __m256i truncate(__m256i x) {
    // A plain arithmetic shift rounds down, so negative values first get 2^Shift - 1 added. For
    // Shift 2 and x = -5 the bias is 3 and -2 >> 2 gives -1, as -5 / 4 does; without it the result
    // would be -2.
    const __m256i bias =
        _mm256_and_si256(_mm256_srai_epi16(x, 15), _mm256_set1_epi16((1 << Shift) - 1));
    return _mm256_srai_epi16(_mm256_add_epi16(x, bias), Shift);
}

// Undivided sums and differences of one colour over the blocks: the sum is at most 1020 and the
// differences stay within -510 to 510, so 16 bits suffice.
struct Combinations {
    __m256i sum, vertical, horizontal, diagonal;
};

__attribute__((target("avx2"))) inline Combinations combine(const Span& upper, const Span& lower,
                                                            unsigned channel) {
    // a and b are the left and right pixel of the upper line, c and d those of the lower line, as
    // in analyse_block().
    const __m256i a = gather(upper, channel), b = gather(upper, channel + kPixelBytes);
    const __m256i c = gather(lower, channel), d = gather(lower, channel + kPixelBytes);
    const __m256i top = _mm256_add_epi16(a, b), bottom = _mm256_add_epi16(c, d);
    const __m256i topDiff = _mm256_sub_epi16(a, b), bottomDiff = _mm256_sub_epi16(c, d);
    return {_mm256_add_epi16(top, bottom), _mm256_sub_epi16(top, bottom),
            _mm256_add_epi16(topDiff, bottomDiff), _mm256_sub_epi16(topDiff, bottomDiff)};
}

// Gradient class of each lane, as gradient_class().
__attribute__((target("avx2"))) inline __m256i gradient_classes(__m256i g) {
    const __m256i m = _mm256_abs_epi16(g);
    // A true comparison is -1, so `steps` is minus the magnitude class. The limits are one below
    // those of gradient_class() because the comparison is strictly greater.
    const __m256i steps =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_cmpgt_epi16(m, _mm256_set1_epi16(8)),
                                          _mm256_cmpgt_epi16(m, _mm256_set1_epi16(13))),
                         _mm256_cmpgt_epi16(m, _mm256_set1_epi16(27)));
    const __m256i negative =
        _mm256_and_si256(_mm256_cmpgt_epi16(_mm256_setzero_si256(), g), _mm256_set1_epi16(4));
    // Subtracting the negative count adds the class. For g = -20, limits 8 and 13 are passed, so
    // steps is -2 and the result is 4 + 2 = 6.
    return _mm256_sub_epi16(negative, steps);
}

__attribute__((target("avx2"))) inline void store(int16_t* to, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v);
}

// The vector form of classify(): every field must match what the scalar code gives for the same
// sums and gradients, so a changed limit has to change in both.
__attribute__((target("avx2"))) inline void store_analysis(BlockAnalysis16& out, __m256i sR,
                                                           __m256i sG, __m256i sB, __m256i gv,
                                                           __m256i gh, __m256i gd) {
    store(out.sR, sR);
    store(out.sG, sG);
    store(out.sB, sB);
    store(out.gv, gv);
    store(out.gh, gh);
    store(out.gd, gd);
    // Used twice below: as one of the tests for a detail block and as bit 0 of the diagonal class.
    // Greater than 17 means the 18 of is_flat().
    const __m256i steepDiagonal = _mm256_cmpgt_epi16(_mm256_abs_epi16(gd), _mm256_set1_epi16(17));
    const __m256i steep = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi16(_mm256_abs_epi16(gv), _mm256_set1_epi16(8)),
                        _mm256_cmpgt_epi16(_mm256_abs_epi16(gh), _mm256_set1_epi16(8))),
        steepDiagonal);
    // The comparisons leave all bits set, so the mask cuts -1 down to the 1 that `detail` holds.
    store(out.detail, _mm256_and_si256(steep, _mm256_set1_epi16(1)));
    const __m256i ghClass = gradient_classes(gh);
    const __m256i diagonal = _mm256_or_si256(
        _mm256_and_si256(steepDiagonal, _mm256_set1_epi16(1)),
        _mm256_and_si256(_mm256_cmpgt_epi16(_mm256_setzero_si256(), gd), _mm256_set1_epi16(2)));
    // With gv = -10, gh = 0 and gd = 20 the classes are 5, 0 and 1, and the field is 5 << 5 | 0 |
    // 1 = 161.
    store(out.field, _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(gradient_classes(gv), 5),
                                                     _mm256_slli_epi16(ghClass, 2)),
                                     diagonal));
    store(out.ghClass, ghClass);
    const __m256i du = _mm256_sub_epi16(sB, sG), dv = _mm256_sub_epi16(sR, sG);
    // The weighted sum is 0 to 4080 and never negative, so a plain shift equals the division by 16
    // and no bias is needed.
    store(out.yi, _mm256_srai_epi16(
                      _mm256_add_epi16(_mm256_add_epi16(sR, sB), _mm256_add_epi16(sG, sG)), 4));
    store(out.ui, truncate<2>(du));
    store(out.vi, truncate<2>(dv));
    store(out.u8, truncate<3>(du));
    store(out.v8, truncate<3>(dv));
}

// The four Haar bands of one colour byte of the sixteen blocks.
struct Bands {
    // In order: the average, upper minus lower line, left minus right pixel, and the diagonal
    // difference. The last is not halved and spans -510 to 510.
    __m256i ll, lh, hl, hh;
};

__attribute__((target("avx2"))) inline Bands haar(const Span& up, const Span& down,
                                                  unsigned channel) {
    const __m256i a = gather(up, channel), b = gather(up, channel + kPixelBytes);
    const __m256i c = gather(down, channel), d = gather(down, channel + kPixelBytes);
    // These shifts round down, unlike truncate(), and each stage rounds by itself, so they cannot
    // be merged. Pixels 1, 0 over 2, 1 give top 0, bottom 1 and ll 0, though their sum of 4
    // divided by 4 would be 1.
    const __m256i top = _mm256_srai_epi16(_mm256_add_epi16(a, b), 1);
    const __m256i bottom = _mm256_srai_epi16(_mm256_add_epi16(c, d), 1);
    const __m256i topDiff = _mm256_sub_epi16(a, b), bottomDiff = _mm256_sub_epi16(c, d);
    return {_mm256_srai_epi16(_mm256_add_epi16(top, bottom), 1), _mm256_sub_epi16(top, bottom),
            _mm256_srai_epi16(_mm256_add_epi16(topDiff, bottomDiff), 1),
            _mm256_sub_epi16(topDiff, bottomDiff)};
}

// All bits set in each lane where |x| > limit, else none.
__attribute__((target("avx2"))) inline __m256i beyond(__m256i x, int16_t limit) {
    return _mm256_cmpgt_epi16(_mm256_abs_epi16(x), _mm256_set1_epi16(limit));
}

// Chooses bit by bit, so each lane of `mask` must be all ones or all zeros, as the comparisons
// produce.
__attribute__((target("avx2"))) inline __m256i select(__m256i mask, __m256i yes, __m256i no) {
    return _mm256_or_si256(_mm256_and_si256(mask, yes), _mm256_andnot_si256(mask, no));
}

__attribute__((target("avx2"))) inline void store_chroma(int16_t (&to)[5][kWideSimdBlocks],
                                                         __m256i ll, __m256i lh, __m256i hl,
                                                         __m256i hh) {
    store(to[0], truncate<1>(ll));
    // The limits fit the divisors below: a value past 7 survives division by 8 and one past 15
    // survives division by 16. So the flag is 1 exactly when at least one of the three stored
    // differences is not 0.
    store(to[1], _mm256_and_si256(
                     _mm256_or_si256(_mm256_or_si256(beyond(lh, 7), beyond(hl, 7)), beyond(hh, 15)),
                     _mm256_set1_epi16(1)));
    store(to[2], truncate<3>(lh));
    store(to[3], truncate<3>(hl));
    store(to[4], truncate<4>(hh));
}

// Luminance of one band's R, G and B values, as rct_y().
__attribute__((target("avx2"))) inline __m256i rct_y16(__m256i rv, __m256i gv, __m256i bv) {
    // Computes (r + 2g + b) >> 2, which rounds down for negative bands too: -1 with two zeros
    // gives -1.
    return _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(rv, bv), _mm256_add_epi16(gv, gv)),
                             2);
}

// Stores the NLS values of the sixteen blocks with bands r, g and b.
__attribute__((target("avx2"))) inline void store_nls(NlsValues16& out, const Bands& r,
                                                      const Bands& g, const Bands& b) {
    const __m256i yLL = rct_y16(r.ll, g.ll, b.ll), yLH = rct_y16(r.lh, g.lh, b.lh);
    const __m256i yHL = rct_y16(r.hl, g.hl, b.hl);
    // The hh bands are not halved by haar(), so red and blue are halved here first. The luminance
    // then halves g.hh + rh + bh, and the rounding at each step is part of the result.
    const __m256i rh = _mm256_srai_epi16(r.hh, 1), bh = _mm256_srai_epi16(b.hh, 1);
    const __m256i yHH = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(g.hh, rh), bh), 1);
    const __m256i bright = _mm256_cmpgt_epi16(yLL, _mm256_set1_epi16(kBrightAbove));
    store(out.value[0][0], yLL);
    // The flag looks at the bands before they are divided, with the same limit for bright and
    // other blocks.
    store(out.value[0][1],
          _mm256_and_si256(
              _mm256_or_si256(_mm256_or_si256(beyond(yLH, 3), beyond(yHL, 3)), beyond(yHH, 3)),
              _mm256_set1_epi16(1)));
    // Bright blocks keep yLH and yHL whole and only halve yHH; the others divide all three by 4,
    // truncating toward zero.
    store(out.value[0][2], select(bright, yLH, truncate<2>(yLH)));
    store(out.value[0][3], select(bright, yHL, truncate<2>(yHL)));
    store(out.value[0][4], select(bright, truncate<1>(yHH), truncate<2>(yHH)));
    // Doubling bh gives b.hh with its lowest bit cleared: 7 becomes 3 and then 6, and -7 becomes
    // -4 and then -8. Using b.hh directly would change the value for odd inputs. Red is treated
    // the same way below.
    store_chroma(out.value[1], _mm256_sub_epi16(b.ll, g.ll), _mm256_sub_epi16(b.lh, g.lh),
                 _mm256_sub_epi16(b.hl, g.hl), _mm256_sub_epi16(_mm256_add_epi16(bh, bh), g.hh));
    store_chroma(out.value[2], _mm256_sub_epi16(r.ll, g.ll), _mm256_sub_epi16(r.lh, g.lh),
                 _mm256_sub_epi16(r.hl, g.hl), _mm256_sub_epi16(_mm256_add_epi16(rh, rh), g.hh));
}

}  // namespace

// Reads 96 bytes from each of the two lines and gives the same numbers as analyse_block() for each
// block.
__attribute__((target("avx2"))) void analyse_sixteen_blocks(const uint8_t* upper,
                                                            const uint8_t* lower,
                                                            BlockAnalysis16& out) {
    const Span up = load_span(upper), down = load_span(lower);
    const Combinations r = combine(up, down, kR), g = combine(up, down, kG),
                       b = combine(up, down, kB);
    // Each colour is truncated before the sum, as in the scalar code. Red and blue differences of
    // 3 each give 0 + 0 here, while adding them first would give 6 / 4 = 1.
    const __m256i gv = truncate<1>(
        _mm256_add_epi16(_mm256_add_epi16(truncate<1>(g.vertical), truncate<2>(r.vertical)),
                         truncate<2>(b.vertical)));
    const __m256i gh = truncate<1>(
        _mm256_add_epi16(_mm256_add_epi16(truncate<1>(g.horizontal), truncate<2>(r.horizontal)),
                         truncate<2>(b.horizontal)));
    // The diagonal has no final halving, so it spans about twice the range of gv and gh; its limit
    // is 18 where theirs is 9.
    const __m256i gd =
        _mm256_add_epi16(_mm256_add_epi16(truncate<1>(g.diagonal), truncate<2>(r.diagonal)),
                         truncate<2>(b.diagonal));
    store_analysis(out, r.sum, g.sum, b.sum, gv, gh, gd);
}

__attribute__((target("avx2"))) void analyse_sixteen_pairs(const uint8_t* line,
                                                           BlockAnalysis16& out) {
    const Span span = load_span(line);
    __m256i sum[3], diff[3];
    for (unsigned channel = 0; channel < kPixelBytes; ++channel) {
        const __m256i a = gather(span, channel), b = gather(span, channel + kPixelBytes);
        // The lower line would repeat the upper, so the block sum is twice a + b.
        sum[channel] = _mm256_slli_epi16(_mm256_add_epi16(a, b), 1);
        diff[channel] = _mm256_sub_epi16(a, b);
    }
    // The block's horizontal difference would be 2(a - b). Halving it for green leaves the
    // difference itself, and quartering it for red and blue leaves half of it, so the results
    // equal those of the block form.
    const __m256i gh = truncate<1>(
        _mm256_add_epi16(_mm256_add_epi16(diff[kG], truncate<1>(diff[kR])), truncate<1>(diff[kB])));
    const __m256i zero = _mm256_setzero_si256();
    // Equal lines have no vertical or diagonal gradient, so only gh can make a pair a detail
    // block.
    store_analysis(out, sum[kR], sum[kG], sum[kB], zero, gh, zero);
}

// Stores the bands with no further division, first by colour byte and then in the order ll, lh,
// hl, hh.
__attribute__((target("avx2"))) void haar_sixteen_blocks(const uint8_t* upper, const uint8_t* lower,
                                                         BlockBands16& out) {
    const Span up = load_span(upper), down = load_span(lower);
    for (unsigned channel = 0; channel < kPixelBytes; ++channel) {
        const Bands bands = haar(up, down, channel);
        store(out.band[channel][0], bands.ll);
        store(out.band[channel][1], bands.lh);
        store(out.band[channel][2], bands.hl);
        store(out.band[channel][3], bands.hh);
    }
}

// Takes the same bands as haar_sixteen_blocks() but passes them straight to store_nls() without
// storing them.
__attribute__((target("avx2"))) void nls_sixteen_blocks(const uint8_t* upper, const uint8_t* lower,
                                                        NlsValues16& out) {
    const Span up = load_span(upper), down = load_span(lower);
    store_nls(out, haar(up, down, kR), haar(up, down, kG), haar(up, down, kB));
}

// A pair split as the block whose lower line repeats the upper one.
__attribute__((target("avx2"))) void nls_sixteen_pairs(const uint8_t* line, NlsValues16& out) {
    const Span span = load_span(line);
    const auto split = [&](unsigned channel) __attribute__((target("avx2"))) {
        const __m256i a = gather(span, channel), b = gather(span, channel + kPixelBytes);
        const __m256i zero = _mm256_setzero_si256();
        // These are the bands haar() would give for equal lines: the average of two equal halves
        // is that half, hl is 2(a - b) >> 1 = a - b, and lh and hh vanish.
        return Bands{_mm256_srai_epi16(_mm256_add_epi16(a, b), 1), zero, _mm256_sub_epi16(a, b),
                     zero};
    };
    store_nls(out, split(kR), split(kG), split(kB));
}

}  // namespace rastenc
