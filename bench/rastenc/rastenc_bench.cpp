// Speed of every encoder and variant on A4-at-600-dpi line pairs (4960
// pixels) of three content kinds, beside zlib level 1, CharLS lossless and
// near-lossless on the same pixels, and memcpy of the same bytes. Figures
// are MB/s of input; "ratio" is input bytes over output bytes.
#include <benchmark/benchmark.h>
#include <charls/charls.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rastenc/rastenc32.h"

namespace {

// Builds three sets of synthetic RGB lines once, then registers each encoder and comparison codec
// against each set under a name such as Mode1/photo. Registration happens during static
// initialisation, before main parses the command line. Each run function walks the stored line
// pairs in a ring and adds up the bytes consumed, and for the codecs the bytes produced.
// Throughput and ratio come from those sums after the loop, so the counts must match what the
// codec was really given.
constexpr uint16_t kWidth = 4960;
constexpr size_t kLineBytes = 3 * kWidth;
constexpr size_t kPairBytes = 2 * kLineBytes;
// Enough distinct line pairs that the input does not sit in the first
// level caches between iterations.
constexpr size_t kPairs = 64;

enum class Content { photo, office, noise };

// kPairs line pairs, one after another (the second line of a pair at
// +kLineBytes).
std::vector<uint8_t> make_lines(Content content) {
    // Starting from 255 makes the page white, so the office case writes only its box and strokes.
    // The 64 pairs come to 1904640 bytes.
    std::vector<uint8_t> v(kPairs * kPairBytes, 255);
    // The fixed seed gives the same lines in each run, so the figures of two runs can be compared.
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> byte(0, 255), grain(-5, 5);
    const size_t rows = 2 * kPairs;
    for (size_t y = 0; y < rows; ++y) {
        uint8_t* row = v.data() + y * kLineBytes;
        for (size_t x = 0; x < kWidth; ++x) {
            uint8_t* p = row + 3 * x;
            switch (content) {
                case Content::photo: {
                    // Before grain, red climbs from 0 to 254 across the line, green by 2 per row
                    // to 254 at row 127, and blue swings between 68 and 188.
                    const int r = static_cast<int>(x * 255 / kWidth), g = static_cast<int>(y * 2);
                    const int b = 128 + static_cast<int>(std::lround(60 * std::sin(x / 300.0)));
                    // Without the clamp, a grain of -5 on a red of 0 would wrap to 251.
                    p[0] = static_cast<uint8_t>(std::clamp(r + grain(rng), 0, 255));
                    p[1] = static_cast<uint8_t>(std::clamp(g + grain(rng), 0, 255));
                    p[2] = static_cast<uint8_t>(std::clamp(b + grain(rng), 0, 255));
                    break;
                }
                case Content::office: {
                    // Black text strokes on white, with a flat coloured box.
                    const bool box = x > 3000 && x < 4200 && y % 64 < 40;
                    // Strokes are 3 pixels wide and recur every 21, moving 3 pixels left every 4
                    // rows: at y = 0, x = 315 to 317 is dark because 105 % 7 is 0. The x / 48 test
                    // blanks 48 of every 240 pixels.
                    const bool stroke =
                        x > 300 && x < 2800 && (x / 3 + y / 4) % 7 == 0 && (x / 48) % 5 != 4;
                    if (box) {
                        p[0] = 30, p[1] = 80, p[2] = 190;
                    } else if (stroke) {
                        p[0] = p[1] = p[2] = 15;
                    }
                    break;
                }
                case Content::noise:
                    p[0] = static_cast<uint8_t>(byte(rng));
                    p[1] = static_cast<uint8_t>(byte(rng));
                    p[2] = static_cast<uint8_t>(byte(rng));
                    break;
            }
        }
    }
    return v;
}

// The first call builds all three sets, and since callers ask before their loop, that cost is not
// timed. The references stay valid until the program exits.
const std::vector<uint8_t>& lines_of(Content content) {
    static const std::vector<uint8_t> photo = make_lines(Content::photo);
    static const std::vector<uint8_t> office = make_lines(Content::office);
    static const std::vector<uint8_t> noise = make_lines(Content::noise);
    return content == Content::photo ? photo : content == Content::office ? office : noise;
}

using Encoder = int32_t (*)(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);

void run_encoder(benchmark::State& state, Encoder encode, bool twoLine, Content content) {
    const std::vector<uint8_t>& lines = lines_of(content);
    // Rounds a bit count up to whole 32-bit words: 2480 * 156 = 386880 bits, 12090 words, 48360
    // bytes, which is more than the 29760 bytes of a pair.
    std::vector<uint8_t> out(4 * ((kWidth / 2 * 156 + 31) / 32));
    // Last-line variants are credited with one line only, though the input pointer still advances
    // by whole pairs.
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
    state.counters["ratio"] = static_cast<double>(consumed) / static_cast<double>(produced);
}

void run_zlib(benchmark::State& state, Content content) {
    const std::vector<uint8_t>& lines = lines_of(content);
    std::vector<uint8_t> out(compressBound(kPairBytes));
    size_t pair = 0, produced = 0, consumed = 0;
    for (auto _ : state) {
        // compress2 reads size as the room available and overwrites it with the length produced,
        // so it is reset for each pair; left alone, the next call would see a shrunken buffer.
        uLongf size = out.size();
        compress2(out.data(), &size, lines.data() + pair * kPairBytes, kPairBytes, 1);
        produced += size;
        consumed += kPairBytes;
        pair = (pair + 1) % kPairs;
    }
    state.SetBytesProcessed(static_cast<int64_t>(consumed));
    state.counters["ratio"] = static_cast<double>(consumed) / static_cast<double>(produced);
}

void run_charls(benchmark::State& state, Content content, int nearLossless) {
    const std::vector<uint8_t>& lines = lines_of(content);
    std::vector<uint8_t> out(2 * kPairBytes + 4096);
    size_t pair = 0, produced = 0, consumed = 0;
    for (auto _ : state) {
        charls::jpegls_encoder encoder;
        // Two rows of three interleaved 8-bit samples. near_lossless is the largest error allowed
        // per sample, so 0 is exact and 2 lets 100 come back as 98 to 102.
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

// twoLine has to agree with the function beside it, as it alone decides how many input bytes are
// counted.
struct EncoderRow {
    const char* name;
    Encoder encode;
    bool twoLine;
};

const EncoderRow kEncoders[] = {
    {"Mode1", CwacsMode1Encode, true}, {"Mode1LastLine", CwacsMode1EncodeLastLine, false},
    {"Mode2", CwacsMode2Encode, true}, {"Mode2LastLine", CwacsMode2EncodeLastLine, false},
    {"Ls", CwacsLsEncode, true},       {"LsLastLine", CwacsLsEncodeLastLine, false},
    {"Nls", CwacsNlsEncode, true},     {"NlsLastLine", CwacsNlsEncodeLastLine, false},
};

const struct {
    const char* name;
    Content content;
} kContents[] = {{"photo", Content::photo}, {"office", Content::office}, {"noise", Content::noise}};

int register_all() {
    for (const auto& c : kContents) {
        for (const EncoderRow& e : kEncoders) {
            // The library keeps its own copy of the name, so the temporary string may die after
            // the call; the arguments after run_encoder are stored and passed to it on each run.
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

// Exists for its initialiser, which runs register_all before main; the tables it reads stand above
// it and are ready by then.
const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
