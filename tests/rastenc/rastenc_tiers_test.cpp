// The baseline and AVX2 builds of every encoder code identically, on random
// lines from a seed (printed on failure) of every width up to 200 and a few
// wide ones, with odd strides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/base/cpu_tiers.h"
#include "rastenc/block_analysis_simd.h"
#include "rastenc/encoder_tiers.h"

namespace {

using rastenc::FormEncoders;
using rastenc::FormTiers;
using rastenc::LineEncoder;

struct Pair {
    const char* name;
    const FormTiers& form;
    LineEncoder FormEncoders::*encoder;
};

const Pair kPairs[] = {
    {"Mode1", rastenc::kMode1, &FormEncoders::pair},
    {"Mode1LastLine", rastenc::kMode1, &FormEncoders::lastLine},
    {"Mode2", rastenc::kMode2, &FormEncoders::pair},
    {"Mode2LastLine", rastenc::kMode2, &FormEncoders::lastLine},
    {"Ls", rastenc::kLs, &FormEncoders::pair},
    {"LsLastLine", rastenc::kLs, &FormEncoders::lastLine},
    {"Nls", rastenc::kNls, &FormEncoders::pair},
    {"NlsLastLine", rastenc::kNls, &FormEncoders::lastLine},
};

TEST(RastencTiers, Avx2BuildCodesAsTheBaseline) {
    if (!rastenc::avx2_tier_available()) {
        GTEST_SKIP() << "no AVX2 and BMI2 on this processor";
    }
    std::vector<uint16_t> widths;
    for (uint16_t w = 0; w <= 200; ++w) {
        widths.push_back(w);
    }
    for (uint16_t w : {1001, 4960, 21845}) {
        widths.push_back(w);
    }
    std::mt19937 seeds(9001);
    std::uniform_int_distribution<int> byte(0, 255);
    for (uint16_t width : widths) {
        const uint32_t seed = seeds();
        std::mt19937 rng(seed);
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
            std::vector<uint8_t> plain(20u * width + 8, 0), fast(20u * width + 8, 0);
            const int32_t n = (p.form[rastenc::kBaselineTier].*p.encoder)(lines.data(), stride,
                                                                          plain.data(), 0, width);
            const int32_t m = (p.form[rastenc::kAvx2Tier].*p.encoder)(lines.data(), stride,
                                                                      fast.data(), 0, width);
            ASSERT_EQ(n, m) << p.name << " width " << width << " seed " << seed;
            ASSERT_EQ(plain, fast) << p.name << " width " << width << " seed " << seed;
        }
    }
}

// The exports' tier and the SSSE3 analysis follow the process's tier
// choice, within what the processor has.
TEST(RastencTiers, ChoiceFollowsTheTierSwitch) {
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                      __builtin_cpu_supports("bmi2");
    struct Row {
        uint32_t disabled;
        rastenc::Tier tier;
        bool ssse3;
    };
    const bool ssse3 = __builtin_cpu_supports("ssse3") != 0;
    const rastenc::Tier wide = avx2 ? rastenc::kAvx2Tier : rastenc::kBaselineTier;
    const Row rows[] = {
        {0, wide, ssse3},
        {platform::kTierFast, wide, ssse3},
        {platform::kTierAvx2, rastenc::kBaselineTier, ssse3},
        {platform::kTierBmi2, rastenc::kBaselineTier, ssse3},
        {platform::kTierSsse3, wide, false},
        {platform::kAllTiers, rastenc::kBaselineTier, false},
    };
    for (const Row& row : rows) {
        const platform::DisabledTiers tiers(row.disabled);
        EXPECT_EQ(rastenc::chosen_tier(), row.tier) << row.disabled;
        EXPECT_EQ(rastenc::simd_analysis_available(), row.ssse3) << row.disabled;
    }
}

}  // namespace
