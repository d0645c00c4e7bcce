// The fast span engine: operand gathering per format and run combination.
#include "dibops/engine.h"

#include <algorithm>
#include <cstring>

namespace {

// Combines destination, source and pattern a run of pixels at a time instead of one by one.
// DmmRunRow cuts a row into runs that fit the stack buffers, gathers the source through the format
// table and passes each run to DmmColourRun or mono_run, which build the pattern, apply the plan's
// raster routine and store the result under the hatch. Callers fill in a plan, finish it with
// DmmPlanFinish, and use DmmGeometryFits and DmmRowExtent to keep out rows that the engine must
// not take.
constexpr uint32_t kMonoRunBytes = kMonoRun / 8 + 2;

// Operand runs for codes that ignore an operand.
constexpr uint8_t kZeros[3 * kColourRun] = {};

bool bit_at(const uint8_t* row, uint32_t x) {
    return (row[x >> 3] & (0x80u >> (x & 7))) != 0;
}

// Copies m bits from bit sx of src to bit o of out (o < 8); bits of out
// outside the copy become 0. Reads only the bytes holding the m bits.
void copy_bits(const uint8_t* src, uint32_t sx, uint32_t m, uint8_t* out, uint32_t o) {
    const uint32_t bytes = (o + m + 7) / 8;
    // m must be at least 1, as the last byte is worked out from sx + m - 1.
    const int64_t first = sx / 8, last = (sx + m - 1) / 8;
    auto load = [&](int64_t k) -> unsigned { return k >= first && k <= last ? src[k] : 0u; };
    // Source bit that lands on bit 0 of out. It can be negative, hence the signed type: sx = 1 and
    // o = 3 give -2, so k is -1, load supplies 0 for that byte, and the shift is 6.
    const int64_t bit0 = int64_t{sx} - o;
    for (uint32_t i = 0; i < bytes; ++i) {
        const int64_t b = bit0 + 8 * int64_t{i};
        const int64_t k = b >> 3;
        const unsigned v = ((load(k) << 8) | load(k + 1)) << (b & 7);
        out[i] = static_cast<uint8_t>(v >> 8);
    }
    out[0] &= static_cast<uint8_t>(0xFFu >> o);
    const unsigned tail = (o + m) & 7;
    if (tail != 0) {
        // With o + m = 11 the tail is 3, so the last byte keeps only its top three bits, mask
        // 0xE0.
        out[bytes - 1] &= static_cast<uint8_t>(0xFFu << (8 - tail));
    }
}

bool equals_back(uint8_t b, uint8_t g, uint8_t r, const DmmColor& back) {
    return b == back.blue && g == back.green && r == back.red;
}

// Packed colour: three bytes a pixel, already in working order.
const uint8_t* packed_colour(const DmmRunPlan&, const uint8_t* row, uint32_t x, uint32_t,
                             uint8_t*) {
    // Returns a pointer into the row itself and leaves the buffer unused, so the source must not
    // overlap the bytes being written.
    return row + 3 * size_t{x};
}

const uint8_t* planar_byte_colour(const DmmRunPlan& plan, const uint8_t* row, uint32_t x,
                                  uint32_t m, uint8_t* out) {
    // The three planes of a row follow one another at this distance, in blue, green, red order.
    // Source readers take it from plan.source; the destination routines below take it from
    // plan.dest.
    const size_t plane = plan.source->widthBytes;
    for (uint32_t i = 0; i < m; ++i) {
        out[3 * i] = row[x + i];
        out[3 * i + 1] = row[plane + x + i];
        out[3 * i + 2] = row[2 * plane + x + i];
    }
    return out;
}

const uint8_t* planar_bit_colour(const DmmRunPlan& plan, const uint8_t* row, uint32_t x, uint32_t m,
                                 uint8_t* out) {
    const size_t plane = plan.source->widthBytes;
    for (uint32_t i = 0; i < m; ++i) {
        for (size_t k = 0; k < 3; ++k) {
            out[3 * i + k] = bit_at(row + k * plane, x + i) ? 0xFF : 0x00;
        }
    }
    return out;
}

const uint8_t* mono_colour(const DmmRunPlan& plan, const uint8_t* row, uint32_t x, uint32_t m,
                           uint8_t* out) {
    const DmmPixel set = DmmWorking(plan.backColor), clear = DmmWorking(plan.textColor);
    for (uint32_t i = 0; i < m; ++i) {
        std::memcpy(out + 3 * i, bit_at(row, x + i) ? set.c : clear.c, 3);
    }
    return out;
}

// Shifts the source to bit offset o, so that its bits line up with the destination bytes in
// mono_run.
void mono_mono(const DmmRunPlan&, const uint8_t* row, uint32_t x, uint32_t m, uint8_t* out,
               uint32_t o) {
    copy_bits(row, x, m, out, o);
}

// White in mono mode where all three planes are set.
void planar_bit_mono(const DmmRunPlan& plan, const uint8_t* row, uint32_t x, uint32_t m,
                     uint8_t* out, uint32_t o) {
    const size_t plane = plan.source->widthBytes;
    // Sized for a full run that starts at bit 7: the offset and the rounding add at most two bytes
    // to kMonoRun / 8.
    uint8_t green[kMonoRunBytes], red[kMonoRunBytes];
    copy_bits(row, x, m, out, o);
    copy_bits(row + plane, x, m, green, o);
    copy_bits(row + 2 * plane, x, m, red, o);
    for (uint32_t i = 0; i < (o + m + 7) / 8; ++i) {
        out[i] &= green[i] & red[i];
    }
}

// White in mono mode where the pixel equals the background colour; step is
// the distance between a pixel's blue, green and red bytes.
template <bool Packed>
void byte_colour_mono(const DmmRunPlan& plan, const uint8_t* row, uint32_t x, uint32_t m,
                      uint8_t* out, uint32_t o) {
    // The loop only sets bits, so the buffer has to start at zero.
    std::memset(out, 0, (o + m + 7) / 8);
    const size_t step = Packed ? 1 : plan.source->widthBytes;
    for (uint32_t i = 0; i < m; ++i) {
        const size_t at = Packed ? 3 * size_t{x + i} : x + i;
        if (equals_back(row[at], row[at + step], row[at + 2 * step], plan.backColor)) {
            out[(o + i) / 8] |= static_cast<uint8_t>(0x80u >> ((o + i) & 7));
        }
    }
}

void planar_byte_read(const DmmRunPlan& plan, const uint8_t* row, uint32_t x, uint32_t m,
                      uint8_t* out) {
    const size_t plane = plan.dest->widthBytes;
    for (uint32_t i = 0; i < m; ++i) {
        for (size_t k = 0; k < 3; ++k) {
            out[3 * i + k] = row[k * plane + x + i];
        }
    }
}

void planar_byte_write(const DmmRunPlan& plan, uint8_t* row, uint32_t x, uint32_t m,
                       const uint8_t* in) {
    const size_t plane = plan.dest->widthBytes;
    for (uint32_t i = 0; i < m; ++i) {
        for (size_t k = 0; k < 3; ++k) {
            row[k * plane + x + i] = in[3 * i + k];
        }
    }
}

void planar_bit_read(const DmmRunPlan& plan, const uint8_t* row, uint32_t x, uint32_t m,
                     uint8_t* out) {
    const size_t plane = plan.dest->widthBytes;
    for (uint32_t i = 0; i < m; ++i) {
        for (size_t k = 0; k < 3; ++k) {
            out[3 * i + k] = bit_at(row + k * plane, x + i) ? 0xFF : 0x00;
        }
    }
}

// Each plane takes the top bit of its component.
void planar_bit_write(const DmmRunPlan& plan, uint8_t* row, uint32_t x, uint32_t m,
                      const uint8_t* in) {
    const size_t plane = plan.dest->widthBytes;
    for (uint32_t i = 0; i < m; ++i) {
        const uint32_t c = x + i;
        const auto mask = static_cast<uint8_t>(0x80u >> (c & 7));
        for (size_t k = 0; k < 3; ++k) {
            uint8_t& byte = row[k * plane + (c >> 3)];
            // Changes a single bit, because the other bits of the byte belong to neighbouring
            // pixels.
            byte = in[3 * i + k] >= 0x80 ? static_cast<uint8_t>(byte | mask)
                                         : static_cast<uint8_t>(byte & ~mask);
        }
    }
}

// The mask repeats every 32 rows, and the unsigned cast keeps that true above row 0: y = -1 uses
// row 31.
const uint8_t* hatch_row(const DmmRunPlan& plan, int y) {
    return plan.hatch + 4 * (static_cast<unsigned>(y) & 31);
}

// Mono mode: m pixels from column x; s holds source bits from bit x mod 8.
void mono_run(const DmmRunPlan& plan, uint8_t* drow, uint32_t x, int y, uint32_t m,
              const uint8_t* s) {
    // For x = 13 and m = 10, o is 5, firstByte is 1 and bytes is 2; the edge masks are 0x07 and
    // 0xFE, which cover 3 + 7 pixels.
    const uint32_t o = x & 7, bytes = (o + m + 7) / 8, firstByte = x / 8;
    uint8_t* d = drow + firstByte;
    uint8_t p[kMonoRunBytes], r[kMonoRunBytes];
    // Mono runs borrow this array as well, so 3 * kColourRun must not be smaller than
    // kMonoRunBytes.
    const uint8_t* pattern = kZeros;
    if (plan.patternKind == DmmPatternKind::Tile) {
        const uint8_t* tileRow = plan.tile + 4 * (static_cast<unsigned>(y) & 31);
        for (uint32_t i = 0; i < bytes; ++i) {
            // Indexed by the absolute byte column, so the pattern stays fixed to the bitmap
            // wherever a run starts.
            p[i] = tileRow[(firstByte + i) & 3];
        }
        pattern = p;
    } else if (plan.patternKind == DmmPatternKind::Constant) {
        std::memset(p, plan.pattern.c[0], bytes);
        pattern = p;
    }
    // The result goes to a separate buffer because the merge below still needs the old destination
    // bits.
    plan.rop(r, d, s != nullptr ? s : kZeros, pattern, bytes);
    const uint8_t* hatch = plan.hatch != nullptr ? hatch_row(plan, y) : nullptr;
    for (uint32_t i = 0; i < bytes; ++i) {
        unsigned mask = 0xFF;
        if (i == 0) {
            mask &= 0xFFu >> o;
        }
        // Not an else: a run inside one byte needs both edges. For x = 2 and m = 3 the masks 0x3F
        // and 0xF8 leave 0x38.
        if (i == bytes - 1 && ((o + m) & 7) != 0) {
            mask &= 0xFFu << (8 - ((o + m) & 7));
        }
        if (hatch != nullptr) {
            mask &= hatch[(firstByte + i) & 3];
        }
        d[i] = static_cast<uint8_t>((r[i] & mask) | (d[i] & ~mask));
    }
}

}  // namespace

// Indexed by the numeric value of DmmFormat, so the entries must keep the enum's order. Mono has
// no colour read or write routine, so a Mono destination must not reach DmmColourRun.
const DmmFormatRuns kDmmFormatRuns[5] = {
    {nullptr, nullptr, nullptr, nullptr},                       // Unsupported
    {mono_colour, mono_mono, nullptr, nullptr},                 // Mono
    {packed_colour, byte_colour_mono<true>, nullptr, nullptr},  // Packed, in place
    {planar_byte_colour, byte_colour_mono<false>, planar_byte_read, planar_byte_write},
    {planar_bit_colour, planar_bit_mono, planar_bit_read, planar_bit_write},
};

// Call it after the code and both formats are set; changing one of them later leaves stale
// routines in the plan.
void DmmPlanFinish(DmmRunPlan& plan) {
    plan.rop = DmmRopSpanTable[plan.code];
    plan.destRuns = &kDmmFormatRuns[static_cast<size_t>(plan.destFormat)];
    plan.sourceRuns = &kDmmFormatRuns[static_cast<size_t>(plan.sourceFormat)];
}

// Tells whether a row's pixels fit its bytes: 100 packed pixels need 300 bytes, while 4 bytes hold
// 32 mono pixels. An unsupported format never fits, which stops plans whose table entries are
// null.
bool DmmGeometryFits(const DmmBitmap& b) {
    const uint32_t capacity = b.widthBytes;
    switch (DmmFormatOf(b)) {
        case DmmFormat::Mono:
        case DmmFormat::PlanarBit:
            return b.width <= 8 * capacity;
        case DmmFormat::Packed:
            return 3u * b.width <= capacity;
        case DmmFormat::PlanarByte:
            return b.width <= capacity;
        case DmmFormat::Unsupported:
            break;
    }
    return false;
}

// The end is exclusive and n must be at least 1. Planar formats report one range from the first
// plane to the third, gaps included, so an overlap may be reported where no byte is shared, but
// none is missed.
DmmExtent DmmRowExtent(const DmmBitmap& b, const uint8_t* row, uint32_t x, uint32_t n) {
    const auto base = reinterpret_cast<uintptr_t>(row);
    const uintptr_t planes = 2 * uintptr_t{b.widthBytes};
    switch (DmmFormatOf(b)) {
        // For x = 5 and n = 4 the pixels touch bytes 0 and 1, so the range is two bytes long.
        case DmmFormat::Mono:
            return {base + x / 8, base + (x + n - 1) / 8 + 1};
        case DmmFormat::PlanarBit:
            return {base + x / 8, base + planes + (x + n - 1) / 8 + 1};
        case DmmFormat::Packed:
            return {base + 3 * uintptr_t{x}, base + 3 * (uintptr_t{x} + n)};
        case DmmFormat::PlanarByte:
            return {base + x, base + planes + x + n};
        case DmmFormat::Unsupported:
            break;
    }
    return {base, base};
}

void DmmTileColourRun(const uint8_t* tile, uint32_t x, int y, uint32_t m, uint8_t* out) {
    // The tile row repeated from column x's phase, so long runs copy whole
    // periods in fixed-size blocks the compiler turns into plain stores.
    constexpr size_t kPeriod = 96, kBlock = 2 * kPeriod;
    const uint8_t* tileRow = tile + kPeriod * (static_cast<unsigned>(y) & 31);
    // A tile row is 32 pixels of 3 bytes. For x = 30 the offset is 90: the block takes the last 6
    // bytes of the row, then its first 90.
    const size_t offset = 3 * (x & 31), total = 3 * size_t{m};
    uint8_t block[kBlock];
    std::memcpy(block, tileRow + offset, kPeriod - offset);
    std::memcpy(block + kPeriod - offset, tileRow, offset);
    for (size_t at = kPeriod; at < kBlock; at += kPeriod) {
        std::memcpy(block + at, block, kPeriod);
    }
    size_t done = 0;
    for (; done + kBlock <= total; done += kBlock) {
        std::memcpy(out + done, block, kBlock);
    }
    // done is a multiple of the period, so the remainder starts at the block's beginning in the
    // right phase.
    std::memcpy(out + done, block, total - done);
}

// m must not exceed kColourRun, the size of the local buffers; DmmRunRow cuts rows to that length.
void DmmColourRun(const DmmRunPlan& plan, uint8_t* drow, uint32_t x, int y, uint32_t m,
                  const uint8_t* s) {
    uint8_t p[3 * kColourRun], d[3 * kColourRun], r[3 * kColourRun];
    const uint8_t* pattern = kZeros;
    if (plan.patternKind == DmmPatternKind::Tile) {
        DmmTileColourRun(plan.tile, x, y, m, p);
        pattern = p;
    } else if (plan.patternKind == DmmPatternKind::Constant) {
        for (uint32_t i = 0; i < m; ++i) {
            std::memcpy(p + 3 * i, plan.pattern.c, 3);
        }
        pattern = p;
    }
    const bool packed = plan.destFormat == DmmFormat::Packed;
    uint8_t* dest = packed ? drow + 3 * size_t{x} : d;
    if (!packed) {
        plan.destRuns->readColour(plan, drow, x, m, d);
    }
    // Packed pixels without a hatch are combined in place. Under a hatch the result needs its own
    // buffer, so that masked pixels keep their old value in dest.
    uint8_t* result = packed && plan.hatch == nullptr ? dest : r;
    plan.rop(result, dest, s != nullptr ? s : kZeros, pattern, 3 * size_t{m});
    if (plan.hatch != nullptr) {
        const uint8_t* hatch = hatch_row(plan, y);
        for (uint32_t i = 0; i < m; ++i) {
            const uint32_t c = (x + i) & 31;
            if (hatch[c / 8] & (0x80u >> (c & 7))) {
                std::memcpy(dest + 3 * i, r + 3 * i, 3);
            }
        }
        result = dest;
    }
    // Other formats worked on the copy in d, so the run has to be written back, masked pixels
    // included with their old values.
    if (!packed) {
        plan.destRuns->writeColour(plan, drow, x, m, result);
    }
}

void DmmRunRow(const DmmRunPlan& plan, uint8_t* drow, const uint8_t* srow, uint32_t x, uint32_t sx,
               uint32_t n, int y) {
    if (plan.pixelMode == kColourMode) {
        uint8_t s[3 * kColourRun];
        for (uint32_t done = 0; done < n;) {
            const uint32_t m = std::min(n - done, kColourRun);
            // Each run is gathered just before it is stored, so an overlapping source would pick
            // up earlier runs' output; callers rule that out first.
            const uint8_t* source = plan.gatherSource
                                        ? plan.sourceRuns->colourSource(plan, srow, sx + done, m, s)
                                        : nullptr;
            DmmColourRun(plan, drow, x + done, y, m, source);
            done += m;
        }
        return;
    }
    uint8_t s[kMonoRunBytes];
    for (uint32_t done = 0; done < n;) {
        const uint32_t m = std::min(n - done, kMonoRun);
        if (plan.gatherSource) {
            // Passes the same bit offset that mono_run derives from its column, so source and
            // destination bits line up in each run.
            plan.sourceRuns->monoSource(plan, srow, sx + done, m, s, (x + done) & 7);
        }
        mono_run(plan, drow, x + done, y, m, plan.gatherSource ? s : nullptr);
        done += m;
    }
}
