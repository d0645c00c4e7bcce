// Block transfer fast paths: row routines tried in table order, plain path last.
//
// Every call that the table cannot prove equal to the plain path (unusual geometry, a source
// operand without a source, rows whose source or hatch bits share bytes with the destination row)
// takes the plain path.
#include <algorithm>
#include <cstring>

#include "dibops/blt.h"
#include "dibops/engine.h"
#include "dibops/pattern.h"
#include "dibops/rop3.h"
#include "platform/base/cpu_tiers.h"

namespace {

// Draws a block transfer row by row through the quickest routine that gives the plain loop's
// pixels. plan_call turns the BltCall into an engine plan or refuses it, the first matching entry
// of kBltRoutes supplies the row routine, and DmmBltRun clips each row by arithmetic before
// handing it over. DmmBltSetUp must have run first, because tiles are read from the shared
// bltPatternCache it fills. BltFast holds the state of one call.
struct BltFast {
    const BltCall& call;
    DmmRunPlan plan;
    uint8_t expand[256 * 24];  // monochrome byte -> 8 packed pixels
    bool expandBuilt;
};

using BltRowFn = void (*)(BltFast& fast, uint8_t* drow, const uint8_t* srow, uint32_t x,
                          uint32_t sx, uint32_t n, int y);

struct BltRoute {
    uint8_t code;  // effective code the row routine computes; 0 for any
    DmmFormat destFormat;
    DmmFormat sourceFormat;  // Unsupported: no source operand
    bool (*takes)(const DmmRunPlan& plan);
    BltRowFn row;  // null: the plain path
};

bool unmasked(const DmmRunPlan& plan) {
    return plan.hatch == nullptr;
}

bool unmasked_tile(const DmmRunPlan& plan) {
    return plan.hatch == nullptr && plan.patternKind == DmmPatternKind::Tile;
}

bool always(const DmmRunPlan&) {
    return true;
}

// memcpy needs disjoint ranges; DmmBltRun sends rows whose source and destination bytes overlap to
// the plain loop instead.
void copy_packed(BltFast&, uint8_t* drow, const uint8_t* srow, uint32_t x, uint32_t sx, uint32_t n,
                 int) {
    std::memcpy(drow + 3 * size_t{x}, srow + 3 * size_t{sx}, 3 * size_t{n});
}

// Set bits take the back colour, clear bits the text colour. With sx = 5 and n = 20, three single
// pixels reach source column 8, two table copies cover columns 8 to 23, and one single pixel
// finishes at column 24.
void expand_mono(BltFast& fast, uint8_t* drow, const uint8_t* srow, uint32_t x, uint32_t sx,
                 uint32_t n, int) {
    const DmmPixel set = DmmWorking(fast.call.backColor);
    const DmmPixel clear = DmmWorking(fast.call.textColor);
    // The colours are fixed for the call, so the table is built on the first row and serves the
    // later ones.
    if (!fast.expandBuilt) {
        for (unsigned v = 0; v < 256; ++v) {
            for (unsigned b = 0; b < 8; ++b) {
                // The top bit is the leftmost pixel: v = 0xA0 gives set, clear, set and then five
                // clear pixels.
                std::memcpy(fast.expand + 24 * v + 3 * b, (v & (0x80u >> b)) ? set.c : clear.c, 3);
            }
        }
        fast.expandBuilt = true;
    }
    uint8_t* d = drow + 3 * size_t{x};
    auto one = [&](uint32_t i) {
        const uint32_t c = sx + i;
        std::memcpy(d + 3 * i, (srow[c >> 3] & (0x80u >> (c & 7))) ? set.c : clear.c, 3);
    };
    uint32_t i = 0;
    for (; i < n && ((sx + i) & 7) != 0; ++i) {
        one(i);
    }
    for (; i + 8 <= n; i += 8) {
        std::memcpy(d + 3 * i, fast.expand + 24 * size_t{srow[(sx + i) >> 3]}, 24);
    }
    for (; i < n; ++i) {
        one(i);
    }
}

// Code 0xF0 is the pattern alone, so the tile goes straight into the row without reading the
// destination.
void fill_tile(BltFast&, uint8_t* drow, const uint8_t*, uint32_t x, uint32_t, uint32_t n, int y) {
    DmmTileColourRun(bltPatternCache, x, y, n, drow + 3 * size_t{x});
}

void run_engine(BltFast& fast, uint8_t* drow, const uint8_t* srow, uint32_t x, uint32_t sx,
                uint32_t n, int y) {
    DmmRunRow(fast.plan, drow, srow, x, sx, n, y);
}

constexpr DmmFormat kAny = DmmFormat::Unsupported;

// First matching row wins; format Unsupported in a row matches any format.
constexpr BltRoute kBltRoutes[] = {
    {0xCC, DmmFormat::Packed, DmmFormat::Packed, unmasked, copy_packed},
    {0xCC, DmmFormat::Packed, DmmFormat::Mono, unmasked, expand_mono},
    {0xF0, DmmFormat::Packed, kAny, unmasked_tile, fill_tile},
    {0, kAny, kAny, always, run_engine},
    {0, kAny, kAny, always, nullptr},
};

// A named source format also needs gatherSource, because sourceFormat is filled in for a passed
// bitmap even when the code ignores it.
bool matches(const BltRoute& route, const DmmRunPlan& plan) {
    return (route.code == 0 || route.code == plan.code) &&
           (route.destFormat == kAny || route.destFormat == plan.destFormat) &&
           (route.sourceFormat == kAny ||
            (plan.gatherSource && route.sourceFormat == plan.sourceFormat)) &&
           route.takes(plan);
}

// The plan, or false when the call must take the plain path.
bool plan_call(const BltCall& call, DmmRunPlan& plan) {
    const uint8_t code = DmmEffectiveCode(call.code, call.patternFlag);
    const bool readsSource = DmmBltReadsSource(call);
    plan = DmmRunPlan{};
    plan.dest = call.dest;
    plan.source = call.source;
    plan.destFormat = call.destFormat;
    plan.sourceFormat = call.source != nullptr ? DmmFormatOf(*call.source) : kAny;
    plan.pixelMode = call.pixelMode;
    plan.code = code;
    // Code 0xF0 with a source gathers nothing, yet readsSource stays true and DmmBltRun still
    // clips the row to the source width.
    plan.gatherSource = readsSource && DmmUsesSource(code);
    plan.textColor = call.textColor;
    plan.backColor = call.backColor;
    if (call.cachePath) {
        plan.patternKind = call.brush != nullptr ? DmmPatternKind::Tile : DmmPatternKind::None;
        plan.tile = bltPatternCache;
    } else {
        plan.patternKind = DmmPatternKind::Constant;
        plan.pattern = call.pattern;
        // The brush is non-null here, because set-up takes the cache path when there is none.
        if (DmmUsesPattern(call.code) && call.brush->style != 1) {
            plan.hatch = call.brush->pattern;
            if (plan.hatch == nullptr) {
                return false;
            }
        }
    }
    // Derives fields from the ones set above, so it has to come after them.
    DmmPlanFinish(plan);
    if (!DmmGeometryFits(*call.dest)) {
        return false;
    }
    if (call.source != nullptr && !DmmGeometryFits(*call.source)) {
        return false;
    }
    // Without a source the source operand carries results from pixel to pixel.
    return call.source != nullptr || !DmmUsesSource(code);
}

}  // namespace

void DmmBltRun(const BltCall& call) {
    if (call.width <= 0 || call.height <= 0) {
        return;
    }
    BltFast fast{call, {}, {}, false};
    // The null entry is the default. A search cannot run off the table, since the engine entry
    // before it takes any plan.
    const BltRoute* route = &kBltRoutes[std::size(kBltRoutes) - 1];
    if (platform::tiers_enabled(platform::kTierFast) && plan_call(call, fast.plan)) {
        route = std::find_if(std::begin(kBltRoutes), std::end(kBltRoutes),
                             [&](const BltRoute& r) { return matches(r, fast.plan); });
    }
    // The whole call is handed over, not single rows, because DmmBltPlain carries the source
    // operand from one row into the next.
    if (route->row == nullptr) {
        DmmBltPlain(call);
        return;
    }
    const bool readsSource = DmmBltReadsSource(call);
    // Columns are unsigned 16-bit values, as in the plain loop. On a 1000-pixel bitmap destX = -5
    // becomes 65531, so an unmasked row draws nothing, not even its part from column 0 on.
    const auto x = static_cast<uint16_t>(call.destX);
    const auto sx = static_cast<uint16_t>(call.sourceX);
    // Masked pixels are skipped without a read, so a row that wraps from
    // columns that fail to columns that exist may go on past the failures.
    const bool wraps = x + call.width > 65536 || (readsSource && sx + call.width > 65536);
    // With destX = -4 and width 20, 65532 + 20 exceeds 65536. If the hatch masks the four columns
    // left of 0, the plain loop still reaches columns 0 to 15, which the clipping below would
    // drop.
    const bool plainRows = fast.plan.hatch != nullptr && wraps;
    // Its value has no effect: plan_call accepts only calls whose source is read afresh at each
    // pixel or whose code ignores the operand.
    DmmPixel unused{};
    for (int r = 0; r < call.height; ++r) {
        if (plainRows) {
            DmmBltRowPlain(call, r, unused);
            continue;
        }
        const auto y = static_cast<int16_t>(call.destY + r);
        const uint8_t* srow = nullptr;
        // A row missing from the source is skipped even when the code ignores the source, as
        // DmmBltRowPlain does.
        if (call.source != nullptr) {
            srow = DmmScanLine(call.source, static_cast<int16_t>(y + call.sourceY - call.destY));
            if (srow == nullptr) {
                continue;
            }
        }
        uint8_t* drow = DmmScanLine(call.dest, y);
        if (drow == nullptr || x >= call.dest->width) {
            continue;
        }
        // For destX 950, width 100 and a 1000-pixel destination n is 50; a 980-pixel source read
        // from column 960 cuts it to 20.
        uint32_t n = std::min<uint32_t>(call.width, call.dest->width - x);
        if (readsSource) {
            if (sx >= call.source->width) {
                continue;
            }
            n = std::min<uint32_t>(n, call.source->width - sx);
        }
        const DmmExtent written = DmmRowExtent(*call.dest, drow, x, n);
        const bool sourceShared =
            fast.plan.gatherSource && DmmOverlaps(written, DmmRowExtent(*call.source, srow, sx, n));
        const auto hatch = reinterpret_cast<uintptr_t>(fast.plan.hatch);
        const bool hatchShared =
            fast.plan.hatch != nullptr && DmmOverlaps(written, {hatch, hatch + 128});
        // Where written bytes are read again as source or hatch, the result depends on pixel
        // order, so only the plain loop gives it.
        if (sourceShared || hatchShared) {
            DmmBltRowPlain(call, r, unused);
        } else {
            route->row(fast, drow, srow, x, sx, n, y);
        }
    }
}
