// Whole pages on every core: the bands of a page encoded in parallel by a
// pool of worker threads, giving exactly the serial encoding.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rastenc {

// An encoder with the exports' arguments (rastenc32.h).
using BandEncoder = int32_t (*)(const uint8_t* line, uint16_t stride, uint8_t* out,
                                uint16_t reserved, uint16_t width);

// How rows become bands. With `pair` set, rows 0-1, 2-3, ... are coded two
// at a time and a final odd row by `last` (dropped when `last` is null): the
// printer's banding. With `pair` null, every row is coded alone by `last`.
struct PageBanding {
    BandEncoder pair;
    BandEncoder last;
    // Worst-case bits per block of `pair`, else of `last` (rastenc32.h).
    unsigned bitsPerBlock;
};

// The encoded page: the band streams one after another, and each one's size.
struct EncodedPage {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> bandBytes;
};

class PageEncoder {
public:
    // `threads` workers in all, the calling thread among them; 0 means one
    // per processor.
    explicit PageEncoder(unsigned threads = 0);
    ~PageEncoder();
    PageEncoder(const PageEncoder&) = delete;
    PageEncoder& operator=(const PageEncoder&) = delete;

    unsigned threads() const { return threads_; }

    // Encodes `height` rows of `width` pixels (1..21845), three bytes each,
    // packed one after another at `pixels`, into `page` (replacing what it
    // held; its storage is reused).
    void encode(const PageBanding& banding, const uint8_t* pixels, uint32_t width, uint32_t height,
                EncodedPage& page);

private:
    struct Job;
    // A run of consecutive bands coded by one worker into its own buffer.
    struct Chunk {
        uint32_t firstBand = 0, bands = 0;
        size_t bytes = 0;
        std::vector<uint8_t> buffer;
    };

    // Runs task(0) .. task(count - 1) on every thread, returning when all are done.
    void run(size_t count, const std::function<void(size_t)>& task);
    void work();

    unsigned threads_;
    std::vector<std::thread> workers_;
    std::vector<Chunk> chunks_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    Job* job_ = nullptr;
    uint64_t generation_ = 0;
    unsigned busy_ = 0;
    bool stopping_ = false;
};

}  // namespace rastenc
