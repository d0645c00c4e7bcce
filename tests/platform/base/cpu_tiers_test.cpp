// The tier choice: KSV_DISABLE's words, the process's first choice, and the
// in-process switch that tests and benchmarks use.
#include "platform/base/cpu_tiers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace platform;

// A list of words becomes a mask of processor tiers to switch off, and tiers_enabled answers from
// that mask and from what the processor supports. The mask is shared by the process: KSV_DISABLE
// sets it first, and a DisabledTiers object replaces it for the length of a scope.
struct WordsCase {
    const char* words;
    uint32_t tiers;
    const char* unknown;
};

TEST(CpuTiers, WordsNameTheirTiers) {
    const WordsCase cases[] = {
        {"", 0, ""},
        {"fast", kTierFast, ""},
        {"ssse3", kTierSsse3, ""},
        {"avx2 bmi2", kTierAvx2 | kTierBmi2, ""},
        {"fast,ssse3", kTierFast | kTierSsse3, ""},
        {"  avx2\t", kTierAvx2, ""},
        {"all", kAllTiers, ""},
        {"fast all", kAllTiers, ""},
        {",, ,", 0, ""},
        {"fast avx sse2", kTierFast, "avx sse2"},
        {"AVX2", 0, "AVX2"},
    };
    for (const WordsCase& c : cases) {
        std::string unknown;
        // Spaces, tabs and commas separate words, and case matters. Unknown words are gathered
        // with single spaces between them and do not stop the known ones from counting.
        EXPECT_EQ(parse_disabled_tiers(c.words, &unknown), c.tiers) << '"' << c.words << '"';
        EXPECT_EQ(unknown, c.unknown) << '"' << c.words << '"';
    }
}

TEST(CpuTiers, TheEnvironmentMakesTheFirstChoice) {
    const char* words = std::getenv("KSV_DISABLE");
    EXPECT_EQ(disabled_tiers(), parse_disabled_tiers(words == nullptr ? "" : words));
}

TEST(CpuTiers, DisabledTiersAreOffUntilRestored) {
    const uint32_t before = disabled_tiers();
    {
        const DisabledTiers off(kTierFast | kTierAvx2);
        EXPECT_EQ(disabled_tiers(), kTierFast | kTierAvx2);
        EXPECT_FALSE(tiers_enabled(kTierFast));
        EXPECT_FALSE(tiers_enabled(kTierAvx2));
        // A combined mask is enabled only if all its tiers are, so the disabled fast tier decides
        // this.
        EXPECT_FALSE(tiers_enabled(kTierFast | kTierSsse3));
        {
            // The inner object replaces the outer mask instead of adding to it, so 0 lifts both
            // bans until the scope ends.
            const DisabledTiers none(0);
            // Every processor has the fast paths; the others depend on it.
            EXPECT_TRUE(tiers_enabled(kTierFast));
            EXPECT_EQ(tiers_enabled(kTierSsse3), __builtin_cpu_supports("ssse3") != 0);
            EXPECT_EQ(tiers_enabled(kTierAvx2), __builtin_cpu_supports("avx2") != 0);
        }
        EXPECT_EQ(disabled_tiers(), kTierFast | kTierAvx2);
    }
    EXPECT_EQ(disabled_tiers(), before);
}

}  // namespace
