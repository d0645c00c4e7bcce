// Processor check for the encoders' AVX2 tier.
#include "rastenc/encoder_tiers.h"

namespace rastenc {

bool avx2_tier_available() {
    static const bool available = __builtin_cpu_supports("avx2") != 0 &&
                                  __builtin_cpu_supports("bmi2") != 0 &&
                                  __builtin_cpu_supports("bmi") != 0;
    return available;
}

}  // namespace rastenc
