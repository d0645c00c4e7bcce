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
#include <array>
#include <cstdint>

#include "rastenc/bit_writer.h"
#include "rastenc/encoder_tiers.h"
#include "rastenc/nls_values.h"
#include "rastenc/tables/diff_codes.h"

namespace rastenc {
namespace {

struct NlsRegisters {
    int y = 63, u = 0, v = 0;  // previous yLL (0..255), uLL, vLL
};

inline CodeEntry diff9(int value) {
    return DiffCode9[static_cast<unsigned>(value) & 511u];
}

// Codes of detail values, so that a component's values take the same steps
// whatever it codes (content with mixed detail costs no mispredicted
// branches): DiffCode9, then DiffCode7, then the empty code of a value left
// out.
inline constexpr unsigned kCode7Base = 512;
inline constexpr unsigned kOmittedIndex = 640;

consteval std::array<CodeEntry, kOmittedIndex + 1> make_value_codes() {
    std::array<CodeEntry, kOmittedIndex + 1> codes{};
    for (unsigned i = 0; i < 512; ++i) {
        codes[i] = DiffCode9[i];
    }
    for (unsigned i = 0; i < 128; ++i) {
        codes[kCode7Base + i] = DiffCode7[i];
    }
    codes[kOmittedIndex] = {0, 0};
    return codes;
}

inline constexpr auto kValueCodes = make_value_codes();

// How a component's values are coded: index = base + (value & mask).
struct ValueCoding {
    unsigned base, mask;
};
inline constexpr ValueCoding kFull9 = {0, 511}, kCoded7 = {kCode7Base, 127},
                             kOmitted = {kOmittedIndex, 0};
inline constexpr ValueCoding kLuminanceCoding[2][2] = {{kOmitted, kCoded7}, {kFull9, kFull9}};
inline constexpr ValueCoding kChromaCoding[2] = {kOmitted, kCoded7};

inline CodeEntry value_code(ValueCoding coding, int value) {
    return kValueCodes[coding.base + (static_cast<unsigned>(value) & coding.mask)];
}

// Luminance values: DiffCode9 with detail, DiffCode7 in a bright block
// without, else none.
inline ValueCoding luminance_coding(const NlsComponent& y) {
    return kLuminanceCoding[y.detail][y.mean > kBrightAbove ? 1 : 0];
}

// Codes one component of a line-pair block: the flag, the mean and the
// first value as one unit, the other two values (perhaps none) as a tail.
inline void code_component(BitWriter& writer, const NlsComponent& c, ValueCoding coding,
                           int& previous) {
    put_flagged_codes(writer, static_cast<unsigned>(c.detail), diff9(c.mean - previous),
                      value_code(coding, c.value[0]));
    put_tail_codes(writer, value_code(coding, c.value[1]), value_code(coding, c.value[2]));
    previous = c.mean;
}

// Codes one line-pair block. Forced inline: the compiler otherwise keeps it
// a call per block.
[[gnu::always_inline]] inline void code_block(BitWriter& writer, NlsRegisters& regs,
                                              const NlsValues& block) {
    code_component(writer, block.y, luminance_coding(block.y), regs.y);
    code_component(writer, block.u, kChromaCoding[block.u.detail], regs.u);
    code_component(writer, block.v, kChromaCoding[block.v.detail], regs.v);
}

// Codes one component of a last-line pair: the flag, the mean and the
// high value (perhaps none) as one unit.
inline void code_pair_component(BitWriter& writer, const NlsComponent& c, ValueCoding coding,
                                int& previous) {
    put_flagged_codes(writer, static_cast<unsigned>(c.detail), diff9(c.mean - previous),
                      value_code(coding, c.value[1]));
    previous = c.mean;
}

// Codes one pixel pair of a last line. The pair is split as the block
// whose lower line repeats the upper one, so its high values are the HL
// values (index 1) and LH and HH are 0. Forced inline, as code_block().
[[gnu::always_inline]] inline void code_pair(BitWriter& writer, NlsRegisters& regs,
                                             const NlsValues& pair) {
    code_pair_component(writer, pair.y, luminance_coding(pair.y), regs.y);
    code_pair_component(writer, pair.u, kChromaCoding[pair.u.detail], regs.u);
    code_pair_component(writer, pair.v, kChromaCoding[pair.v.detail], regs.v);
}

// The form's templates for the tiers of encoder_tiers.h.
struct NlsForm {
    template <bool Wide>
    [[gnu::always_inline]] static int32_t pair(const uint8_t* line, uint16_t stride, uint8_t* out,
                                               uint16_t width) {
        BitWriter writer = bit_writer_start(out);
        NlsRegisters regs;
        // Forced inline at each of the walk's three call sites.
        walk_nls_values<Wide>(
            line, line + stride,
            width, [&](const NlsValues& values) __attribute__((always_inline)) {
                code_block(writer, regs, values);
            });
        return bit_writer_finish(writer);
    }

    template <bool Wide>
    [[gnu::always_inline]] static int32_t last_line(const uint8_t* line, uint8_t* out,
                                                    uint16_t width) {
        BitWriter writer = bit_writer_start(out);
        NlsRegisters regs;
        walk_nls_values<Wide, true>(
            line, line, width, [&](const NlsValues& values) __attribute__((always_inline)) {
                code_pair(writer, regs, values);
            });
        return bit_writer_finish(writer);
    }
};

}  // namespace

constinit const FormTiers kNls = form_tiers<NlsForm>();

}  // namespace rastenc
