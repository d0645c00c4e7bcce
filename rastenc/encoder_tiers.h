// Each encoder is compiled twice: once for every x86 processor (the
// baseline) and once for processors with AVX2 and BMI2, whose shifts by a
// variable count need no count register. A form's two variants in both
// tiers are made here once from the form's templates; the exports call the
// tier chosen for the process, and tests reach both tiers directly to prove
// that they code identically.
#pragma once

#include <array>
#include <cstdint>

#define RASTENC_AVX2_TIER __attribute__((target("avx2,bmi,bmi2")))

namespace rastenc {

// True when the AVX2 tier can run on this processor and the process's tier
// choice (KSV_DISABLE "avx2" or "bmi2") allows it.
bool avx2_tier_available();

using LineEncoder = int32_t (*)(const uint8_t* line, uint16_t stride, uint8_t* out,
                                uint16_t reserved, uint16_t width);

// One form's two-line and last-line variants, with the exports' arguments.
struct FormEncoders {
    LineEncoder pair, lastLine;
};

enum Tier : unsigned { kBaselineTier, kAvx2Tier, kTierCount };

// One form in every tier, indexed by Tier.
using FormTiers = std::array<FormEncoders, kTierCount>;

extern const FormTiers kMode1, kMode2, kLs, kNls;

// The tier the exports use in this process.
Tier chosen_tier();

inline const FormEncoders& chosen(const FormTiers& form) {
    return form[chosen_tier()];
}

// A form is a type with two static templates, Wide selecting the AVX2
// tier's sixteen-block analysis:
//   template <bool Wide> int32_t pair(line, stride, out, width);
//   template <bool Wide> int32_t last_line(line, out, width);
// Both are forced inline so that each tier's function below compiles the
// whole encoder for its processor.
template <class Form>
int32_t baseline_pair(const uint8_t* line, uint16_t stride, uint8_t* out, uint16_t,
                      uint16_t width) {
    return Form::template pair<false>(line, stride, out, width);
}

template <class Form>
RASTENC_AVX2_TIER int32_t avx2_pair(const uint8_t* line, uint16_t stride, uint8_t* out, uint16_t,
                                    uint16_t width) {
    return Form::template pair<true>(line, stride, out, width);
}

template <class Form>
int32_t baseline_last_line(const uint8_t* line, uint16_t, uint8_t* out, uint16_t, uint16_t width) {
    return Form::template last_line<false>(line, out, width);
}

template <class Form>
RASTENC_AVX2_TIER int32_t avx2_last_line(const uint8_t* line, uint16_t, uint8_t* out, uint16_t,
                                         uint16_t width) {
    return Form::template last_line<true>(line, out, width);
}

template <class Form>
constexpr FormTiers form_tiers() {
    return {{{&baseline_pair<Form>, &baseline_last_line<Form>},
             {&avx2_pair<Form>, &avx2_last_line<Form>}}};
}

}  // namespace rastenc
