// The fast span engine: operand gathering per format and run combination.
#include "dibops/engine.h"

#include <algorithm>
#include <cstring>

namespace {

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
    const int64_t first = sx / 8, last = (sx + m - 1) / 8;
    auto load = [&](int64_t k) -> unsigned { return k >= first && k <= last ? src[k] : 0u; };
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
        out[bytes - 1] &= static_cast<uint8_t>(0xFFu << (8 - tail));
    }
}

bool equals_back(uint8_t b, uint8_t g, uint8_t r, const DmmColor& back) {
    return b == back.blue && g == back.green && r == back.red;
}

// Source operands in colour mode; a packed source is used where it lies.
const uint8_t* gather_colour(const DmmRunPlan& plan, const uint8_t* srow, uint32_t sx, uint32_t m,
                             uint8_t* out) {
    const size_t plane = plan.source->widthBytes;
    switch (plan.sourceFormat) {
        case DmmFormat::Packed:
            return srow + 3 * size_t{sx};
        case DmmFormat::PlanarByte:
            for (uint32_t i = 0; i < m; ++i) {
                out[3 * i] = srow[sx + i];
                out[3 * i + 1] = srow[plane + sx + i];
                out[3 * i + 2] = srow[2 * plane + sx + i];
            }
            return out;
        case DmmFormat::PlanarBit:
            for (uint32_t i = 0; i < m; ++i) {
                for (size_t k = 0; k < 3; ++k) {
                    out[3 * i + k] = bit_at(srow + k * plane, sx + i) ? 0xFF : 0x00;
                }
            }
            return out;
        case DmmFormat::Mono: {
            const DmmPixel set = DmmWorking(plan.backColor), clear = DmmWorking(plan.textColor);
            for (uint32_t i = 0; i < m; ++i) {
                std::memcpy(out + 3 * i, bit_at(srow, sx + i) ? set.c : clear.c, 3);
            }
            return out;
        }
        case DmmFormat::Unsupported:
            break;
    }
    return kZeros;
}

// Source operands in mono mode, as bits from bit o of out.
void gather_mono(const DmmRunPlan& plan, const uint8_t* srow, uint32_t sx, uint32_t m, uint8_t* out,
                 uint32_t o) {
    const size_t plane = plan.source->widthBytes;
    const uint32_t bytes = (o + m + 7) / 8;
    switch (plan.sourceFormat) {
        case DmmFormat::Mono:
            copy_bits(srow, sx, m, out, o);
            return;
        case DmmFormat::PlanarBit: {
            uint8_t green[kMonoRunBytes], red[kMonoRunBytes];
            copy_bits(srow, sx, m, out, o);
            copy_bits(srow + plane, sx, m, green, o);
            copy_bits(srow + 2 * plane, sx, m, red, o);
            for (uint32_t i = 0; i < bytes; ++i) {
                out[i] &= green[i] & red[i];
            }
            return;
        }
        case DmmFormat::Packed:
        case DmmFormat::PlanarByte: {
            std::memset(out, 0, bytes);
            const bool packed = plan.sourceFormat == DmmFormat::Packed;
            for (uint32_t i = 0; i < m; ++i) {
                const size_t at = packed ? 3 * size_t{sx + i} : sx + i;
                const size_t step = packed ? 1 : plane;
                if (equals_back(srow[at], srow[at + step], srow[at + 2 * step], plan.backColor)) {
                    out[(o + i) / 8] |= static_cast<uint8_t>(0x80u >> ((o + i) & 7));
                }
            }
            return;
        }
        case DmmFormat::Unsupported:
            break;
    }
    std::memset(out, 0, bytes);
}

// Destination pixels of a planar colour row as a colour run.
void read_planar(const DmmRunPlan& plan, const uint8_t* drow, uint32_t x, uint32_t m,
                 uint8_t* out) {
    const size_t plane = plan.dest->widthBytes;
    const bool bits = plan.destFormat == DmmFormat::PlanarBit;
    for (uint32_t i = 0; i < m; ++i) {
        for (size_t k = 0; k < 3; ++k) {
            const uint8_t* p = drow + k * plane;
            out[3 * i + k] = bits ? (bit_at(p, x + i) ? 0xFF : 0x00) : p[x + i];
        }
    }
}

void write_planar(const DmmRunPlan& plan, uint8_t* drow, uint32_t x, uint32_t m,
                  const uint8_t* in) {
    const size_t plane = plan.dest->widthBytes;
    const bool bits = plan.destFormat == DmmFormat::PlanarBit;
    for (uint32_t i = 0; i < m; ++i) {
        for (size_t k = 0; k < 3; ++k) {
            uint8_t* p = drow + k * plane;
            if (!bits) {
                p[x + i] = in[3 * i + k];
                continue;
            }
            const uint32_t c = x + i;
            const auto mask = static_cast<uint8_t>(0x80u >> (c & 7));
            p[c >> 3] = in[3 * i + k] >= 0x80 ? static_cast<uint8_t>(p[c >> 3] | mask)
                                              : static_cast<uint8_t>(p[c >> 3] & ~mask);
        }
    }
}

const uint8_t* hatch_row(const DmmRunPlan& plan, int y) {
    return plan.hatch + 4 * (static_cast<unsigned>(y) & 31);
}

// Mono mode: m pixels from column x; s holds source bits from bit x mod 8.
void mono_run(const DmmRunPlan& plan, uint8_t* drow, uint32_t x, int y, uint32_t m,
              const uint8_t* s) {
    const uint32_t o = x & 7, bytes = (o + m + 7) / 8, firstByte = x / 8;
    uint8_t* d = drow + firstByte;
    uint8_t p[kMonoRunBytes], r[kMonoRunBytes];
    const uint8_t* pattern = kZeros;
    if (plan.patternKind == DmmPatternKind::Tile) {
        const uint8_t* tileRow = plan.tile + 4 * (static_cast<unsigned>(y) & 31);
        for (uint32_t i = 0; i < bytes; ++i) {
            p[i] = tileRow[(firstByte + i) & 3];
        }
        pattern = p;
    } else if (plan.patternKind == DmmPatternKind::Constant) {
        std::memset(p, plan.pattern.c[0], bytes);
        pattern = p;
    }
    plan.rop(r, d, s != nullptr ? s : kZeros, pattern, bytes);
    const uint8_t* hatch = plan.hatch != nullptr ? hatch_row(plan, y) : nullptr;
    for (uint32_t i = 0; i < bytes; ++i) {
        unsigned mask = 0xFF;
        if (i == 0) {
            mask &= 0xFFu >> o;
        }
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

void DmmPlanFinish(DmmRunPlan& plan) {
    plan.rop = DmmRopSpanTable[plan.code];
}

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

DmmExtent DmmRowExtent(const DmmBitmap& b, const uint8_t* row, uint32_t x, uint32_t n) {
    const auto base = reinterpret_cast<uintptr_t>(row);
    const uintptr_t planes = 2 * uintptr_t{b.widthBytes};
    switch (DmmFormatOf(b)) {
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
    std::memcpy(out + done, block, total - done);
}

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
        read_planar(plan, drow, x, m, d);
    }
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
    if (!packed) {
        write_planar(plan, drow, x, m, result);
    }
}

void DmmRunRow(const DmmRunPlan& plan, uint8_t* drow, const uint8_t* srow, uint32_t x, uint32_t sx,
               uint32_t n, int y) {
    if (plan.pixelMode == kColourMode) {
        uint8_t s[3 * kColourRun];
        for (uint32_t done = 0; done < n;) {
            const uint32_t m = std::min(n - done, kColourRun);
            const uint8_t* source =
                plan.gatherSource ? gather_colour(plan, srow, sx + done, m, s) : nullptr;
            DmmColourRun(plan, drow, x + done, y, m, source);
            done += m;
        }
        return;
    }
    uint8_t s[kMonoRunBytes];
    for (uint32_t done = 0; done < n;) {
        const uint32_t m = std::min(n - done, kMonoRun);
        if (plan.gatherSource) {
            gather_mono(plan, srow, sx + done, m, s, (x + done) & 7);
        }
        mono_run(plan, drow, x + done, y, m, plan.gatherSource ? s : nullptr);
        done += m;
    }
}
