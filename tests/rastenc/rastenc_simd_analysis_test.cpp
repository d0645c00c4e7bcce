// The eight-block SSSE3 analysis, Haar split and NLS values and the
// sixteen-block AVX2 analysis against the plain per-block functions, on random lines from a seed
// (printed on failure) biased toward 0 and 255.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "rastenc/block_analysis.h"
#include "rastenc/block_analysis_simd.h"
#include "rastenc/encoder_tiers.h"
#include "rastenc/haar.h"
#include "rastenc/nls_values.h"

namespace {

using namespace rastenc;

// The default of 48 bytes is eight blocks of two 3-byte pixels, one line's share of a block being
// 6 bytes. The sixteen-block tests ask for 96.
std::vector<uint8_t> random_span(std::mt19937& rng, size_t bytes = 48) {
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 3);
    std::vector<uint8_t> v(bytes);
    for (uint8_t& x : v) {
        const int p = pick(rng);
        // A quarter of the bytes are 0, a quarter 255 and the rest uniform, so sums and
        // differences often reach their extremes, where narrow vector lanes would overflow or
        // saturate first.
        x = p == 0 ? 0 : p == 1 ? 255 : static_cast<uint8_t>(byte(rng));
    }
    return v;
}

// Compares field by field so that a failure names the quantity that differs. The checks are
// EXPECT, not ASSERT, so all differing fields of a block are reported before the caller decides to
// stop.
void expect_same(const BlockAnalysis& plain, const BlockAnalysis& fast, uint32_t seed, unsigned k) {
    EXPECT_EQ(plain.sR, fast.sR) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.sG, fast.sG) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.sB, fast.sB) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.gv, fast.gv) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.gh, fast.gh) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.gd, fast.gd) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.detail, fast.detail) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.field, fast.field) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.ghClass, fast.ghClass) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.yi, fast.yi) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.ui, fast.ui) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.vi, fast.vi) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.u8, fast.u8) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.v8, fast.v8) << "seed " << seed << " block " << k;
}

// Checks both vector entry points against analyse_block on the same bytes: the one that takes an
// upper and a lower line, and the one that takes a single line.
TEST(RastencSimdAnalysis, SameQuantitiesAsThePlainAnalysis) {
    // Asked before any vector call, since executing an instruction the processor lacks would kill
    // the whole test program.
    if (!simd_analysis_available()) {
        GTEST_SKIP() << "no SSSE3 on this processor";
    }
    std::mt19937 seeds(1217);
    for (int round = 0; round < 20000; ++round) {
        // The outer generator only hands out seeds, and each round builds its own generator from
        // one. The seed printed on failure is therefore enough to rebuild that round's lines
        // without replaying the earlier rounds.
        const uint32_t seed = seeds();
        std::mt19937 rng(seed);
        // The draw order matters when a round is rebuilt from its seed: upper takes its bytes from
        // the generator first, then lower.
        const std::vector<uint8_t> upper = random_span(rng), lower = random_span(rng);
        BlockAnalysis8 pair{}, single{};
        analyse_eight_blocks(upper.data(), lower.data(), pair);
        analyse_eight_pairs(upper.data(), single);
        for (unsigned k = 0; k < kSimdBlocks; ++k) {
            // Block k covers bytes 6k to 6k + 5 of each line: its left pixel is at a, its right
            // one at a + 3, and c points to the pixels below. The last block, k = 7, ends at byte
            // 47, the end of the span.
            const uint8_t* a = &upper[6 * k];
            const uint8_t* c = &lower[6 * k];
            expect_same(analyse_block(a, a + 3, c, c + 3), block_of(pair, k), seed, k);
            // The single-line result has to equal the plain analysis with the same line passed as
            // both upper and lower.
            expect_same(analyse_block(a, a + 3, a, a + 3), block_of(single, k), seed, k);
        }
        // Ends the test after the first bad round, since a broken vector path would otherwise
        // print messages for thousands of rounds.
        if (HasFailure()) {
            return;
        }
    }
}

// The same comparison at twice the width. The gate here is the AVX2 tier and not the SSSE3 check,
// because the sixteen-block functions need the wider instructions.
TEST(RastencSimdAnalysis, SixteenBlocksGiveThePlainQuantities) {
    if (!avx2_tier_available()) {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    std::mt19937 seeds(1220);
    for (int round = 0; round < 10000; ++round) {
        const uint32_t seed = seeds();
        std::mt19937 rng(seed);
        // Both lines need 96 bytes here, because sixteen blocks of 6 bytes are read from each. The
        // 48-byte default would be overrun.
        const std::vector<uint8_t> upper = random_span(rng, 96), lower = random_span(rng, 96);
        BlockAnalysis16 pair{}, single{};
        analyse_sixteen_blocks(upper.data(), lower.data(), pair);
        analyse_sixteen_pairs(upper.data(), single);
        for (unsigned k = 0; k < kWideSimdBlocks; ++k) {
            const uint8_t* a = &upper[6 * k];
            const uint8_t* c = &lower[6 * k];
            // The reference is still the one-block function, so the wide path is measured directly
            // against the plain code and not against the eight-block path.
            expect_same(analyse_block(a, a + 3, c, c + 3), block_of(pair, k), seed, k);
            expect_same(analyse_block(a, a + 3, a, a + 3), block_of(single, k), seed, k);
        }
        if (HasFailure()) {
            return;
        }
    }
}

// Covers the four bands of one colour component. Callers run it for r, g and b separately, and the
// message gives only seed and block, so the component has to be told from the failing call.
void expect_same(const HaarBands& plain, const HaarBands& fast, uint32_t seed, unsigned k) {
    EXPECT_EQ(plain.ll, fast.ll) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.lh, fast.lh) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.hl, fast.hl) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.hh, fast.hh) << "seed " << seed << " block " << k;
}

// Only the two-line form is compared here. The plain split gets the four pixels of a block, while
// the vector split gets whole lines and bands_of picks block k out of its result.
TEST(RastencSimdAnalysis, SameBandsAsThePlainSplit) {
    if (!simd_analysis_available()) {
        GTEST_SKIP() << "no SSSE3 on this processor";
    }
    std::mt19937 seeds(1218);
    for (int round = 0; round < 20000; ++round) {
        const uint32_t seed = seeds();
        std::mt19937 rng(seed);
        const std::vector<uint8_t> upper = random_span(rng), lower = random_span(rng);
        BlockBands8 eight{};
        haar_eight_blocks(upper.data(), lower.data(), eight);
        for (unsigned k = 0; k < kSimdBlocks; ++k) {
            const uint8_t* a = &upper[6 * k];
            const uint8_t* c = &lower[6 * k];
            const BlockBands plain = block_bands(a, a + 3, c, c + 3), fast = bands_of(eight, k);
            expect_same(plain.r, fast.r, seed, k);
            expect_same(plain.g, fast.g, seed, k);
            expect_same(plain.b, fast.b, seed, k);
        }
        if (HasFailure()) {
            return;
        }
    }
}

// Uses its own outer seed, 1221, so its rounds run on different lines from those of the other
// tests.
TEST(RastencSimdAnalysis, SixteenBlocksGiveThePlainBands) {
    if (!avx2_tier_available()) {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    std::mt19937 seeds(1221);
    for (int round = 0; round < 10000; ++round) {
        const uint32_t seed = seeds();
        std::mt19937 rng(seed);
        const std::vector<uint8_t> upper = random_span(rng, 96), lower = random_span(rng, 96);
        BlockBands16 sixteen{};
        haar_sixteen_blocks(upper.data(), lower.data(), sixteen);
        for (unsigned k = 0; k < kWideSimdBlocks; ++k) {
            const uint8_t* a = &upper[6 * k];
            const uint8_t* c = &lower[6 * k];
            const BlockBands plain = block_bands(a, a + 3, c, c + 3), fast = bands_of(sixteen, k);
            expect_same(plain.r, fast.r, seed, k);
            expect_same(plain.g, fast.g, seed, k);
            expect_same(plain.b, fast.b, seed, k);
        }
        if (HasFailure()) {
            return;
        }
    }
}

// The three values are compared whatever detail holds, so a vector path may not leave them
// different for blocks where it takes another branch.
void expect_same(const NlsComponent& plain, const NlsComponent& fast, uint32_t seed, unsigned k) {
    EXPECT_EQ(plain.mean, fast.mean) << "seed " << seed << " block " << k;
    EXPECT_EQ(plain.detail, fast.detail) << "seed " << seed << " block " << k;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plain.value[i], fast.value[i]) << "seed " << seed << " block " << k;
    }
}

// The plain side works in two steps, block_bands and then nls_values, while the vector functions
// take the lines and deliver the final values in one call.
TEST(RastencSimdAnalysis, SameNlsValuesAsThePlainDerivation) {
    if (!simd_analysis_available()) {
        GTEST_SKIP() << "no SSSE3 on this processor";
    }
    std::mt19937 seeds(1219);
    for (int round = 0; round < 20000; ++round) {
        const uint32_t seed = seeds();
        std::mt19937 rng(seed);
        const std::vector<uint8_t> upper = random_span(rng), lower = random_span(rng);
        NlsValues8 eight{}, pairs{};
        nls_eight_blocks(upper.data(), lower.data(), eight);
        nls_eight_pairs(upper.data(), pairs);
        for (unsigned k = 0; k < kSimdBlocks; ++k) {
            const uint8_t* a = &upper[6 * k];
            const uint8_t* c = &lower[6 * k];
            const NlsValues plain = nls_values(block_bands(a, a + 3, c, c + 3));
            const NlsValues fast = nls_values_of(eight, k);
            expect_same(plain.y, fast.y, seed, k);
            expect_same(plain.u, fast.u, seed, k);
            expect_same(plain.v, fast.v, seed, k);
            // With one line standing in for both rows, the plain derivation yields what the pairs
            // function must deliver from the upper line alone.
            const NlsValues plainPair = nls_values(block_bands(a, a + 3, a, a + 3));
            const NlsValues fastPair = nls_values_of(pairs, k);
            expect_same(plainPair.y, fastPair.y, seed, k);
            expect_same(plainPair.u, fastPair.u, seed, k);
            expect_same(plainPair.v, fastPair.v, seed, k);
        }
        if (HasFailure()) {
            return;
        }
    }
}

// Repeats the check for the sixteen-block functions, again in both the two-line and the
// single-line form and against the same two plain steps.
TEST(RastencSimdAnalysis, SixteenBlocksGiveThePlainNlsValues) {
    if (!avx2_tier_available()) {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    std::mt19937 seeds(1222);
    for (int round = 0; round < 10000; ++round) {
        const uint32_t seed = seeds();
        std::mt19937 rng(seed);
        const std::vector<uint8_t> upper = random_span(rng, 96), lower = random_span(rng, 96);
        NlsValues16 sixteen{}, pairs{};
        nls_sixteen_blocks(upper.data(), lower.data(), sixteen);
        nls_sixteen_pairs(upper.data(), pairs);
        for (unsigned k = 0; k < kWideSimdBlocks; ++k) {
            const uint8_t* a = &upper[6 * k];
            const uint8_t* c = &lower[6 * k];
            const NlsValues plain = nls_values(block_bands(a, a + 3, c, c + 3));
            const NlsValues fast = nls_values_of(sixteen, k);
            expect_same(plain.y, fast.y, seed, k);
            expect_same(plain.u, fast.u, seed, k);
            expect_same(plain.v, fast.v, seed, k);
            const NlsValues plainPair = nls_values(block_bands(a, a + 3, a, a + 3));
            const NlsValues fastPair = nls_values_of(pairs, k);
            expect_same(plainPair.y, fastPair.y, seed, k);
            expect_same(plainPair.u, fastPair.u, seed, k);
            expect_same(plainPair.v, fastPair.v, seed, k);
        }
        // Checked after all blocks of the round, so the report shows whether one lane or every
        // lane is wrong.
        if (HasFailure()) {
            return;
        }
    }
}

}  // namespace
