// Each encoder is compiled twice: once for every x86 processor (the
// baseline) and once for processors with AVX2 and BMI2, whose shifts by a
// variable count need no count register. The exports pick a tier per call;
// tests reach both tiers directly to prove they code identically.
#pragma once

#include <cstdint>

#define RASTENC_AVX2_TIER __attribute__((target("avx2,bmi,bmi2")))

namespace rastenc {

// True when the AVX2 tier can run on this processor.
bool avx2_tier_available();

using LineEncoder = int32_t (*)(const uint8_t* line, uint16_t stride, uint8_t* out,
                                uint16_t reserved, uint16_t width);

// One tier's eight encoders, with the exports' arguments.
struct TierEncoders {
    LineEncoder mode1, mode1LastLine, mode2, mode2LastLine, ls, lsLastLine, nls, nlsLastLine;
};

int32_t mode1_baseline(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t mode1_avx2(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t mode1_last_line_baseline(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t mode1_last_line_avx2(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t mode2_baseline(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t mode2_avx2(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t mode2_last_line_baseline(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t mode2_last_line_avx2(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t ls_baseline(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t ls_avx2(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t ls_last_line_baseline(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t ls_last_line_avx2(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t nls_baseline(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t nls_avx2(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t nls_last_line_baseline(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
int32_t nls_last_line_avx2(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);

inline constexpr TierEncoders kBaselineEncoders = {
    mode1_baseline, mode1_last_line_baseline, mode2_baseline, mode2_last_line_baseline,
    ls_baseline,    ls_last_line_baseline,    nls_baseline,   nls_last_line_baseline,
};
inline constexpr TierEncoders kAvx2Encoders = {
    mode1_avx2, mode1_last_line_avx2, mode2_avx2, mode2_last_line_avx2,
    ls_avx2,    ls_last_line_avx2,    nls_avx2,   nls_last_line_avx2,
};

}  // namespace rastenc
