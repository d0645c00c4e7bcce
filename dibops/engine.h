// The fast span engine: runs of pixels combined through one code.
//
// The operands are gathered per run, for every destination format; runs
// produce exactly what the per-pixel reader, writer and DmmRop3 produce.
//
// Colour mode works on runs of blue, green, red bytes; mono mode on runs of
// bits lying as they lie in the destination bytes, 8 pixels a byte, because
// every code combines its operands bit by bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dibops/dibops32.h"
#include "dibops/pixel.h"
#include "dibops/rop3.h"

inline constexpr uint32_t kColourRun = 256;  // pixels of one colour run
inline constexpr uint32_t kMonoRun = 1024;   // pixels of one mono run

enum class DmmPatternKind : uint8_t { None, Tile, Constant };

struct DmmRunPlan;

// What the engine does with runs of one format, chosen once per call.
struct DmmFormatRuns {
    // Source operands in colour mode: 3m bytes, in out or where they lie.
    const uint8_t* (*colourSource)(const DmmRunPlan& plan, const uint8_t* row, uint32_t x,
                                   uint32_t m, uint8_t* out);
    // Source operands in mono mode: m bits from bit o (< 8) of out, other bits 0.
    void (*monoSource)(const DmmRunPlan& plan, const uint8_t* row, uint32_t x, uint32_t m,
                       uint8_t* out, uint32_t o);
    // Destination runs in colour mode; null for formats combined in place.
    void (*readColour)(const DmmRunPlan& plan, const uint8_t* row, uint32_t x, uint32_t m,
                       uint8_t* out);
    void (*writeColour)(const DmmRunPlan& plan, uint8_t* row, uint32_t x, uint32_t m,
                        const uint8_t* in);
};

// Indexed by DmmFormat; the Unsupported row has no functions.
extern const DmmFormatRuns kDmmFormatRuns[5];

// What a run needs to know, decided once per call.
struct DmmRunPlan {
    const DmmBitmap* dest;
    const DmmBitmap* source;  // read when gatherSource
    DmmFormat destFormat, sourceFormat;
    int pixelMode;
    uint8_t code;  // effective code, pattern flag applied
    DmmRopSpanFn rop;
    const DmmFormatRuns* destRuns;
    const DmmFormatRuns* sourceRuns;
    bool gatherSource;
    DmmPatternKind patternKind;
    const uint8_t* tile;   // pattern cache, for DmmPatternKind::Tile
    DmmPixel pattern;      // for DmmPatternKind::Constant
    const uint8_t* hatch;  // brush bits that mask the run, or null
    DmmColor textColor, backColor;
};

// Fills the plan fields that follow from the others (rop, format runs).
void DmmPlanFinish(DmmRunPlan& plan);

// True when each pixel of x < width lies inside its own row's planes, so a
// run touches exactly the bytes the per-pixel path touches.
bool DmmGeometryFits(const DmmBitmap& b);

// [lo, hi) bytes that n pixels from column x of row touch.
struct DmmExtent {
    uintptr_t lo, hi;
};
DmmExtent DmmRowExtent(const DmmBitmap& b, const uint8_t* row, uint32_t x, uint32_t n);

constexpr bool DmmOverlaps(DmmExtent a, DmmExtent b) {
    return a.lo < b.hi && b.lo < a.hi;
}

// Combines n pixels from column x of drow (row y) with the source pixels
// from column sx of srow. Every pixel must exist in both bitmaps.
void DmmRunRow(const DmmRunPlan& plan, uint8_t* drow, const uint8_t* srow, uint32_t x, uint32_t sx,
               uint32_t n, int y);

// Colour mode: combines m <= kColourRun pixels from column x of drow with
// the source operands s (3m bytes; null when the code ignores them).
void DmmColourRun(const DmmRunPlan& plan, uint8_t* drow, uint32_t x, int y, uint32_t m,
                  const uint8_t* s);

// Fills m colour-mode pattern pixels from column x of row y of a tile.
void DmmTileColourRun(const uint8_t* tile, uint32_t x, int y, uint32_t m, uint8_t* out);
