// Stretch fast path: whole runs sampled per bit count and combined by the engine.
//
// Rows that repeat a source row are copied when the result is the source
// alone. Calls whose columns wrap, whose source
// offsets wrap within a row or whose destination is monochrome, and rows
// that share bytes with the DIB, take the plain path.
#include <algorithm>
#include <cstring>

#include "dibops/engine.h"
#include "dibops/pattern.h"
#include "dibops/rop3.h"
#include "dibops/stretch.h"
#include "platform/base/cpu_tiers.h"

namespace {

// Covers the header up to the end of the three masks, 40 + 12 = 52 bytes, which is as far as
// set-up reads at fixed offsets.
constexpr size_t kInfoBytes = kInfoMasks + 12;

// Point sampler along one row: offset k advances by srcWidth / destWidth
// per destination pixel with the remainder carried.
struct Sampler {
    // Both remainders stay below divisor, so one subtraction in advance() is enough. For srcWidth
    // 5 and destWidth 3, step is 1 and stepRemainder 2, and k runs 0, 1, 3, the same as 5j / 3
    // rounded down.
    uint32_t k, remainder, step, stepRemainder, divisor;

    void advance() {
        k += step;
        remainder += stepRemainder;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++k;
        }
    }
};

// Bits is 24 for the direct byte copy and 0 for the depths that go through DmmStretchSample. The
// sampler is written back at the end, so the next run of the same row carries on where this one
// stopped.
template <int Bits>
void sample_run(const StretchCall& call, const uint8_t* dibRow, Sampler& state, uint32_t m,
                uint8_t* out) {
    Sampler at = state;  // kept in registers: out may alias nothing the loop reads
    for (uint32_t i = 0; i < m; ++i, at.advance()) {
        if constexpr (Bits == 24) {
            // No wrap of the offset at 65536 is needed as in DmmStretchSample, because fast_call
            // admits only rows whose 3 * srcWidth stays within that limit.
            std::memcpy(out + 3 * i, dibRow + 3 * (size_t{call.srcX} + at.k), 3);
        } else {
            const DmmPixel s = DmmStretchSample(call, dibRow, at.k);
            std::memcpy(out + 3 * i, s.c, 3);
        }
    }
    state = at;
}

using SampleFn = void (*)(const StretchCall&, const uint8_t*, Sampler&, uint32_t, uint8_t*);

SampleFn sampler_for(int bitCount) {
    return bitCount == 24 ? &sample_run<24> : &sample_run<0>;
}

// The start rounds down and the end rounds up to whole bytes, the end being exclusive. At 4 bits
// with srcX 3 and srcWidth 2 the extent is bytes 1 to 3, so bytes 1 and 2 are covered.
DmmExtent dib_row_extent(const StretchCall& call, const uint8_t* dibRow) {
    const auto base = reinterpret_cast<uintptr_t>(dibRow);
    const uint64_t bits = static_cast<uint64_t>(call.bitCount);
    return {static_cast<uintptr_t>(base + (call.srcX * bits) / 8),
            static_cast<uintptr_t>(base + ((uint64_t{call.srcX} + call.srcWidth) * bits + 7) / 8)};
}

// The plain row reads each source pixel after storing the ones before it, while the fast path
// samples a run ahead of its stores. Where written bytes are also DIB bytes the two could differ,
// so such rows must be found first.
bool shares_dib(const StretchCall& call, const uint8_t* dibRow, DmmExtent written) {
    const auto info = reinterpret_cast<uintptr_t>(call.info);
    if (DmmOverlaps(written, dib_row_extent(call, dibRow)) ||
        DmmOverlaps(written, {info, info + kInfoBytes})) {
        return true;
    }
    if (call.colours != nullptr) {
        const auto table = reinterpret_cast<uintptr_t>(call.colours);
        // The table is taken at its full size for the depth, four bytes an entry: 1024 bytes at 8
        // bits.
        return DmmOverlaps(written, {table, table + 4 * (uintptr_t{1} << call.bitCount)});
    }
    return false;
}

// The column limit keeps x inside int16_t, where the plain path would wrap it. The last limit
// keeps source byte offsets from wrapping: srcWidth may reach 21845 at 24 bits and 16384 at 32.
// Below 8 bits bytesPerPixel is 0 and the limit always holds.
bool fast_call(const StretchCall& call) {
    const DmmFormat f = DmmFormatOf(*call.dest);
    const int bytesPerPixel = call.bitCount / 8;
    return platform::tiers_enabled(platform::kTierFast) && f != DmmFormat::Mono &&
           f != DmmFormat::Unsupported && DmmGeometryFits(*call.dest) &&
           call.dest->width <= 32767 && call.destX + call.destWidth - 1 <= 32767 &&
           bytesPerPixel * call.srcWidth <= 65536;
}

}  // namespace

void DmmStretchRun(const StretchCall& call) {
    if (!fast_call(call)) {
        DmmStretchPlain(call);
        return;
    }
    DmmRunPlan plan{};
    plan.dest = call.dest;
    plan.destFormat = DmmFormatOf(*call.dest);
    plan.pixelMode = kColourMode;
    plan.code = DmmEffectiveCode(call.code, call.patternFlag);
    plan.patternKind = call.tilePattern ? DmmPatternKind::Tile : DmmPatternKind::Constant;
    plan.tile = stretchPatternCache;
    plan.pattern = call.pattern;
    plan.textColor = call.textColor;
    plan.backColor = call.backColor;
    DmmPlanFinish(plan);
    // Columns 0 <= x < width inside the clip; x never wraps here.
    const int first = std::max<int>({call.clip.left, 0, call.destX});
    const int end = std::min<int>({call.clip.right, call.dest->width, call.destX + call.destWidth});
    if (first >= end) {
        return;
    }
    // Destination columns cut off on the left still count for sampling: with destX -5 and first 0,
    // sampling starts at offset 5.
    const auto j0 = static_cast<uint32_t>(first - call.destX);
    const auto n = static_cast<uint32_t>(end - first);
    // Code 0xCC is the source alone, and a packed row holds its pixels as three bytes in working
    // order, so samples can go straight into the row without a combine.
    const bool copy = plan.code == 0xCC && plan.destFormat == DmmFormat::Packed;
    const SampleFn sample = sampler_for(call.bitCount);
    const uint8_t* lastRow = nullptr;
    uint32_t lastR = 0;
    for (uint32_t i = 0; i < call.destHeight; ++i) {
        const auto y = static_cast<int16_t>(call.destY + static_cast<int>(i));
        uint8_t* destRow = DmmScanLine(call.dest, y);
        if (destRow == nullptr || y < call.clip.top || y >= call.clip.bottom) {
            continue;
        }
        // A stretched source row serves several rows in succession: 2 source rows over 5 give r =
        // 0, 0, 0, 1, 1. The product of two 16-bit values fits in 32 bits.
        const uint32_t r = i * call.srcHeight / call.destHeight;
        const uint8_t* dibRow = DmmStretchSourceRow(call, r);
        const DmmExtent written = DmmRowExtent(*call.dest, destRow, first, n);
        if (shares_dib(call, dibRow, written)) {
            DmmStretchRowPlain(call, i);
            // The plain row may have changed DIB bytes, so an earlier row no longer stands for a
            // fresh sampling. Clearing lastRow forces the next row to sample again.
            lastRow = nullptr;
            continue;
        }
        // lastR means something only while lastRow is set. The overlap test is needed because
        // memcpy requires separate ranges.
        if (copy && lastRow != nullptr && lastR == r &&
            !DmmOverlaps(written, DmmRowExtent(*call.dest, lastRow, first, n))) {
            std::memcpy(destRow + 3 * size_t(first), lastRow + 3 * size_t(first), 3 * size_t{n});
            lastRow = destRow;
            continue;
        }
        // Quotient and remainder put the sampler where j0 calls of advance() would have left it.
        // For srcWidth 5, destWidth 3 and j0 2, start is 10, giving k 3 and remainder 1.
        const uint64_t start = uint64_t{j0} * call.srcWidth;
        Sampler at{static_cast<uint32_t>(start / call.destWidth),
                   static_cast<uint32_t>(start % call.destWidth),
                   uint32_t{call.srcWidth} / call.destWidth,
                   uint32_t{call.srcWidth} % call.destWidth, call.destWidth};
        if (copy) {
            sample(call, dibRow, at, n, destRow + 3 * size_t(first));
        } else {
            uint8_t s[3 * kColourRun];
            // Rows longer than the buffer go through in runs of at most kColourRun pixels, and the
            // sampler keeps its position between them.
            for (uint32_t done = 0; done < n;) {
                const uint32_t m = std::min(n - done, kColourRun);
                sample(call, dibRow, at, m, s);
                DmmColourRun(plan, destRow, first + done, y, m, s);
                done += m;
            }
        }
        lastRow = destRow;
        lastR = r;
    }
}
