// Pen output fast path: style masks turned into pattern rows or run masks.
//
// Opaque pens take the pen operand where the mask is on and the gap operand where it is off, as
// one row of a pattern tile; transparent pens mask the run. The span engine combines whole runs.
#include <algorithm>
#include <cstring>

#include "dibops/engine.h"
#include "dibops/pattern.h"
#include "dibops/pen.h"
#include "platform/base/cpu_tiers.h"

void DmmPenSpanRun(const PenCall& call, int first, int last) {
    // Columns left of 0 read as large unsigned values; the plain path has them.
    if (!platform::tiers_enabled(platform::kTierFast) || first < 0 ||
        !DmmGeometryFits(*call.bitmap)) {
        DmmPenSpanPlain(call, first, last);
        return;
    }
    last = std::min<int>(last, call.bitmap->width - 1);
    if (first > last) {
        return;
    }
    // Bit 31 - (x mod 32) of the mask is bit 0x80 >> (x mod 8) of byte
    // (x mod 32) / 8 of the mask stored most significant byte first.
    uint8_t mask[4];
    for (int k = 0; k < 4; ++k) {
        mask[k] = static_cast<uint8_t>(call.styleMask >> (24 - 8 * k));
    }
    DmmRunPlan plan{};
    plan.dest = call.bitmap;
    plan.destFormat = DmmFormatOf(*call.bitmap);
    plan.pixelMode = call.pixelMode;
    plan.code = call.code;
    plan.textColor = call.textColor;
    plan.backColor = call.backColor;
    uint8_t hatch[128];
    uint8_t tile[kTileBytes];
    const unsigned row = static_cast<unsigned>(call.y) & 31;
    if (call.opaque) {
        plan.patternKind = DmmPatternKind::Tile;
        plan.tile = tile;
        std::memset(tile + kTileRowBytes * row, 0, kTileRowBytes);
        for (int x = 0; x < 32; ++x) {
            const bool on = (mask[x / 8] >> (7 - x % 8)) & 1;
            const DmmPixel& p = on ? call.pen : call.gap;
            if (call.pixelMode == kColourMode) {
                std::memcpy(tile + kTileRowBytes * row + 3 * x, p.c, 3);
            } else {
                uint8_t& byte = tile[kMonoTileRowBytes * row + x / 8];
                const auto bit = static_cast<uint8_t>(0x80u >> (x % 8));
                byte = p.c[0] != 0 ? static_cast<uint8_t>(byte | bit)
                                   : static_cast<uint8_t>(byte & ~bit);
            }
        }
    } else {
        plan.patternKind = DmmPatternKind::Constant;
        plan.pattern = call.pen;
        std::memcpy(hatch + 4 * row, mask, 4);
        plan.hatch = hatch;
    }
    DmmPlanFinish(plan);
    DmmRunRow(plan, call.row, nullptr, static_cast<uint32_t>(first), 0,
              static_cast<uint32_t>(last - first + 1), call.y);
}
