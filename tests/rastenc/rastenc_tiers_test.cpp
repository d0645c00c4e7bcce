// The baseline and AVX2 builds of every encoder code identically, on random
// lines from a seed (printed on failure) of every width up to 200 and a few
// wide ones, with odd strides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "rastenc/encoder_tiers.h"

namespace {

using rastenc::LineEncoder;
using rastenc::TierEncoders;

struct Pair {
    // A pointer to member lets one row pick the same encoder out of both tier tables, so the two
    // builds are called with identical arguments.
    const char* name;
    LineEncoder TierEncoders::*encoder;
};

const Pair kPairs[] = {
    {"Mode1", &TierEncoders::mode1}, {"Mode1LastLine", &TierEncoders::mode1LastLine},
    {"Mode2", &TierEncoders::mode2}, {"Mode2LastLine", &TierEncoders::mode2LastLine},
    {"Ls", &TierEncoders::ls},       {"LsLastLine", &TierEncoders::lsLastLine},
    {"Nls", &TierEncoders::nls},     {"NlsLastLine", &TierEncoders::nlsLastLine},
};

TEST(RastencTiers, Avx2BuildCodesAsTheBaseline) {
    if (!rastenc::avx2_tier_available()) {
        GTEST_SKIP() << "no AVX2 and BMI2 on this processor";
    }
    std::vector<uint16_t> widths;
    for (uint16_t w = 0; w <= 200; ++w) {
        widths.push_back(w);
    }
    // 21845 is the largest width whose triple still fits 16 bits: 3 * 21845 = 65535.
    for (uint16_t w : {1001, 4960, 21845}) {
        widths.push_back(w);
    }
    std::mt19937 seeds(9001);
    std::uniform_int_distribution<int> byte(0, 255);
    for (uint16_t width : widths) {
        // Each width draws its own seed from a fixed master sequence, so a failing width can be
        // rebuilt from the printed seed without running the widths before it.
        const uint32_t seed = seeds();
        std::mt19937 rng(seed);
        // Adding width % 4 pads three bytes per unit of width to a multiple of four: 5 gives 15 +
        // 1 = 16. For 21845 the sum is 65536, which the cast would wrap to 0, so it is capped at
        // 65535.
        const uint16_t stride = static_cast<uint16_t>(std::min(3 * width + width % 4, 0xFFFF));
        // Noise, then flat runs, then small steps: flat, detail and mixed blocks.
        std::vector<uint8_t> lines(2u * stride + 1);
        const int kind = width % 3;
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i] = kind == 0   ? static_cast<uint8_t>(byte(rng))
                       : kind == 1 ? static_cast<uint8_t>(i / 97 * 31)
                                   : static_cast<uint8_t>(i / 3 % 200 + byte(rng) % 24);
        }
        for (const Pair& p : kPairs) {
            // Both buffers start as zeros and are compared whole, so a stray byte that one tier
            // writes past its returned length fails too.
            std::vector<uint8_t> plain(20u * width + 8, 0), fast(20u * width + 8, 0);
            const int32_t n = (rastenc::kBaselineEncoders.*p.encoder)(lines.data(), stride,
                                                                      plain.data(), 0, width);
            const int32_t m =
                (rastenc::kAvx2Encoders.*p.encoder)(lines.data(), stride, fast.data(), 0, width);
            ASSERT_EQ(n, m) << p.name << " width " << width << " seed " << seed;
            ASSERT_EQ(plain, fast) << p.name << " width " << width << " seed " << seed;
        }
    }
}

}  // namespace
