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
#include <cstdlib>

#include "rastenc/bit_writer.h"
#include "rastenc/block_analysis_simd.h"
#include "rastenc/block_walk.h"
#include "rastenc/haar.h"
#include "rastenc/rastenc32.h"
#include "rastenc/tables/diff_codes.h"

namespace rastenc {
namespace {

struct NlsRegisters {
    int y = 63, u = 0, v = 0;  // previous yLL (0..255), uLL, vLL
};

// Luminance above this mean keeps its detail at full precision.
inline constexpr int kBrightAbove = 180;

inline CodeEntry diff9(int value) {
    return DiffCode9[static_cast<unsigned>(value) & 511u];
}
inline CodeEntry diff7(int value) {
    return DiffCode7[static_cast<unsigned>(value) & 127u];
}

inline bool beyond(int value, int limit) {
    return std::abs(value) > limit;
}

// Codes one colour difference of a two-line block.
inline void code_chroma(BitWriter& writer, int mean, int& previous, int lh, int hl, int hh) {
    const bool detail = beyond(lh, 7) || beyond(hl, 7) || beyond(hh, 15);
    if (detail) {
        put_flagged_codes(writer, 1, diff9(mean - previous), diff7(lh / 8));
        put_codes(writer, diff7(hl / 8), diff7(hh / 16));
    } else {
        put_flagged(writer, 0, diff9(mean - previous));
    }
    previous = mean;
}

// Codes one colour difference of a last-line block.
inline void code_chroma_pair(BitWriter& writer, int low, int& previous, int high) {
    const bool detail = beyond(high, 7);
    if (detail) {
        put_flagged_codes(writer, 1, diff9(low - previous), diff7(high / 8));
    } else {
        put_flagged(writer, 0, diff9(low - previous));
    }
    previous = low;
}

// Codes one block of a line pair from its Haar bands. Forced inline: the
// compiler otherwise keeps it a call per block.
[[gnu::always_inline]] inline void code_block(BitWriter& writer, NlsRegisters& regs,
                                              const BlockBands& s) {
    const int yLL = rct_y(s.r.ll, s.g.ll, s.b.ll);
    const int yLH = rct_y(s.r.lh, s.g.lh, s.b.lh);
    const int yHL = rct_y(s.r.hl, s.g.hl, s.b.hl);
    // The lowest bit of the R and B diagonals is dropped.
    const int rh = s.r.hh >> 1, bh = s.b.hh >> 1;
    const int yHH = (s.g.hh + rh + bh) >> 1;
    const bool bright = yLL > kBrightAbove;
    if (beyond(yLH, 3) || beyond(yHL, 3) || beyond(yHH, 3)) {
        if (bright) {
            put_flagged_codes(writer, 1, diff9(yLL - regs.y), diff9(yLH));
            put_codes(writer, diff9(yHL), diff9(yHH / 2));
        } else {
            put_flagged_codes(writer, 1, diff9(yLL - regs.y), diff9(yLH / 4));
            put_codes(writer, diff9(yHL / 4), diff9(yHH / 4));
        }
    } else if (bright) {
        put_flagged_codes(writer, 0, diff9(yLL - regs.y), diff7(yLH));
        put_codes(writer, diff7(yHL), diff7(yHH / 2));
    } else {
        put_flagged(writer, 0, diff9(yLL - regs.y));
    }
    regs.y = yLL;
    code_chroma(writer, (s.b.ll - s.g.ll) / 2, regs.u, s.b.lh - s.g.lh, s.b.hl - s.g.hl,
                2 * bh - s.g.hh);
    code_chroma(writer, (s.r.ll - s.g.ll) / 2, regs.v, s.r.lh - s.g.lh, s.r.hl - s.g.hl,
                2 * rh - s.g.hh);
}

// Codes one pixel pair of a last line (forced inline, as code_block()).
[[gnu::always_inline]] inline void code_pair(BitWriter& writer, NlsRegisters& regs,
                                             const uint8_t* a, const uint8_t* b) {
    const int rL = (a[kR] + b[kR]) >> 1, gL = (a[kG] + b[kG]) >> 1, bL = (a[kB] + b[kB]) >> 1;
    const int rH = a[kR] - b[kR], gH = a[kG] - b[kG], bH = a[kB] - b[kB];
    const int yL = rct_y(rL, gL, bL), yH = rct_y(rH, gH, bH);
    const bool bright = yL > kBrightAbove;
    if (beyond(yH, 3)) {
        put_flagged_codes(writer, 1, diff9(yL - regs.y), diff9(bright ? yH : yH / 4));
    } else if (bright) {
        put_flagged_codes(writer, 0, diff9(yL - regs.y), diff7(yH));
    } else {
        put_flagged(writer, 0, diff9(yL - regs.y));
    }
    regs.y = yL;
    code_chroma_pair(writer, (bL - gL) / 2, regs.u, bH - gH);
    code_chroma_pair(writer, (rL - gL) / 2, regs.v, rH - gH);
}

}  // namespace
}  // namespace rastenc

using namespace rastenc;

extern "C" RASTENC_API int32_t CwacsNlsEncode(const uint8_t* line, uint16_t stride, uint8_t* out,
                                              uint16_t, uint16_t width) {
    BitWriter writer = bit_writer_start(out);
    NlsRegisters regs;
    // Forced inline at each of the walk's three call sites.
    walk_bands(
        line, line + stride, width, [&](const BlockBands& bands) __attribute__((always_inline)) {
            code_block(writer, regs, bands);
        });
    return bit_writer_finish(writer);
}

extern "C" RASTENC_API int32_t CwacsNlsEncodeLastLine(const uint8_t* line, uint16_t, uint8_t* out,
                                                      uint16_t, uint16_t width) {
    BitWriter writer = bit_writer_start(out);
    NlsRegisters regs;
    walk_last_line(line, width,
                   [&](const uint8_t* a, const uint8_t* b) { code_pair(writer, regs, a, b); });
    return bit_writer_finish(writer);
}
