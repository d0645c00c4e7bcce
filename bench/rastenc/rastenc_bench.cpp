// Speed of every encoder and variant on A4-at-600-dpi line pairs (4960
// pixels) of three content kinds, beside zlib level 1, CharLS lossless and
// near-lossless on the same pixels, and memcpy of the same bytes. Figures
// are MB/s of input; "ratio" is input bytes over output bytes.
#include <benchmark/benchmark.h>
#include <charls/charls.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/rastenc/encoder_inputs.h"
#include "rastenc/rastenc32.h"

namespace {

using namespace rastenc_bench;

// Compares the line encoders with general compressors and a plain copy on identical pixels. Every
// run function walks the same ring of 64 line pairs, one pair per iteration, and totals the bytes
// consumed and, except for the copy, produced. The throughput and ratio are derived from those
// totals after the loop. register_all crosses the content kinds with all the codecs before main
// starts.
constexpr uint16_t kWidth = 4960;
constexpr size_t kLineBytes = 3 * kWidth;
constexpr size_t kPairBytes = 2 * kLineBytes;
// Enough distinct line pairs that the input does not sit in the first
// level caches between iterations.
constexpr size_t kPairs = 64;

// The first call builds all three sets, whichever is asked for; it happens before the timed loop.
const std::vector<uint8_t>& lines_of(Content content) {
    static const std::vector<uint8_t> photo = make_rows(Content::photo, kWidth, 2 * kPairs);
    static const std::vector<uint8_t> office = make_rows(Content::office, kWidth, 2 * kPairs);
    static const std::vector<uint8_t> noise = make_rows(Content::noise, kWidth, 2 * kPairs);
    return content == Content::photo ? photo : content == Content::office ? office : noise;
}

void run_encoder(benchmark::State& state, Encoder encode, bool twoLine, Content content) {
    const std::vector<uint8_t>& lines = lines_of(content);
    // Room for 156 bits per two pixels of width, rounded up to 32-bit words: 2480 * 156 = 386880
    // bits, 12090 words, 48360 bytes.
    std::vector<uint8_t> out(4 * ((kWidth / 2 * 156 + 31) / 32));
    // A one-line encoder is credited with 14880 bytes, though the loop still advances by a pair
    // and so skips every second line.
    const size_t input = twoLine ? kPairBytes : kLineBytes;
    size_t pair = 0, produced = 0, consumed = 0;
    for (auto _ : state) {
        const int32_t n =
            encode(lines.data() + pair * kPairBytes, kLineBytes, out.data(), 0, kWidth);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
        produced += static_cast<size_t>(n);
        consumed += input;
        pair = (pair + 1) % kPairs;
    }
    state.SetBytesProcessed(static_cast<int64_t>(consumed));
    // Weighted by the pairs actually visited; a run that stops partway round the ring counts the
    // early pairs once more.
    state.counters["ratio"] = static_cast<double>(consumed) / static_cast<double>(produced);
}

void run_zlib(benchmark::State& state, Content content) {
    const std::vector<uint8_t>& lines = lines_of(content);
    // compressBound gives the worst-case size, so even noise fits.
    std::vector<uint8_t> out(compressBound(kPairBytes));
    size_t pair = 0, produced = 0, consumed = 0;
    for (auto _ : state) {
        // compress2 takes the capacity in size and returns the length there, so it must be reset
        // each time; otherwise the next pair would get only the previous compressed length.
        uLongf size = out.size();
        compress2(out.data(), &size, lines.data() + pair * kPairBytes, kPairBytes, 1);
        produced += size;
        consumed += kPairBytes;
        pair = (pair + 1) % kPairs;
    }
    state.SetBytesProcessed(static_cast<int64_t>(consumed));
    state.counters["ratio"] = static_cast<double>(consumed) / static_cast<double>(produced);
}

// nearLossless is the largest error allowed per sample: 0 is lossless, 2 lets a value of 100 come
// back as 98 to 102.
void run_charls(benchmark::State& state, Content content, int nearLossless) {
    const std::vector<uint8_t>& lines = lines_of(content);
    std::vector<uint8_t> out(2 * kPairBytes + 4096);
    size_t pair = 0, produced = 0, consumed = 0;
    for (auto _ : state) {
        // A new encoder per iteration makes each pair a complete 4960 x 2 image, so set-up time
        // and headers count in the figures.
        charls::jpegls_encoder encoder;
        encoder.frame_info({kWidth, 2, 8, 3})
            .interleave_mode(charls::interleave_mode::sample)
            .near_lossless(nearLossless);
        encoder.destination(out.data(), out.size());
        produced += encoder.encode(lines.data() + pair * kPairBytes, kPairBytes);
        consumed += kPairBytes;
        pair = (pair + 1) % kPairs;
    }
    state.SetBytesProcessed(static_cast<int64_t>(consumed));
    state.counters["ratio"] = static_cast<double>(consumed) / static_cast<double>(produced);
}

// Reports no ratio, since nothing is compressed.
void run_memcpy(benchmark::State& state, Content content) {
    const std::vector<uint8_t>& lines = lines_of(content);
    std::vector<uint8_t> out(kPairBytes);
    size_t pair = 0, consumed = 0;
    for (auto _ : state) {
        std::memcpy(out.data(), lines.data() + pair * kPairBytes, kPairBytes);
        benchmark::ClobberMemory();
        consumed += kPairBytes;
        pair = (pair + 1) % kPairs;
    }
    state.SetBytesProcessed(static_cast<int64_t>(consumed));
}

int register_all() {
    for (const auto& c : kContents) {
        // Twelve benchmarks per content kind, eight encoders and four references, make 36 in all.
        for (const EncoderRow& e : kEncoders) {
            benchmark::RegisterBenchmark((std::string(e.name) + "/" + c.name).c_str(), run_encoder,
                                         e.encode, e.twoLine, c.content);
        }
        benchmark::RegisterBenchmark((std::string("zlib1/") + c.name).c_str(), run_zlib, c.content);
        benchmark::RegisterBenchmark((std::string("CharLS/") + c.name).c_str(), run_charls,
                                     c.content, 0);
        benchmark::RegisterBenchmark((std::string("CharLSNear2/") + c.name).c_str(), run_charls,
                                     c.content, 2);
        benchmark::RegisterBenchmark((std::string("memcpy/") + c.name).c_str(), run_memcpy,
                                     c.content);
    }
    return 0;
}

// Runs during static initialisation and reads kEncoders from another source file. That works
// because the table holds only constants; a member needing run-time construction might not be
// ready yet.
const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
