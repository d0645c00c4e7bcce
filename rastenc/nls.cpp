// NLS encoder: near-lossless relative of LS. Luminance detail is dropped
// when small and quartered in blocks that are not bright; colour-difference
// detail is dropped when small, else divided by 8 (16 for the diagonal);
// colour-difference means are halved. Each component has its own flag.
//
// two-line block, per component:
//   Y: | 1 | yLL-pY:9 | yLH' :9 | yHL' :9 | yHH' :9 |    detail present
//      | 0 | yLL-pY:9 | [ yLH:7 | yHL:7 | yHH/2:7 ] |    no detail, [ ] only when bright
//      yLH' = yLH/4, yHL' = yHL/4, yHH' = yHH/4 (not bright) or yLH, yHL, yHH/2 (bright)
//   U: | f | uLL-pU:9 | [ uLH/8:7 | uHL/8:7 | uHH/16:7 ] |   [ ] only when f = 1
//   V: like U
// last-line block, per component:
//   Y: | 1 | yL-pY:9 | yH' :9 |  or  | 0 | yL-pY:9 | [ yH:7 ] |  ([ ] only when bright)
//   U: | f | uL-pU:9 | [ uH/8:7 ] |,  V likewise
// :9 and :7 name DiffCode9 and DiffCode7; "/" truncates toward zero here.
#include <cstdint>

#include "rastenc/bit_writer.h"
#include "rastenc/encoder_tiers.h"
#include "rastenc/nls_values.h"
#include "rastenc/rastenc32.h"
#include "rastenc/tables/diff_codes.h"

namespace rastenc {
namespace {

struct NlsRegisters {
    int y = 63, u = 0, v = 0;  // previous yLL (0..255), uLL, vLL
};

inline CodeEntry diff9(int value) {
    return DiffCode9[static_cast<unsigned>(value) & 511u];
}
inline CodeEntry diff7(int value) {
    return DiffCode7[static_cast<unsigned>(value) & 127u];
}

// Codes one colour difference of a line-pair block.
inline void code_chroma(BitWriter& writer, const NlsComponent& c, int& previous) {
    if (c.detail != 0) {
        put_flagged_codes(writer, 1, diff9(c.mean - previous), diff7(c.value[0]));
        put_codes(writer, diff7(c.value[1]), diff7(c.value[2]));
    } else {
        put_flagged(writer, 0, diff9(c.mean - previous));
    }
    previous = c.mean;
}

// Codes one line-pair block. Forced inline: the compiler otherwise keeps it
// a call per block.
[[gnu::always_inline]] inline void code_block(BitWriter& writer, NlsRegisters& regs,
                                              const NlsValues& block) {
    const NlsComponent& y = block.y;
    if (y.detail != 0) {
        put_flagged_codes(writer, 1, diff9(y.mean - regs.y), diff9(y.value[0]));
        put_codes(writer, diff9(y.value[1]), diff9(y.value[2]));
    } else if (y.mean > kBrightAbove) {
        put_flagged_codes(writer, 0, diff9(y.mean - regs.y), diff7(y.value[0]));
        put_codes(writer, diff7(y.value[1]), diff7(y.value[2]));
    } else {
        put_flagged(writer, 0, diff9(y.mean - regs.y));
    }
    regs.y = y.mean;
    code_chroma(writer, block.u, regs.u);
    code_chroma(writer, block.v, regs.v);
}

// Codes one colour difference of a last-line pair.
inline void code_chroma_pair(BitWriter& writer, const NlsComponent& c, int& previous) {
    if (c.detail != 0) {
        put_flagged_codes(writer, 1, diff9(c.mean - previous), diff7(c.value[1]));
    } else {
        put_flagged(writer, 0, diff9(c.mean - previous));
    }
    previous = c.mean;
}

// Codes one pixel pair of a last line. The pair is split as the block
// whose lower line repeats the upper one, so its high values are the HL
// values (index 1) and LH and HH are 0. Forced inline, as code_block().
[[gnu::always_inline]] inline void code_pair(BitWriter& writer, NlsRegisters& regs,
                                             const NlsValues& pair) {
    const NlsComponent& y = pair.y;
    if (y.detail != 0) {
        put_flagged_codes(writer, 1, diff9(y.mean - regs.y), diff9(y.value[1]));
    } else if (y.mean > kBrightAbove) {
        put_flagged_codes(writer, 0, diff9(y.mean - regs.y), diff7(y.value[1]));
    } else {
        put_flagged(writer, 0, diff9(y.mean - regs.y));
    }
    regs.y = y.mean;
    code_chroma_pair(writer, pair.u, regs.u);
    code_chroma_pair(writer, pair.v, regs.v);
}

[[gnu::always_inline]] inline int32_t encode_pair(const uint8_t* line, uint16_t stride,
                                                  uint8_t* out, uint16_t width) {
    BitWriter writer = bit_writer_start(out);
    NlsRegisters regs;
    // Forced inline at each of the walk's three call sites.
    walk_nls_values(
        line, line + stride, width, [&](const NlsValues& values) __attribute__((always_inline)) {
            code_block(writer, regs, values);
        });
    return bit_writer_finish(writer);
}

[[gnu::always_inline]] inline int32_t encode_last_line(const uint8_t* line, uint8_t* out,
                                                       uint16_t width) {
    BitWriter writer = bit_writer_start(out);
    NlsRegisters regs;
    walk_nls_values(
        line, line, width, [&](const NlsValues& values) __attribute__((always_inline)) {
            code_pair(writer, regs, values);
        });
    return bit_writer_finish(writer);
}

}  // namespace

int32_t nls_baseline(const uint8_t* line, uint16_t stride, uint8_t* out, uint16_t, uint16_t width) {
    return encode_pair(line, stride, out, width);
}
RASTENC_AVX2_TIER int32_t nls_avx2(const uint8_t* line, uint16_t stride, uint8_t* out, uint16_t,
                                   uint16_t width) {
    return encode_pair(line, stride, out, width);
}
int32_t nls_last_line_baseline(const uint8_t* line, uint16_t, uint8_t* out, uint16_t,
                               uint16_t width) {
    return encode_last_line(line, out, width);
}
RASTENC_AVX2_TIER int32_t nls_last_line_avx2(const uint8_t* line, uint16_t, uint8_t* out, uint16_t,
                                             uint16_t width) {
    return encode_last_line(line, out, width);
}

}  // namespace rastenc

using namespace rastenc;

extern "C" RASTENC_API int32_t CwacsNlsEncode(const uint8_t* line, uint16_t stride, uint8_t* out,
                                              uint16_t reserved, uint16_t width) {
    return (avx2_tier_available() ? nls_avx2 : nls_baseline)(line, stride, out, reserved, width);
}

extern "C" RASTENC_API int32_t CwacsNlsEncodeLastLine(const uint8_t* line, uint16_t stride,
                                                      uint8_t* out, uint16_t reserved,
                                                      uint16_t width) {
    return (avx2_tier_available() ? nls_last_line_avx2 : nls_last_line_baseline)(line, stride, out,
                                                                                 reserved, width);
}
