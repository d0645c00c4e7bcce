// The tier the exports use, from the process's tier choice.
#include "rastenc/encoder_tiers.h"

#include "platform/base/cpu_tiers.h"

namespace rastenc {

bool avx2_tier_available() {
    return platform::tiers_enabled(platform::kTierAvx2 | platform::kTierBmi2);
}

Tier chosen_tier() {
    return avx2_tier_available() ? kAvx2Tier : kBaselineTier;
}

}  // namespace rastenc
