// The benchmark rows, generated the same way for every width, and the
// encoder table.
#include "bench/rastenc/encoder_inputs.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "rastenc/rastenc32.h"

namespace rastenc_bench {

// Supplies the encoder benchmarks with functions to call and pixels to feed them. The table pairs
// each encoder with a flag telling whether one call consumes two lines, which callers use to count
// input bytes. make_rows paints packed rows pixel by pixel from a generator seeded afresh on each
// call, so equal arguments give equal rows within one build.
const EncoderRow kEncoders[8] = {
    {"Mode1", CwacsMode1Encode, true}, {"Mode1LastLine", CwacsMode1EncodeLastLine, false},
    {"Mode2", CwacsMode2Encode, true}, {"Mode2LastLine", CwacsMode2EncodeLastLine, false},
    {"Ls", CwacsLsEncode, true},       {"LsLastLine", CwacsLsEncodeLastLine, false},
    {"Nls", CwacsNlsEncode, true},     {"NlsLastLine", CwacsNlsEncodeLastLine, false},
};

std::vector<uint8_t> make_rows(Content content, uint32_t width, size_t rows) {
    const size_t lineBytes = 3 * size_t{width};
    // Starts all white; the office case relies on this and writes only strokes and boxes.
    std::vector<uint8_t> v(rows * lineBytes, 255);
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> byte(0, 255), grain(-5, 5);
    for (size_t y = 0; y < rows; ++y) {
        uint8_t* row = v.data() + y * lineBytes;
        for (size_t x = 0; x < width; ++x) {
            uint8_t* p = row + 3 * x;
            // Office positions are laid out on a 4960-pixel line.
            const size_t u = x * 4960 / width;
            switch (content) {
                case Content::photo: {
                    // Green rises by 2 a row and saturates: from row 130 on, even the lowest grain
                    // gives 260 - 5 = 255.
                    const int r = static_cast<int>(x * 255 / width), g = static_cast<int>(y * 2);
                    const int b = 128 + static_cast<int>(std::lround(60 * std::sin(x / 300.0)));
                    // Clamping comes before the cast, since red 0 with grain -5 would otherwise
                    // wrap to 251.
                    p[0] = static_cast<uint8_t>(std::clamp(r + grain(rng), 0, 255));
                    p[1] = static_cast<uint8_t>(std::clamp(g + grain(rng), 0, 255));
                    p[2] = static_cast<uint8_t>(std::clamp(b + grain(rng), 0, 255));
                    break;
                }
                case Content::office: {
                    // Black text strokes on white, with a flat coloured box.
                    const bool box = u > 3000 && u < 4200 && y % 64 < 40;
                    // Strokes are 3 pixels wide and step sideways every 4 rows, with a 48-pixel
                    // gap in every 240. They use x, not u, so their size stays the same at other
                    // widths.
                    const bool stroke =
                        u > 300 && u < 2800 && (x / 3 + y / 4) % 7 == 0 && (x / 48) % 5 != 4;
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

}  // namespace rastenc_bench
