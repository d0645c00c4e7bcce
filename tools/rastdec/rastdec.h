// Decoders of the four compressed forms: LS back to the exact pixels; Mode 1,
// Mode 2 and NLS back to the values they code, and NLS to approximate pixels.
// Used as test oracles and by the rastenc tool; not part of rastenc32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rastdec {

// Each decoder reads one band's stream. With `used` null the stream must
// end with the band (after its zero padding); otherwise more bands may
// follow, and `used` is set to this band's length in bytes.
enum class DecodeStatus {
    ok,
    bad_stream,   // a bit pattern that is no code, or the stream ends inside a block
    bad_padding,  // bits left after the last block are not the writer's zero padding
};

// Blocks of a line: pairs and, for an odd width, the final single pixel.
constexpr size_t block_count(uint16_t width) {
    return (width + 1u) / 2u;
}

// One Mode 1 or Mode 2 block as coded. For a flat block `value` holds the
// flat levels (Mode 1) or the flat luminance and colour differences divided
// by 8 (Mode 2); for a detail block the detail levels. `field` is the
// gradient field of a detail block (8 bits for a line pair, 3 for a line).
struct ModeBlock {
    bool detail;
    int value[3];  // Y, U, V
    unsigned field;
};

// Decodes `blocks` blocks of a Mode 1 (`mode` 1) or Mode 2 (`mode` 2) stream.
DecodeStatus decode_mode(int mode, const uint8_t* data, size_t bytes, bool twoLine, size_t blocks,
                         std::vector<ModeBlock>& out, size_t* used = nullptr);

// One NLS component as coded: its flag, its mean (yLL / yL, or the halved
// colour-difference mean) and the detail values as coded (already divided)
// with how many of them the block carries (0, 1 or 3).
struct NlsComponent {
    bool detail;
    int mean;
    int value[3];  // LH, HL, HH of a line pair; the high value of a line first
    int count;
};

struct NlsBlock {
    NlsComponent y, u, v;
};

DecodeStatus decode_nls(const uint8_t* data, size_t bytes, bool twoLine, size_t blocks,
                        std::vector<NlsBlock>& out, size_t* used = nullptr);

// Approximate pixels from decoded NLS blocks: writes `width` pixels to
// `lines` (and, for a line pair, the next line at `lines` + `stride`).
void nls_pixels(const std::vector<NlsBlock>& blocks, bool twoLine, uint16_t width, uint8_t* lines,
                size_t stride);

// Decodes an LS stream back to the exact pixels, written as by nls_pixels.
DecodeStatus decode_ls(const uint8_t* data, size_t bytes, bool twoLine, uint16_t width,
                       uint8_t* lines, size_t stride, size_t* used = nullptr);

}  // namespace rastdec
