// LS encoder: lossless. Each block's colour bytes are split into Haar bands,
// each band goes through the reversible colour transform, and all values are
// coded with DiffCode11; only the block means are predicted.
//
// two-line block (12 codes):
//   | Y_LL-pY | Y_LH | Y_HL | Y_HH | U_LL-pU | U_LH | U_HL | U_HH | V_LL-pV | V_LH | V_HL | V_HH |
// last-line block (6 codes):
//   | Y_L-pY | Y_Hh | U_L-pU | U_Hh | V_L-pV | V_Hh |
// each code: DiffCode11 of the value mod 2048, 4..13 bits; no flags.
#include <cstdint>

#include "rastenc/bit_writer.h"
#include "rastenc/block_analysis_simd.h"
#include "rastenc/block_walk.h"
#include "rastenc/encoder_tiers.h"
#include "rastenc/haar.h"
#include "rastenc/tables/diff_codes.h"

namespace rastenc {
namespace {

// Y, U and V of the previous block's mean band.
struct LsRegisters {
    int y = 63, u = 0, v = 0;
};

inline CodeEntry code11(int value) {
    return DiffCode11[static_cast<unsigned>(value) & 2047u];
}

// Two values as one unit of at most 26 bits.
inline void put11(BitWriter& writer, int first, int second) {
    put_codes(writer, code11(first), code11(second));
}

inline void code_block(BitWriter& writer, LsRegisters& regs, const BlockBands& s) {
    const int yLL = rct_y(s.r.ll, s.g.ll, s.b.ll);
    const int uLL = rct_u(s.g.ll, s.b.ll), vLL = rct_v(s.r.ll, s.g.ll);
    put11(writer, yLL - regs.y, rct_y(s.r.lh, s.g.lh, s.b.lh));
    put11(writer, rct_y(s.r.hl, s.g.hl, s.b.hl), rct_y(s.r.hh, s.g.hh, s.b.hh));
    put11(writer, uLL - regs.u, rct_u(s.g.lh, s.b.lh));
    put11(writer, rct_u(s.g.hl, s.b.hl), rct_u(s.g.hh, s.b.hh));
    put11(writer, vLL - regs.v, rct_v(s.r.lh, s.g.lh));
    put11(writer, rct_v(s.r.hl, s.g.hl), rct_v(s.r.hh, s.g.hh));
    regs = {yLL, uLL, vLL};
}

// The form's templates for the tiers of encoder_tiers.h.
struct LsForm {
    template <bool Wide>
    [[gnu::always_inline]] static int32_t pair(const uint8_t* line, uint16_t stride, uint8_t* out,
                                               uint16_t width) {
        BitWriter writer = bit_writer_start(out);
        LsRegisters regs;
        walk_bands<Wide>(line, line + stride, width,
                         [&](const BlockBands& bands) { code_block(writer, regs, bands); });
        return bit_writer_finish(writer);
    }

    template <bool>
    [[gnu::always_inline]] static int32_t last_line(const uint8_t* line, uint8_t* out,
                                                    uint16_t width) {
        BitWriter writer = bit_writer_start(out);
        LsRegisters regs;
        walk_last_line(line, width, [&](const uint8_t* a, const uint8_t* b) {
            const int rL = (a[kR] + b[kR]) >> 1, gL = (a[kG] + b[kG]) >> 1,
                      bL = (a[kB] + b[kB]) >> 1;
            const int rH = a[kR] - b[kR], gH = a[kG] - b[kG], bH = a[kB] - b[kB];
            const int yL = rct_y(rL, gL, bL), uL = rct_u(gL, bL), vL = rct_v(rL, gL);
            put11(writer, yL - regs.y, rct_y(rH, gH, bH));
            put11(writer, uL - regs.u, rct_u(gH, bH));
            put11(writer, vL - regs.v, rct_v(rH, gH));
            regs = {yL, uL, vL};
        });
        return bit_writer_finish(writer);
    }
};

}  // namespace

constinit const FormTiers kLs = form_tiers<LsForm>();

}  // namespace rastenc
