// Mode 2 encoder: Mode 1's block analysis and detail levels, but flat blocks
// keep the full luminance and the colour differences divided by 8.
//
// flat block:   | 0 | dY | dU | dV |           DiffCode9 of (value - register) mod 512
// detail block: | 1 | dY | dU | dV | field |   DiffCode7 of (level - register) mod 128
#include <cstdint>

#include "rastenc/bit_writer.h"
#include "rastenc/block_analysis.h"
#include "rastenc/block_analysis_simd.h"
#include "rastenc/encoder_tiers.h"
#include "rastenc/tables/diff_codes.h"
#include "rastenc/tables/quantisers.h"

namespace rastenc {
namespace {

struct Mode2Registers {
    int flatY = 19, flatU = 47, flatV = 52;            // flat Y 0..255, U and V signed
    uint8_t detailY = 21, detailU = 14, detailV = 11;  // detail levels, 8-bit
};

inline CodeEntry diff9(int value) {
    return DiffCode9[static_cast<unsigned>(value) & 511u];
}
inline CodeEntry diff7(int value) {
    return DiffCode7[static_cast<unsigned>(value) & 127u];
}

inline void code_block(BitWriter& writer, Mode2Registers& regs, const BlockAnalysis& block,
                       unsigned fieldBits) {
    if (block.detail == 0) {
        const int qY = block.yi, qU = block.u8, qV = block.v8;
        put_flagged_codes(writer, 0, diff9(qY - regs.flatY), diff9(qU - regs.flatU));
        put_code(writer, diff9(qV - regs.flatV));
        regs.flatY = qY;
        regs.flatU = qU;
        regs.flatV = qV;
        return;
    }
    const uint8_t qY = DetailQuantY[block.yi];
    const uint8_t qU = quant_level(DetailQuantU, block.ui);
    const uint8_t qV = quant_level(DetailQuantV, block.vi);
    const uint32_t field = fieldBits == kTwoLineFieldBits ? block.field : block.ghClass;
    put_flagged_codes(writer, 1, diff7(qY - regs.detailY), diff7(qU - regs.detailU));
    put_code_field(writer, diff7(qV - regs.detailV), field, fieldBits);
    regs.detailY = qY;
    regs.detailU = qU;
    regs.detailV = qV;
}

// The form's templates for the tiers of encoder_tiers.h.
struct Mode2Form {
    template <bool Wide>
    [[gnu::always_inline]] static int32_t pair(const uint8_t* line, uint16_t stride, uint8_t* out,
                                               uint16_t width) {
        BitWriter writer = bit_writer_start(out);
        Mode2Registers regs;
        walk_analysed<Wide>(line, line + stride, width, [&](const BlockAnalysis& block) {
            code_block(writer, regs, block, kTwoLineFieldBits);
        });
        return bit_writer_finish(writer);
    }

    // A pixel pair is the block whose lower line repeats the upper one: its sums
    // are twice the pair sums, so the two-line formulas give the pair's values.

    template <bool Wide>
    [[gnu::always_inline]] static int32_t last_line(const uint8_t* line, uint8_t* out,
                                                    uint16_t width) {
        BitWriter writer = bit_writer_start(out);
        Mode2Registers regs;
        walk_analysed<Wide>(line, line, width, [&](const BlockAnalysis& block) {
            code_block(writer, regs, block, kLastLineFieldBits);
        });
        return bit_writer_finish(writer);
    }
};

}  // namespace

constinit const FormTiers kMode2 = form_tiers<Mode2Form>();

}  // namespace rastenc
