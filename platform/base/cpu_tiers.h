// Processor tiers and fast paths, chosen once per process: one is used when
// the processor has it and the environment switch KSV_DISABLE does not name
// it. KSV_DISABLE holds words separated by spaces or commas:
//   fast   the fast paths of dibops32 and wmkdraw32 (their plain paths run)
//   ssse3  the SSSE3 block analysis of rastenc32
//   avx2   the AVX2 tier of rastenc32
//   bmi2   the same tier, which needs BMI2 as well
//   all    every one of them
// so that tests can run the plain code alone. Unknown words are reported on
// standard error and ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Tiers as bits of a set.
inline constexpr uint32_t kTierFast = 1u << 0;
inline constexpr uint32_t kTierSsse3 = 1u << 1;
inline constexpr uint32_t kTierAvx2 = 1u << 2;
inline constexpr uint32_t kTierBmi2 = 1u << 3;
inline constexpr uint32_t kAllTiers = kTierFast | kTierSsse3 | kTierAvx2 | kTierBmi2;

// True when every tier of `tiers` may be used.
bool tiers_enabled(uint32_t tiers);

// The tiers turned off: those KSV_DISABLE named when first asked, or the
// last set_disabled_tiers().
uint32_t disabled_tiers();

// Replaces the tiers turned off, for tests and benchmarks that compare the
// paths within one process; the processor still limits what runs.
void set_disabled_tiers(uint32_t tiers);

// The tiers a KSV_DISABLE value names; its unknown words go to `unknown`,
// separated by spaces.
uint32_t parse_disabled_tiers(std::string_view words, std::string* unknown = nullptr);

// Turns the given tiers off for its lifetime, then restores the choice
// before it.
class DisabledTiers {
public:
    explicit DisabledTiers(uint32_t tiers) : before_(disabled_tiers()) {
        set_disabled_tiers(tiers);
    }
    ~DisabledTiers() { set_disabled_tiers(before_); }
    DisabledTiers(const DisabledTiers&) = delete;
    DisabledTiers& operator=(const DisabledTiers&) = delete;

private:
    uint32_t before_;
};

}  // namespace platform
