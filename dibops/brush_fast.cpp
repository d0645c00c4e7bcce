// Brush output fast paths: span routines tried in table order, plain path last.
#include <algorithm>
#include <iterator>

#include "dibops/engine.h"
#include "dibops/pattern.h"
#include "dibops/rop3.h"
#include "dibops/spans.h"
#include "platform/base/cpu_tiers.h"

namespace {

using SpanFn = void (*)(const DmmRunPlan& plan, uint8_t* row, uint32_t x, uint32_t n, int y);

// Draws one span of a brush call as a single run where that equals the plain loop. DmmBrushSpanRun
// gets a plan from plan_call, takes the first entry of kBrushRoutes that fits, trims the span to
// the bitmap and calls the routine. Spans that start left of column 0, calls without a plan and
// runs that would overwrite their own hatch bits go to DmmBrushSpanPlain. DmmBrushSetUp must come
// first, as it fills the shared brushPatternCache.
struct BrushRoute {
    uint8_t code;          // effective code; 0 for any
    DmmFormat destFormat;  // Unsupported for any
    bool (*takes)(const DmmRunPlan& plan);
    SpanFn span;  // null: the plain path
};

bool unmasked_tile(const DmmRunPlan& plan) {
    return plan.hatch == nullptr && plan.patternKind == DmmPatternKind::Tile;
}

bool always(const DmmRunPlan&) {
    return true;
}

void fill_tile(const DmmRunPlan& plan, uint8_t* row, uint32_t x, uint32_t n, int y) {
    DmmTileColourRun(plan.tile, x, y, n, row + 3 * size_t{x});
}

// The plan is zeroed and never given a source, so gatherSource is false and a null source row is
// enough.
void run_engine(const DmmRunPlan& plan, uint8_t* row, uint32_t x, uint32_t n, int y) {
    DmmRunRow(plan, row, nullptr, x, 0, n, y);
}

// The first match wins, so fill_tile must stand before the engine entry, which takes any plan. The
// null entry is the default DmmBrushSpanRun starts from.
constexpr BrushRoute kBrushRoutes[] = {
    {0xF0, DmmFormat::Packed, unmasked_tile, fill_tile},
    {0, DmmFormat::Unsupported, always, run_engine},
    {0, DmmFormat::Unsupported, always, nullptr},
};

bool plan_call(const BrushCall& call, DmmRunPlan& plan) {
    plan = DmmRunPlan{};
    plan.dest = call.bitmap;
    plan.destFormat = call.format;
    plan.pixelMode = call.pixelMode;
    plan.code = DmmEffectiveCode(call.code, call.patternFlag);
    plan.textColor = call.textColor;
    plan.backColor = call.backColor;
    if (call.cachePath) {
        plan.patternKind = call.brush != nullptr ? DmmPatternKind::Tile : DmmPatternKind::None;
        plan.tile = brushPatternCache;
    } else {
        plan.patternKind = DmmPatternKind::Constant;
        plan.pattern = call.pattern;
        if (DmmUsesPattern(call.code)) {
            // The brush is non-null here, because set-up sends a missing brush down the cache
            // path.
            plan.hatch = call.brush->pattern;
            if (plan.hatch == nullptr) {
                return false;
            }
        }
    }
    DmmPlanFinish(plan);
    return DmmGeometryFits(*call.bitmap);
}

}  // namespace

void DmmBrushSpanRun(const BrushCall& call, int first, int last) {
    DmmRunPlan plan;
    const BrushRoute* route = &kBrushRoutes[std::size(kBrushRoutes) - 1];
    // Columns left of 0 read as large unsigned values; the plain path has them.
    if (platform::tiers_enabled(platform::kTierFast) && first >= 0 && plan_call(call, plan)) {
        route = std::find_if(std::begin(kBrushRoutes), std::end(kBrushRoutes),
                             [&](const BrushRoute& r) {
                                 return (r.code == 0 || r.code == plan.code) &&
                                        (r.destFormat == DmmFormat::Unsupported ||
                                         r.destFormat == plan.destFormat) &&
                                        r.takes(plan);
                             });
    }
    if (route->span == nullptr) {
        DmmBrushSpanPlain(call, first, last);
        return;
    }
    // The plain loop skips columns past the right edge, so trimming loses nothing: on a 100-pixel
    // bitmap columns 90 to 120 become 90 to 99, and n is 10.
    last = std::min<int>(last, call.bitmap->width - 1);
    if (first > last) {
        return;
    }
    const auto n = static_cast<uint32_t>(last - first + 1);
    const auto x = static_cast<uint32_t>(first);
    const auto hatch = reinterpret_cast<uintptr_t>(plan.hatch);
    // Writing into the hatch would change the mask for later pixels, so the order of single pixels
    // matters here.
    if (plan.hatch != nullptr &&
        DmmOverlaps(DmmRowExtent(*call.bitmap, call.row, x, n), {hatch, hatch + 128})) {
        DmmBrushSpanPlain(call, first, last);
        return;
    }
    route->span(plan, call.row, x, n, call.y);
}
