// Encoder throughput against line width, 64 to 21845 pixels, on the photo
// rows of the encoder benchmark, in MB/s of input.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/rastenc/encoder_inputs.h"

namespace {

using namespace rastenc_bench;

constexpr uint32_t kWidths[] = {64, 128, 256, 512, 1024, 2048, 4096, 4960, 8192, 16384, 21845};
// Input per width, so that narrow lines do not all sit in the first cache.
constexpr size_t kInputBytes = 4 << 20;

void run_width(benchmark::State& state, Encoder encode, bool twoLine) {
    const auto width = static_cast<uint32_t>(state.range(0));
    const size_t lineBytes = 3 * size_t{width};
    const size_t pairs = std::max<size_t>(2, kInputBytes / (2 * lineBytes));
    const std::vector<uint8_t> rows = make_rows(Content::photo, width, 2 * pairs);
    std::vector<uint8_t> out(4 * (((width + 1) / 2 * 156 + 31) / 32));
    const size_t input = (twoLine ? 2 : 1) * lineBytes;
    size_t pair = 0, consumed = 0;
    for (auto _ : state) {
        const int32_t n =
            encode(rows.data() + pair * 2 * lineBytes, static_cast<uint16_t>(lineBytes), out.data(),
                   0, static_cast<uint16_t>(width));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
        consumed += input;
        pair = (pair + 1) % pairs;
    }
    state.SetBytesProcessed(static_cast<int64_t>(consumed));
}

int register_all() {
    for (const EncoderRow& e : kEncoders) {
        auto* b = benchmark::RegisterBenchmark((std::string("Width/") + e.name).c_str(), run_width,
                                               e.encode, e.twoLine);
        for (const uint32_t width : kWidths) {
            b->Arg(width);
        }
    }
    return 0;
}

const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
