// Speed of the DIB operations on 4960 x 256 bands, in Mpixel/s, beside
// pixman's nearest equivalents and memcpy/memset of the same bytes. Each
// operation also runs with the fast paths off (argument 0).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "bench/dibops/band_bitmap.h"
#include "dibops/dibops32.h"
#include "platform/base/cpu_tiers.h"

namespace {

// Measures whole-band operations on a fixed 4960 x 256 band and sets them beside library routines
// that touch similar amounts of memory. The DIB benchmarks first build a Switch from their
// argument, then their bitmaps, and only then enter the timed loop. The pixman ones wrap the same
// kind of band bytes in images, run the shared Composite loop and release the images afterwards.
// All of them end in Rate, so the figures share one unit.
constexpr int kWidth = 4960;
constexpr int kHeight = 256;
constexpr double kPixels = double{kWidth} * kHeight;

// The default counts the full destination band, 4960 * 256 = 1269760 pixels per iteration, also
// for the scaling benchmarks whose source has only a quarter of that.
void Rate(benchmark::State& state, double pixels = kPixels) {
    state.counters["Mpix/s"] =
        benchmark::Counter(pixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// state.range(0) 1 runs the fast paths, 0 the plain paths.
struct Switch {
    // Argument 1 disables nothing (0), argument 0 disables kTierFast. It reads state.range(0), so
    // a benchmark that builds a Switch must be registered with an Arg.
    explicit Switch(const benchmark::State& state)
        : tiers(state.range(0) != 0 ? 0 : platform::kTierFast) {}
    platform::DisabledTiers tiers;
};

void BM_SourceCopyPackedToPacked(benchmark::State& state) {
    // A named local, so that it lasts until the function returns; an unnamed temporary would be
    // gone before the loop starts.
    Switch fast(state);
    BandBitmap source(24, kWidth, kHeight), dest(24, kWidth, kHeight);
    for (auto _ : state) {
        DMM32_BitBlt(&dest.bitmap, 0, 0, &source.bitmap, 0, 0, kWidth, kHeight, 0xCC0020, nullptr,
                     &kBandDrawMode);
        benchmark::ClobberMemory();
    }
    Rate(state);
}

void BM_MonoSourceOntoPacked(benchmark::State& state) {
    Switch fast(state);
    // The source holds 620 bytes a row and the destination 14880, so each source byte spreads over
    // 24 destination bytes.
    BandBitmap source(1, kWidth, kHeight), dest(24, kWidth, kHeight);
    for (auto _ : state) {
        DMM32_BitBlt(&dest.bitmap, 0, 0, &source.bitmap, 0, 0, kWidth, kHeight, 0xCC0020, nullptr,
                     &kBandDrawMode);
        benchmark::ClobberMemory();
    }
    Rate(state);
}

void BM_PatternCopyPatternBrush(benchmark::State& state) {
    Switch fast(state);
    BandBitmap dest(24, kWidth, kHeight);
    uint8_t pattern[128];
    for (int i = 0; i < 128; ++i) {
        pattern[i] = static_cast<uint8_t>(i * 37);
    }
    DmmBrush brush{};
    brush.style = 3;
    // Stored as a pointer, so the array has to outlive the loop.
    brush.pattern = pattern;
    for (auto _ : state) {
        DMM32_BitBlt(&dest.bitmap, 0, 0, nullptr, 0, 0, kWidth, kHeight, 0xF00021, &brush,
                     &kBandDrawMode);
        benchmark::ClobberMemory();
    }
    Rate(state);
}

void BM_OutputBrushSolidSpans(benchmark::State& state) {
    Switch fast(state);
    BandBitmap dest(24, kWidth, kHeight);
    DmmBrush brush{};
    // Three different component values, so a row cannot be written as a run of one byte.
    // BM_PixmanSolidFillR8G8B8 uses the same three.
    brush.color = {0x12, 0x34, 0x56};
    const DmmSpan span{0, kWidth};
    for (auto _ : state) {
        // The call takes one row at a time, so an iteration includes the overhead of 256 calls,
        // each with a single span across the full width.
        for (int y = 0; y < kHeight; ++y) {
            DMM32_OutputBrush(&dest.bitmap, int16_t(y), &brush, &span, 1, nullptr, &kBandDrawMode);
        }
        benchmark::ClobberMemory();
    }
    Rate(state);
}

void BM_Stretch24BitTwice(benchmark::State& state) {
    Switch fast(state);
    BandBitmap dest(24, kWidth, kHeight);
    const int sw = kWidth / 2, sh = kHeight / 2;
    // Rows are rounded up to 4 bytes: 3 * 2480 = 7440 is already a multiple, which makes 7440 *
    // 128 = 952320 bytes. A different kWidth could need the padding.
    std::vector<uint8_t> info(40, 0), bits(size_t((3 * sw + 3) & ~3) * sh, 0x5A);
    const uint32_t size = 40;
    const int32_t width = sw, height = sh;
    const uint16_t bitCount = 24;
    // Written with memcpy because info is a plain byte buffer; the bytes not set here stay zero.
    std::memcpy(info.data(), &size, 4);
    std::memcpy(info.data() + 4, &width, 4);
    std::memcpy(info.data() + 8, &height, 4);
    std::memcpy(info.data() + 14, &bitCount, 2);
    const int16_t to[4] = {0, 0, kWidth, kHeight};
    const uint16_t from[4] = {0, 0, uint16_t(sw), uint16_t(sh)};
    // The clip spans the whole destination, so it cuts nothing off.
    const DmmRect clip{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        DMM32_StretchDIB(&dest.bitmap, to, from, bits.data(), info.data(), 0xCC0020, nullptr,
                         &kBandDrawMode, &clip);
        benchmark::ClobberMemory();
    }
    Rate(state);
}

// Each operation gets two runs, /1 with the fast paths and /0 without, next to each other in the
// output.
BENCHMARK(BM_SourceCopyPackedToPacked)->Arg(1)->Arg(0);
BENCHMARK(BM_MonoSourceOntoPacked)->Arg(1)->Arg(0);
BENCHMARK(BM_PatternCopyPatternBrush)->Arg(1)->Arg(0);
BENCHMARK(BM_OutputBrushSolidSpans)->Arg(1)->Arg(0);
BENCHMARK(BM_Stretch24BitTwice)->Arg(1)->Arg(0);

// Peers: the same bytes through memcpy/memset and pixman.

void BM_MemcpyPackedBand(benchmark::State& state) {
    BandBitmap source(24, kWidth, kHeight), dest(24, kWidth, kHeight);
    for (auto _ : state) {
        std::memcpy(dest.bytes.data(), source.bytes.data(), dest.bytes.size());
        benchmark::ClobberMemory();
    }
    Rate(state);
}

void BM_MemsetPackedBand(benchmark::State& state) {
    BandBitmap dest(24, kWidth, kHeight);
    for (auto _ : state) {
        // Only writes memory, where the memcpy band also reads as many bytes.
        std::memset(dest.bytes.data(), 0x5A, dest.bytes.size());
        benchmark::ClobberMemory();
    }
    Rate(state);
}

// pixman uses the band's bytes in place, so b must outlive the image, and the caller owns the
// returned reference. The stride has to be a multiple of 4 bytes: 14880 for a 24-bit band, 96 for
// the 32-pixel tile.
pixman_image_t* Image(pixman_format_code_t format, BandBitmap& b) {
    return pixman_image_create_bits(format, b.bitmap.width, b.bitmap.height,
                                    reinterpret_cast<uint32_t*>(b.bytes.data()),
                                    b.bitmap.widthBytes);
}

// Runs the timed loop and reports the rate, but leaves both images to the caller to release.
// PIXMAN_OP_SRC replaces the destination instead of blending with it, so repeated iterations do
// the same work.
void Composite(benchmark::State& state, pixman_image_t* source, pixman_image_t* dest) {
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, dest, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::ClobberMemory();
    }
    Rate(state);
}

void BM_PixmanCompositeSrcR8G8B8(benchmark::State& state) {
    BandBitmap source(24, kWidth, kHeight), dest(24, kWidth, kHeight);
    pixman_image_t* s = Image(PIXMAN_r8g8b8, source);
    pixman_image_t* d = Image(PIXMAN_r8g8b8, dest);
    Composite(state, s, d);
    pixman_image_unref(s);
    pixman_image_unref(d);
}

void BM_PixmanA1OntoR8G8B8(benchmark::State& state) {
    BandBitmap source(1, kWidth, kHeight), dest(24, kWidth, kHeight);
    // pixman wants 4-byte strides: 4960 bits = 620 bytes = 155 words.
    pixman_image_t* s = Image(PIXMAN_a1, source);
    pixman_image_t* d = Image(PIXMAN_r8g8b8, dest);
    Composite(state, s, d);
    pixman_image_unref(s);
    pixman_image_unref(d);
}

void BM_PixmanRepeatingTile32(benchmark::State& state) {
    BandBitmap tile(24, 32, 32), dest(24, kWidth, kHeight);
    pixman_image_t* s = Image(PIXMAN_r8g8b8, tile);
    // Without the repeat, pixels outside the tile would read as transparent. With it, the 32 x 32
    // tile covers the band 155 times across and 8 times down.
    pixman_image_set_repeat(s, PIXMAN_REPEAT_NORMAL);
    pixman_image_t* d = Image(PIXMAN_r8g8b8, dest);
    Composite(state, s, d);
    pixman_image_unref(s);
    pixman_image_unref(d);
}

void BM_PixmanSolidFillR8G8B8(benchmark::State& state) {
    BandBitmap dest(24, kWidth, kHeight);
    pixman_image_t* d = Image(PIXMAN_r8g8b8, dest);
    // pixman channels are 16 bits wide, so the 8-bit values sit in the high byte: 0x12 becomes
    // 0x1200.
    const pixman_color_t colour{0x1200, 0x3400, 0x5600, 0xFFFF};
    pixman_image_t* s = pixman_image_create_solid_fill(&colour);
    Composite(state, s, d);
    pixman_image_unref(s);
    pixman_image_unref(d);
}

// Doubles a 2480 x 128 image in both directions. No row padding is added, so width times
// bytesPerPixel must be a multiple of 4: 7440 and 14880 at three bytes, 9920 and 19840 at four.
void Scale(benchmark::State& state, pixman_format_code_t format, int bytesPerPixel) {
    const int sw = kWidth / 2, sh = kHeight / 2;
    std::vector<uint8_t> source(size_t(sw) * sh * bytesPerPixel, 0x5A);
    std::vector<uint8_t> dest(size_t(kWidth) * kHeight * bytesPerPixel, 0);
    pixman_image_t* s = pixman_image_create_bits(
        format, sw, sh, reinterpret_cast<uint32_t*>(source.data()), sw * bytesPerPixel);
    pixman_image_t* d = pixman_image_create_bits(
        format, kWidth, kHeight, reinterpret_cast<uint32_t*>(dest.data()), kWidth * bytesPerPixel);
    pixman_transform_t half;
    // The transform maps destination to source, so doubling needs 0.5, not 2. The centre of the
    // last column, 4959.5, lands on 2479.75, inside the 2480-pixel source.
    pixman_transform_init_scale(&half, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(s, &half);
    pixman_image_set_filter(s, PIXMAN_FILTER_NEAREST, nullptr, 0);
    Composite(state, s, d);
    // The images point into the two vectors, so they are released before those go out of scope.
    pixman_image_unref(s);
    pixman_image_unref(d);
}

void BM_PixmanNearestScaleR8G8B8(benchmark::State& state) {
    Scale(state, PIXMAN_r8g8b8, 3);
}

// Same pixel count as the three-byte run but a third more bytes, so compare the two by pixels.
void BM_PixmanNearestScaleX8R8G8B8(benchmark::State& state) {
    Scale(state, PIXMAN_x8r8g8b8, 4);
}

// The peers build no Switch and therefore take no argument.
BENCHMARK(BM_MemcpyPackedBand);
BENCHMARK(BM_MemsetPackedBand);
BENCHMARK(BM_PixmanCompositeSrcR8G8B8);
BENCHMARK(BM_PixmanA1OntoR8G8B8);
BENCHMARK(BM_PixmanRepeatingTile32);
BENCHMARK(BM_PixmanSolidFillR8G8B8);
BENCHMARK(BM_PixmanNearestScaleR8G8B8);
BENCHMARK(BM_PixmanNearestScaleX8R8G8B8);

}  // namespace

BENCHMARK_MAIN();
