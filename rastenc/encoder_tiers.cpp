// The processor check and the tier the exports use.
#include "rastenc/encoder_tiers.h"

namespace rastenc {

bool avx2_tier_available() {
    static const bool available = __builtin_cpu_supports("avx2") != 0 &&
                                  __builtin_cpu_supports("bmi2") != 0 &&
                                  __builtin_cpu_supports("bmi") != 0;
    return available;
}

Tier chosen_tier() {
    return avx2_tier_available() ? kAvx2Tier : kBaselineTier;
}

}  // namespace rastenc
