// DIB operations against band height, 1 to 1024 rows of 4960 pixels, fast
// paths on, beside memcpy of the same bytes; Mpixel/s.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/dibops/band_bitmap.h"
#include "dibops/dibops32.h"

namespace {

// Repeats each band operation at heights from one row to 1024, which separates the fixed cost of a
// call from the cost per row. Each benchmark reads its height from state.range(0), builds its
// bitmaps before the timed loop, makes one call per iteration and then passes the height to Rate,
// which turns the iteration count into pixels. The memcpy benchmark moves the same packed rows as
// a reference.
constexpr int kWidth = 4960;
constexpr int kHeights[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};

// Call it after the loop, when iterations() holds the final count. kIsRate divides by the elapsed
// time: 1000 iterations at height 8 give 4960 * 8 * 1000 / 1e6 = 39.68 Mpixel before that
// division.
void Rate(benchmark::State& state, int height) {
    state.counters["Mpix/s"] = benchmark::Counter(
        double{kWidth} * height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_SourceCopyPackedToPacked(benchmark::State& state) {
    const int height = static_cast<int>(state.range(0));
    BandBitmap source(24, kWidth, height), dest(24, kWidth, height);
    for (auto _ : state) {
        DMM32_BitBlt(&dest.bitmap, 0, 0, &source.bitmap, 0, 0, kWidth, int16_t(height), 0xCC0020,
                     nullptr, &kBandDrawMode);
        benchmark::ClobberMemory();
    }
    Rate(state, height);
}

void BM_MonoSourceOntoPacked(benchmark::State& state) {
    const int height = static_cast<int>(state.range(0));
    BandBitmap source(1, kWidth, height), dest(24, kWidth, height);
    for (auto _ : state) {
        DMM32_BitBlt(&dest.bitmap, 0, 0, &source.bitmap, 0, 0, kWidth, int16_t(height), 0xCC0020,
                     nullptr, &kBandDrawMode);
        benchmark::ClobberMemory();
    }
    Rate(state, height);
}

void BM_PatternCopyPatternBrush(benchmark::State& state) {
    const int height = static_cast<int>(state.range(0));
    BandBitmap dest(24, kWidth, height);
    uint8_t pattern[128];
    for (int i = 0; i < 128; ++i) {
        // 37 is odd, so the 128 bytes all differ modulo 256; i = 7 gives 259, stored as 3.
        pattern[i] = static_cast<uint8_t>(i * 37);
    }
    DmmBrush brush{};
    brush.style = 3;
    // The brush only points at the local array, which must stay in scope for the whole loop.
    brush.pattern = pattern;
    for (auto _ : state) {
        DMM32_BitBlt(&dest.bitmap, 0, 0, nullptr, 0, 0, kWidth, int16_t(height), 0xF00021, &brush,
                     &kBandDrawMode);
        benchmark::ClobberMemory();
    }
    Rate(state, height);
}

void BM_Stretch24BitTwice(benchmark::State& state) {
    const int height = static_cast<int>(state.range(0));
    BandBitmap dest(24, kWidth, height);
    // Rounding up keeps one source row at height 1, where only the width is doubled; the other
    // heights are even and double exactly, 512 rows to 1024.
    const int sw = kWidth / 2, sh = (height + 1) / 2;
    std::vector<uint8_t> info(40, 0), bits(size_t((3 * sw + 3) & ~3) * sh, 0x5A);
    const uint32_t size = 40;
    const int32_t width = sw, sourceHeight = sh;
    const uint16_t bitCount = 24;
    // The fields are copied in at their byte offsets; whatever is not written here stays zero.
    std::memcpy(info.data(), &size, 4);
    std::memcpy(info.data() + 4, &width, 4);
    std::memcpy(info.data() + 8, &sourceHeight, 4);
    std::memcpy(info.data() + 14, &bitCount, 2);
    const int16_t to[4] = {0, 0, kWidth, int16_t(height)};
    const uint16_t from[4] = {0, 0, uint16_t(sw), uint16_t(sh)};
    const DmmRect clip{0, 0, kWidth, int16_t(height)};
    for (auto _ : state) {
        DMM32_StretchDIB(&dest.bitmap, to, from, bits.data(), info.data(), 0xCC0020, nullptr,
                         &kBandDrawMode, &clip);
        benchmark::ClobberMemory();
    }
    Rate(state, height);
}

void BM_MemcpyPackedBand(benchmark::State& state) {
    const int height = static_cast<int>(state.range(0));
    BandBitmap source(24, kWidth, height), dest(24, kWidth, height);
    for (auto _ : state) {
        std::memcpy(dest.bytes.data(), source.bytes.data(), dest.bytes.size());
        benchmark::ClobberMemory();
    }
    Rate(state, height);
}

// Each Arg becomes a separate run, and its value is what state.range(0) returns there.
void heights(benchmark::internal::Benchmark* b) {
    for (const int h : kHeights) {
        b->Arg(h);
    }
}

BENCHMARK(BM_SourceCopyPackedToPacked)->Apply(heights);
BENCHMARK(BM_MonoSourceOntoPacked)->Apply(heights);
BENCHMARK(BM_PatternCopyPatternBrush)->Apply(heights);
BENCHMARK(BM_Stretch24BitTwice)->Apply(heights);
BENCHMARK(BM_MemcpyPackedBand)->Apply(heights);

}  // namespace

BENCHMARK_MAIN();
