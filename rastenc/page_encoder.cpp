// The page encoder's worker pool and its split of a page into runs of bands.
#include "rastenc/page_encoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

namespace rastenc {

// Tasks 0..count-1, claimed one at a time by whichever thread is free.
struct PageEncoder::Job {
    // Borrowed from the caller of run(), which does not return until every worker has finished
    // with the job.
    const std::function<void(size_t)>* task;
    size_t count;
    std::atomic<size_t> next{0};
};

namespace {

// Runs per thread: enough that a thread the system preempts does not hold
// up the page (the others take its share), few enough that each run is long.
constexpr size_t kChunksPerThread = 16;

// fetch_add hands each index to exactly one thread. Each thread stops on its first claim at or
// past count, so the counter ends above count.
void drain(std::atomic<size_t>& next, size_t count, const std::function<void(size_t)>& task) {
    for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
        task(i);
    }
}

// Worst case for one band, rounded up to whole 32-bit words: width 5 at 39 bits gives 3 blocks,
// 117 bits, 4 words, 16 bytes.
size_t band_capacity(uint32_t width, unsigned bitsPerBlock) {
    const size_t blocks = (size_t{width} + 1) / 2;
    return 4 * ((blocks * bitsPerBlock + 31) / 32);
}

}  // namespace

PageEncoder::PageEncoder(unsigned threads)
    : threads_(threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency())) {
    workers_.reserve(threads_ - 1);
    // Starts at 1 because the calling thread is the remaining member of the pool; it drains tasks
    // inside run().
    for (unsigned i = 1; i < threads_; ++i) {
        workers_.emplace_back([this] { work(); });
    }
}

PageEncoder::~PageEncoder() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a worker between testing its predicate and going to sleep
        // cannot miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void PageEncoder::work() {
    uint64_t seen = 0;
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            // Comparing generations filters spurious wake-ups and keeps a worker from entering the
            // same job twice.
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) {
                return;
            }
            seen = generation_;
            job = job_;
        }
        drain(job->next, job->count, *job->task);
        std::lock_guard lock(mutex_);
        if (--busy_ == 0) {
            done_.notify_one();
        }
    }
}

void PageEncoder::run(size_t count, const std::function<void(size_t)>& task) {
    Job job{&task, count};
    if (workers_.empty() || count <= 1) {
        drain(job.next, count, task);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        // Counts every worker, including those that will find no task left, since each of them
        // still reads the job.
        busy_ = static_cast<unsigned>(workers_.size());
        ++generation_;
    }
    wake_.notify_all();
    drain(job.next, count, task);
    std::unique_lock lock(mutex_);
    // An exhausted counter is not enough: claimed tasks may still be running, and job lives on
    // this stack frame.
    done_.wait(lock, [&] { return busy_ == 0; });
    job_ = nullptr;
}

// Codes chunks into separate buffers, then joins them in order. Calls on one object must not
// overlap, as they share chunks_ and the job state.
void PageEncoder::encode(const PageBanding& banding, const uint8_t* pixels, uint32_t width,
                         uint32_t height, EncodedPage& page) {
    const bool twoLine = banding.pair != nullptr;
    // Height 5 gives 2 pairs plus 1 last row, so 3 bands; with no last encoder, 2.
    const uint32_t lastRows = twoLine && banding.last != nullptr ? height % 2 : 0;
    const uint32_t bands = twoLine ? height / 2 + lastRows : height;
    const size_t lineBytes = 3 * size_t{width};
    const size_t rowsPerBand = twoLine ? 2 : 1;
    const size_t capacity = band_capacity(width, banding.bitsPerBlock);
    // Fits 16 bits up to width 21845, where it is 65535.
    const auto stride = static_cast<uint16_t>(lineBytes);
    const auto pixelsPerLine = static_cast<uint16_t>(width);

    // Buffers are sized here, on the calling thread, so that workers never allocate.
    const size_t chunkCount = std::min<size_t>(bands, size_t{threads_} * kChunksPerThread);
    const uint32_t perChunk =
        chunkCount == 0 ? 0 : static_cast<uint32_t>((bands + chunkCount - 1) / chunkCount);
    if (chunks_.size() < chunkCount) {
        chunks_.resize(chunkCount);
    }
    for (size_t c = 0; c < chunkCount; ++c) {
        Chunk& chunk = chunks_[c];
        // Rounding perChunk up can leave trailing chunks empty: 100 bands in 64 chunks gives 2
        // each, so chunks 50 to 63 start at 100 with none. The clamp keeps the next subtraction
        // from wrapping.
        chunk.firstBand = std::min(bands, static_cast<uint32_t>(c) * perChunk);
        chunk.bands = std::min(bands - chunk.firstBand, perChunk);
        if (chunk.buffer.size() < chunk.bands * capacity) {
            chunk.buffer.resize(chunk.bands * capacity);
        }
    }
    page.bandBytes.resize(bands);

    run(chunkCount, [&](size_t c) {
        Chunk& chunk = chunks_[c];
        uint8_t* out = chunk.buffer.data();
        for (uint32_t b = chunk.firstBand; b < chunk.firstBand + chunk.bands; ++b) {
            const uint8_t* lines = pixels + b * rowsPerBand * lineBytes;
            const bool pair = twoLine && (b * rowsPerBand + 1 < height);
            const BandEncoder encoder = pair ? banding.pair : banding.last;
            const auto n = static_cast<uint32_t>(encoder(lines, stride, out, 0, pixelsPerLine));
            page.bandBytes[b] = n;
            out += n;
        }
        chunk.bytes = static_cast<size_t>(out - chunk.buffer.data());
    });

    // Chunk sizes are known only after coding, so their running sum places each chunk, letting the
    // copies run in parallel without overlapping.
    std::vector<size_t> offsets(chunkCount + 1, 0);
    for (size_t c = 0; c < chunkCount; ++c) {
        offsets[c + 1] = offsets[c] + chunks_[c].bytes;
    }
    page.bytes.resize(offsets[chunkCount]);
    run(chunkCount, [&](size_t c) {
        if (chunks_[c].bytes != 0) {
            std::memcpy(page.bytes.data() + offsets[c], chunks_[c].buffer.data(), chunks_[c].bytes);
        }
    });
}

}  // namespace rastenc
