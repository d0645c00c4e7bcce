// Random cases of the operations that have fast paths, drawn from any
// source of choices (a seeded generator in the tests, the input bytes in the
// fuzzer), each run with fast paths on and then off on identical copies of
// exactly sized bitmaps. A source offers In(lo, hi) (inclusive), Chance(percent),
// Byte() and Word().
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dibops/dibops32.h"
#include "dibops/pattern.h"
#include "platform/base/cpu_tiers.h"
#include "tests/dibops/band.h"

namespace dibcases {

// Bytes biased toward 0x00, 0xFF and the colours a case uses.
template <class R>
uint8_t Biased(R& r, const DmmColor& back) {
    // Converting colour to monochrome compares whole pixels with the back colour. Three uniform
    // bytes would match it about once in 16 million, while here a channel hits its own value at
    // least one time in six, so a pixel matches at least once in 216.
    switch (r.In(0, 5)) {
        case 0:
            return 0x00;
        case 1:
            return 0xFF;
        case 2:
            return back.blue;
        case 3:
            return back.green;
        case 4:
            return back.red;
        default:
            return r.Byte();
    }
}

template <class R>
DmmColor RandomColour(R& r) {
    // Half of the colours are plain white or black, which decide the monochrome results and the
    // uniform fills.
    switch (r.In(0, 3)) {
        case 0:
            return kWhite;
        case 1:
            return kBlack;
        default:
            return {r.Byte(), r.Byte(), r.Byte(), r.Byte()};
    }
}

template <class R>
std::unique_ptr<Band> RandomBand(R& r, const DmmColor& back, bool allowOdd) {
    static constexpr uint8_t kFormats[][2] = {{1, 1}, {1, 24}, {3, 8}, {3, 1}, {3, 24}};
    // Thirty percent of the bands are 24-bit outright. The last format, three planes of 24 bits,
    // comes up only when allowOdd is set, and then in five percent of the remaining draws.
    const auto& f = kFormats[r.Chance(30) ? 1 : r.In(0, allowOdd && r.Chance(5) ? 4 : 3)];
    // Most rows are short, so that their ends and leftovers weigh heavily. A few are long enough
    // to keep a wide inner loop busy.
    const int width = r.Chance(5) ? r.In(250, 1100) : r.In(1, 70);
    const int height = r.In(1, 9);
    // The least bytes that hold a row: a width of 10 needs 30 at 24 bits, 10 at 8 bits and 2 at
    // one bit. Half of the bands add one to three spare bytes, so row starts do not keep to any
    // alignment.
    const int tight = f[1] == 24 ? 3 * width : f[1] == 8 ? width : (width + 7) / 8;
    const int widthBytes = tight + (r.Chance(50) ? 0 : r.In(1, 3));
    const int segment = r.Chance(8) ? r.In(1, 4) : 0;
    auto band = std::make_unique<Band>(f[0], f[1], uint16_t(width), uint16_t(height),
                                       uint16_t(widthBytes), int16_t(segment));
    // The spare bytes at the row ends are filled too. They take part in the later comparison, so a
    // stray write into them is noticed.
    for (uint8_t& b : band->bytes) {
        b = Biased(r, back);
    }
    return band;
}

// A brush or none; its pattern bits live in the record's own buffer.
struct Brush {
    bool present = false;
    bool withPattern = true;
    DmmBrush brush{};
    uint8_t pattern[128];

    const DmmBrush* get() {
        // The pointer is set on each call and not once when the brush is made. The record is
        // returned by value, and a pointer stored earlier could still refer to the buffer of
        // another copy. The result is valid only as long as this object.
        brush.pattern = withPattern ? pattern : nullptr;
        return present ? &brush : nullptr;
    }
};

template <class R>
Brush RandomBrush(R& r) {
    Brush b;
    if (r.Chance(20)) {
        return b;
    }
    b.present = true;
    static constexpr int16_t kStyles[] = {0, 1, 2, 3, 5};
    // Style 0 is solid, 1 hollow and 2 hatched, as the span tests use them. The values 3 and 5
    // exercise the remaining choices.
    b.brush.style = kStyles[r.In(0, 4)];
    const DmmColor c = RandomColour(r), bc = RandomColour(r);
    b.brush.color = {c.red, c.green, c.blue};
    b.brush.backColor = {bc.red, bc.green, bc.blue};
    for (uint8_t& v : b.pattern) {
        // About 30 percent of the bytes are all ones and 21 percent all zeros, the second draw
        // being made only when the first fails. The rest are arbitrary.
        v = r.Chance(30) ? 0xFF : r.Chance(30) ? 0x00 : r.Byte();
    }
    // Now and then the brush arrives with a null pattern pointer, whatever its style.
    b.withPattern = !r.Chance(3);
    return b;
}

template <class R>
uint8_t RandomCode(R& r) {
    // Copies and pattern fills are the common cases the fast paths serve.
    static constexpr uint8_t kCommon[] = {0x00, 0x0F, 0x33, 0x55, 0xAA, 0xCC, 0xCC, 0xCC, 0xF0,
                                          0xF0, 0xF0, 0xFF, 0x5A, 0x66, 0xB8, 0x88, 0xEE, 0xC0};
    // Half of the draws come from the list, where 0xCC and 0xF0 stand three times among 18
    // entries, a sixth of those draws each. The other half spreads over the 256 codes.
    return r.Chance(50) ? kCommon[r.In(0, std::size(kCommon) - 1)] : r.Byte();
}

template <class R>
int16_t Coordinate(R& r, int extent) {
    // Most values lie within six of the bitmap's edges, so that clipping on both sides is
    // frequent. Three percent use the whole int16_t range, where sums of coordinates and sizes can
    // leave 16 bits.
    return static_cast<int16_t>(r.Chance(3) ? r.In(-32768, 32767) : r.In(-6, extent + 6));
}

std::string Describe(const DmmBitmap& b) {
    return std::to_string(b.planes) + "x" + std::to_string(b.bitsPixel) + " " +
           std::to_string(b.width) + "x" + std::to_string(b.height) + " wb " +
           std::to_string(b.widthBytes) + " seg " + std::to_string(b.segmentFlag) + "/" +
           std::to_string(b.scansPerSegment);
}

// Runs op with fast paths on, then on the starting bytes again with them
// off; "" when every byte and the persistent brush cache agree, else where
// they first differ.
template <class Op>
std::string CompareBothWays(std::vector<Band*> bands, Op op) {
    // The operation runs twice, so op must not draw from the random source itself. Its arguments
    // have to be fixed before the call, or the two runs would do different work.
    std::vector<std::vector<uint8_t>> start;
    for (Band* b : bands) {
        start.push_back(b->bytes);
    }
    // The brush cache is global and outlives a call. It is saved here and put back before the
    // second run, so that both start from the same cached pattern and not from what the first run
    // left.
    std::vector<uint8_t> cache(brushPatternCache, brushPatternCache + kTileBytes);
    // Both ways whatever the process chose: comparing them is the point.
    const uint32_t chosen = platform::disabled_tiers() & ~platform::kTierFast;
    {
        platform::DisabledTiers fastPaths(chosen);
        op();
    }
    std::vector<std::vector<uint8_t>> fast;
    for (size_t i = 0; i < bands.size(); ++i) {
        fast.push_back(bands[i]->bytes);
        bands[i]->bytes = start[i];
        // The bitmap record keeps a raw pointer into the vector, so it is set again after the
        // assignment in case the storage moved.
        bands[i]->bitmap.bits = bands[i]->bytes.data();
    }
    std::vector<uint8_t> fastCache(brushPatternCache, brushPatternCache + kTileBytes);
    std::memcpy(brushPatternCache, cache.data(), kTileBytes);
    {
        platform::DisabledTiers plainPaths(chosen | platform::kTierFast);
        op();
    }
    // By now the bands hold the plain results. A source bitmap is compared as well, which catches
    // a path that writes into its source.
    for (size_t i = 0; i < bands.size(); ++i) {
        const auto [f, p] = std::mismatch(fast[i].begin(), fast[i].end(), bands[i]->bytes.begin());
        if (f != fast[i].end()) {
            return "bitmap " + std::to_string(i) + " byte " + std::to_string(f - fast[i].begin()) +
                   ": fast " + std::to_string(*f) + ", plain " + std::to_string(*p);
        }
    }
    if (std::memcmp(fastCache.data(), brushPatternCache, kTileBytes) != 0) {
        return "brush cache";
    }
    return "";
}

struct RandomDib {
    std::vector<uint8_t> info, bits;
    int width, height;

    template <class R>
    explicit RandomDib(R& r) {
        static constexpr int kCounts[] = {1, 4, 8, 16, 24, 32, 2};
        // The bit count 2, which the stretch does not support, can be drawn only when the three
        // percent chance allows index 6.
        const int bitCount = kCounts[r.In(0, r.Chance(3) ? 6 : 5)];
        const uint32_t compression = (bitCount == 16 || bitCount == 32) && r.Chance(50) ? 3 : 0;
        width = r.Chance(5) ? r.In(200, 700) : r.In(1, 40);
        height = r.In(1, 8);
        // The table has 4 << bitCount bytes: 8, 64 or 1024 for 1, 4 and 8 bits. Bit fields need 12
        // bytes for three masks, and direct colour needs none. The buffer ends right there, so a
        // read past the table leaves it.
        const size_t table = bitCount <= 8 ? 4u << bitCount : compression == 3 ? 12 : 0;
        info.assign(40 + table, 0);
        const uint32_t size = 40;
        const uint16_t count = uint16_t(bitCount);
        std::memcpy(info.data(), &size, 4);
        std::memcpy(info.data() + 4, &width, 4);
        std::memcpy(info.data() + 14, &count, 2);
        std::memcpy(info.data() + 16, &compression, 4);
        for (size_t k = 40; k < info.size(); ++k) {
            info[k] = r.Byte();
        }
        if (compression == 3) {
            for (int c = 0; c < 3; ++c) {
                // A mask is normally one run of set bits, so five bits from bit 11 give 0x1F << 11
                // = 0xF800. A run may be wider than eight bits or reach past a 16-bit pixel, and
                // one mask in ten is an arbitrary word that may have holes.
                const int low = r.In(0, bitCount - 1), run = r.In(1, 12);
                const uint32_t mask =
                    r.Chance(10) ? r.Word() : uint32_t((uint64_t{1} << run) - 1) << low;
                std::memcpy(info.data() + 40 + 4 * c, &mask, 4);
            }
        }
        // Rows are rounded up to four bytes: five 24-bit pixels take 15 bytes and get a stride of
        // 16.
        const size_t stride = size_t(((width * bitCount + 7) / 8 + 3) & ~3);
        bits.resize(stride * size_t(height));
        for (uint8_t& b : bits) {
            b = r.Chance(30) ? 0 : r.Byte();
        }
    }
};

template <class R>
std::string BlockTransferCase(R& r) {
    // The operation number in the draw mode stays at 13, because the transfer gets its raster code
    // as an argument. The back mode also takes the values 0 and 3 outside the usual pair.
    const DmmDrawMode mode =
        MakeDrawMode(13, int16_t(r.Chance(50) ? 2 : r.In(0, 3)), RandomColour(r), RandomColour(r));
    auto dest = RandomBand(r, mode.backColor, true);
    std::unique_ptr<Band> other;
    Band* source = nullptr;
    // One case in ten copies within a single bitmap, so the areas may overlap. Of the others 85
    // percent have a separate source, and the rest pass none at all.
    if (r.Chance(10)) {
        source = dest.get();
    } else if (r.Chance(85)) {
        other = RandomBand(r, mode.backColor, true);
        source = other.get();
    }
    auto brush = RandomBrush(r);
    const uint8_t code = RandomCode(r);
    const int w = dest->bitmap.width, h = dest->bitmap.height;
    const int16_t dx = Coordinate(r, w), dy = Coordinate(r, h);
    const int16_t sx = source ? Coordinate(r, source->bitmap.width) : Coordinate(r, w);
    const int16_t sy = source ? Coordinate(r, source->bitmap.height) : Coordinate(r, h);
    // Sizes may be zero or negative, and they may reach past the bitmap, so empty and clipped
    // transfers both occur.
    const auto width = static_cast<int16_t>(r.Chance(3) ? r.In(-3, 32767) : r.In(-1, w + 8));
    const auto height = static_cast<int16_t>(r.In(-1, h + 3));
    std::vector<Band*> bands{dest.get()};
    // When the source is the destination itself, the band is listed once, so it is saved, restored
    // and compared once.
    if (other) {
        bands.push_back(other.get());
    }
    const std::string diff = CompareBothWays(bands, [&] {
        DMM32_BitBlt(&dest->bitmap, dx, dy, source ? &source->bitmap : nullptr, sx, sy, width,
                     height, Rop(code), brush.get(), &mode);
    });
    // The long description is put together only for a failure. It names formats, positions, code
    // and brush, so the case can be rebuilt by hand.
    if (diff.empty()) {
        return diff;
    }
    return diff + " (" + Describe(dest->bitmap) +
           (source ? " from " + Describe(source->bitmap) : "") + " at " + std::to_string(dx) + "," +
           std::to_string(dy) + " src " + std::to_string(sx) + "," + std::to_string(sy) + " size " +
           std::to_string(width) + "x" + std::to_string(height) + " code " + std::to_string(code) +
           " brush " + (brush.present ? std::to_string(brush.brush.style) : "none") + " backMode " +
           std::to_string(mode.backMode) + ")";
}

template <class R>
std::string BrushOutputCase(R& r) {
    // Five percent of the operation numbers come from -2 to 20 and can thus fall outside the range
    // 1 to 16, where nothing may be drawn.
    const DmmDrawMode mode =
        MakeDrawMode(int16_t(r.Chance(5) ? r.In(-2, 20) : r.In(1, 16)),
                     int16_t(r.Chance(50) ? 2 : 1), RandomColour(r), RandomColour(r));
    auto band = RandomBand(r, mode.backColor, true);
    auto brush = RandomBrush(r);
    const int w = band->bitmap.width;
    std::vector<DmmSpan> spans(size_t(r.In(0, 5)));
    for (DmmSpan& s : spans) {
        // The two ends are drawn independently, so falling and empty spans turn up as often as
        // chance gives them, along with spans partly or wholly outside the row.
        s = {Coordinate(r, w), Coordinate(r, w)};
    }
    // Only the columns of the clip vary, since span output does not clip by rows. Left may exceed
    // right, which leaves nothing to draw.
    const DmmRect clip{Coordinate(r, w), 0, Coordinate(r, w), 0};
    const bool clipped = r.Chance(40);
    const int16_t y = Coordinate(r, band->bitmap.height);
    return CompareBothWays({band.get()}, [&] {
        DMM32_OutputBrush(&band->bitmap, y, brush.get(), spans.data(), uint16_t(spans.size()),
                          clipped ? &clip : nullptr, &mode);
    });
}

template <class R>
std::string PenOutputCase(R& r) {
    const DmmDrawMode mode =
        MakeDrawMode(int16_t(r.Chance(5) ? r.In(-2, 20) : r.In(1, 16)),
                     int16_t(r.Chance(50) ? 2 : 1), RandomColour(r), RandomColour(r));
    auto band = RandomBand(r, mode.backColor, true);
    DmmPen pen{};
    // Forty percent of the pens have style 0, for which a clear mask bit is not a gap. The others
    // take the dashed route.
    pen.style = int16_t(r.Chance(40) ? 0 : r.In(1, 5));
    // A full mask has no gaps, so a styled pen then covers its spans without a break.
    pen.styleMask = r.Chance(20) ? 0xFFFFFFFF : r.Word();
    const DmmColor c = RandomColour(r);
    pen.color = {c.red, c.green, c.blue};
    const int w = band->bitmap.width;
    std::vector<DmmSpan> spans(size_t(r.In(0, 5)));
    for (DmmSpan& s : spans) {
        s = {Coordinate(r, w), Coordinate(r, w)};
    }
    const DmmRect clip{Coordinate(r, w), 0, Coordinate(r, w), 0};
    const bool clipped = r.Chance(40);
    const int16_t y = Coordinate(r, band->bitmap.height);
    return CompareBothWays({band.get()}, [&] {
        DMM32_OutputPen(&band->bitmap, y, &pen, spans.data(), uint16_t(spans.size()),
                        clipped ? &clip : nullptr, &mode);
    });
}

template <class R>
std::string StretchCase(R& r) {
    const DmmDrawMode mode =
        MakeDrawMode(13, int16_t(r.Chance(50) ? 2 : 1), RandomColour(r), RandomColour(r));
    auto band = RandomBand(r, mode.backColor, true);
    RandomDib dib(r);
    auto brush = RandomBrush(r);
    const uint8_t code = RandomCode(r);
    // The source rectangle stays inside the DIB: with a width of 10 and sx at 7, the source width
    // is 1 to 3. The pixel buffer has no spare rows, so a larger rectangle would read outside it.
    const uint16_t sx = uint16_t(r.In(0, dib.width - 1)), sy = uint16_t(r.In(0, dib.height - 1));
    const uint16_t src[4] = {sx, sy, uint16_t(r.In(1, dib.width - sx)),
                             uint16_t(r.In(1, dib.height - sy))};
    const int w = band->bitmap.width, h = band->bitmap.height;
    // The rare wide draw reaches 65535 and wraps when cast, so 40000 becomes -25536. Ordinary
    // sizes run from zero to about three times the band's width and twice its height, giving both
    // shrinking and enlarging.
    const int16_t dest[4] = {Coordinate(r, w), Coordinate(r, h),
                             int16_t(r.Chance(3) ? r.In(0, 65535) : r.In(0, 3 * w + 4)),
                             int16_t(r.In(0, 2 * h + 2))};
    // Half of the cases use a rectangle too large to clip anything. In the rest the edges are
    // independent, so the clip can be empty or lie partly outside the band.
    const DmmRect clip = r.Chance(50) ? DmmRect{-32768, -32768, 32767, 32767}
                                      : DmmRect{Coordinate(r, w), Coordinate(r, h),
                                                Coordinate(r, w), Coordinate(r, h)};
    return CompareBothWays({band.get()}, [&] {
        DMM32_StretchDIB(&band->bitmap, dest, src, dib.bits.data(), dib.info.data(), Rop(code),
                         brush.get(), &mode, &clip);
    });
}

}  // namespace dibcases
