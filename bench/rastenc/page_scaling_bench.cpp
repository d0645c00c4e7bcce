// A whole 600 dpi A4 page (4960 x 7016) through the page encoder on 1, 2,
// 4, 8 and every processor, beside memcpy of the page on as many threads:
// the bandwidth bound. Figures are MB/s of input, in wall-clock time.
#include <benchmark/benchmark.h>

#include <barrier>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "rastenc/page_encoder.h"
#include "rastenc/rastenc32.h"
#include "tools/rastenc/image_source.h"

namespace {

// Encodes one generated page repeatedly at several thread counts and compares that with a plain
// threaded copy of the same bytes. Registration happens during static initialisation, once per
// form and once for the copy, and thread_counts supplies the argument that both run functions read
// as their number of threads. The source pixels are built once and shared read-only by all runs.
constexpr uint32_t kWidth = 4960, kHeight = 7016;
constexpr size_t kPageBytes = 3 * size_t{kWidth} * kHeight;

// The function-local static is filled on the first call, which both run functions make before
// their timed loop.
const std::vector<uint8_t>& page_pixels() {
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> v(kPageBytes);
        std::string error;
        rastenc_tool::sample_page(kWidth, kHeight)->read_rows(v.data(), kHeight, error);
        return v;
    }();
    return pixels;
}

const struct {
    const char* name;
    rastenc::PageBanding banding;
} kForms[] = {
    {"Mode1", {CwacsMode1Encode, CwacsMode1EncodeLastLine, 39}},
    {"Mode2", {CwacsMode2Encode, CwacsMode2EncodeLastLine, 42}},
    {"Ls", {CwacsLsEncode, CwacsLsEncodeLastLine, 156}},
    {"Nls", {CwacsNlsEncode, CwacsNlsEncodeLastLine, 141}},
};

// The encoder is built outside the loop, so its construction is not timed. The ratio comes from
// the page left by the last encode.
void run_page(benchmark::State& state, rastenc::PageBanding banding) {
    const std::vector<uint8_t>& pixels = page_pixels();
    rastenc::PageEncoder encoder(static_cast<unsigned>(state.range(0)));
    rastenc::EncodedPage page;
    encoder.encode(banding, pixels.data(), kWidth, kHeight, page);  // buffers sized once
    for (auto _ : state) {
        encoder.encode(banding, pixels.data(), kWidth, kHeight, page);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPageBytes));
    state.counters["ratio"] =
        static_cast<double>(kPageBytes) / static_cast<double>(page.bytes.size());
}

// The page copied in one slice per thread by threads that wait between
// copies, as the encoder's pool does.
void run_memcpy(benchmark::State& state) {
    const std::vector<uint8_t>& pixels = page_pixels();
    // Filling the buffer touches its memory before the first timed copy.
    std::vector<uint8_t> copy(kPageBytes, 0);
    const auto threads = static_cast<size_t>(state.range(0));
    // Rounded up so that the slices cover the page: 7 threads get 14914012 bytes each, except the
    // last with 14914008.
    const size_t slice = (kPageBytes + threads - 1) / threads;
    auto copy_slice = [&](size_t t) {
        // Capping the start keeps the subtraction below from wrapping when rounding leaves nothing
        // for a late slice.
        const size_t start = std::min(kPageBytes, t * slice);
        std::memcpy(copy.data() + start, pixels.data() + start,
                    std::min(slice, kPageBytes - start));
    };
    // A plain bool is enough: it is written before the start barrier and read after it, and the
    // barrier orders the two.
    bool running = true;
    // Both counts include the benchmark thread, which copies slice 0; with one thread there are no
    // workers and the barriers open at once.
    std::barrier start(static_cast<std::ptrdiff_t>(threads)),
        done(static_cast<std::ptrdiff_t>(threads));
    std::vector<std::thread> workers;
    for (size_t t = 1; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (;;) {
                start.arrive_and_wait();
                if (!running) {
                    return;
                }
                copy_slice(t);
                done.arrive_and_wait();
            }
        });
    }
    for (auto _ : state) {
        start.arrive_and_wait();
        copy_slice(0);
        // The iteration ends only when the slowest slice is done.
        done.arrive_and_wait();
        benchmark::ClobberMemory();
    }
    // Set the flag before opening the barrier, or the workers would copy again and block on done.
    // They leave without reaching done, so it is not awaited here.
    running = false;
    start.arrive_and_wait();
    for (std::thread& worker : workers) {
        worker.join();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPageBytes));
}

void thread_counts(benchmark::internal::Benchmark* b) {
    const auto all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (const int n : {1, 2, 4, 8}) {
        // Strictly less, so the full count is added only once: 6 processors give 1, 2, 4, 6 and 8
        // give 1, 2, 4, 8.
        if (n < all) {
            b->Arg(n);
        }
    }
    b->Arg(all);
}

int register_all() {
    for (const auto& form : kForms) {
        benchmark::RegisterBenchmark((std::string("Page/") + form.name).c_str(), run_page,
                                     form.banding)
            ->Apply(thread_counts)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Page/memcpy", run_memcpy)
        ->Apply(thread_counts)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    return 0;
}

// The initialiser registers the benchmarks before main runs; it must stay below kForms.
const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
