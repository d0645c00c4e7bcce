// What the encoder benchmarks code: rows of three content kinds, and the
// eight encoders by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rastenc_bench {

enum class Content { photo, office, noise };

struct ContentName {
    const char* name;
    Content content;
};

inline constexpr ContentName kContents[] = {
    {"photo", Content::photo}, {"office", Content::office}, {"noise", Content::noise}};

// `rows` rows of `width` pixels, three bytes each, one after another, from a
// fixed seed: a graded photo with grain, text strokes and a flat box on white
// (placed for a 4960-pixel line, scaled to others), or noise.
std::vector<uint8_t> make_rows(Content content, uint32_t width, size_t rows);

using Encoder = int32_t (*)(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);

struct EncoderRow {
    const char* name;
    Encoder encode;
    bool twoLine;
};

extern const EncoderRow kEncoders[8];

}  // namespace rastenc_bench
