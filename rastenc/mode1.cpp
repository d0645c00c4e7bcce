// Mode 1 encoder: 2x2 blocks reduced to quantised luminance and colour
// levels, coded with DiffCode8 as differences from the previous block of the
// same kind.
//
// flat block:   | 0 | dY | dU | dV |             levels of the Flat quantisers
// detail block: | 1 | dY | dU | dV | field |     levels of the Detail quantisers
// dY, dU, dV: DiffCode8 of (level - register) mod 256, 2..10 bits each.
#include <cstdint>

#include "rastenc/bit_writer.h"
#include "rastenc/block_analysis.h"
#include "rastenc/block_analysis_simd.h"
#include "rastenc/encoder_tiers.h"
#include "rastenc/tables/diff_codes.h"
#include "rastenc/tables/quantisers.h"

namespace rastenc {
namespace {

// Last levels coded, 8-bit; flat and detail blocks keep separate sets.
struct Mode1Registers {
    uint8_t flatY = 19, flatU = 47, flatV = 52;
    uint8_t detailY = 21, detailU = 14, detailV = 11;
};

inline CodeEntry diff8(uint8_t level, uint8_t previous) {
    return DiffCode8[static_cast<uint8_t>(level - previous)];
}

// Codes one block; `fieldBits` is 8 for a line pair and 3 for a last line,
// whose field is the gh class alone. A flat block (at most 31 bits) is put
// as one unit.
inline void code_block(BitWriter& writer, Mode1Registers& regs, const BlockAnalysis& block,
                       unsigned fieldBits) {
    const int yi = block.yi, ui = block.ui, vi = block.vi;
    if (block.detail == 0) {
        const uint8_t qY = FlatQuantY[yi], qU = quant_level(FlatQuantU, ui),
                      qV = quant_level(FlatQuantV, vi);
        put_flagged_three(writer, 0, diff8(qY, regs.flatY), diff8(qU, regs.flatU),
                          diff8(qV, regs.flatV));
        regs.flatY = qY;
        regs.flatU = qU;
        regs.flatV = qV;
        return;
    }
    const uint8_t qY = DetailQuantY[yi], qU = quant_level(DetailQuantU, ui),
                  qV = quant_level(DetailQuantV, vi);
    const uint32_t field = fieldBits == kTwoLineFieldBits ? block.field : block.ghClass;
    put_flagged_codes(writer, 1, diff8(qY, regs.detailY), diff8(qU, regs.detailU));
    put_code_field(writer, diff8(qV, regs.detailV), field, fieldBits);
    regs.detailY = qY;
    regs.detailU = qU;
    regs.detailV = qV;
}

// The form's templates for the tiers of encoder_tiers.h.
struct Mode1Form {
    template <bool Wide>
    [[gnu::always_inline]] static int32_t pair(const uint8_t* line, uint16_t stride, uint8_t* out,
                                               uint16_t width) {
        BitWriter writer = bit_writer_start(out);
        Mode1Registers regs;
        walk_analysed<Wide>(line, line + stride, width, [&](const BlockAnalysis& block) {
            code_block(writer, regs, block, kTwoLineFieldBits);
        });
        return bit_writer_finish(writer);
    }

    template <bool Wide>
    [[gnu::always_inline]] static int32_t last_line(const uint8_t* line, uint8_t* out,
                                                    uint16_t width) {
        BitWriter writer = bit_writer_start(out);
        Mode1Registers regs;
        walk_analysed<Wide>(line, line, width, [&](const BlockAnalysis& block) {
            code_block(writer, regs, block, kLastLineFieldBits);
        });
        return bit_writer_finish(writer);
    }
};

}  // namespace

constinit const FormTiers kMode1 = form_tiers<Mode1Form>();

}  // namespace rastenc
