// NLS decoding back to flags, means and coded detail, and an approximate
// reconstruction of the pixels from them.
#include <algorithm>
#include <cstdint>

#include "tools/rastdec/bit_reader.h"
#include "tools/rastdec/inverse_transform.h"
#include "tools/rastdec/rastdec.h"

namespace rastdec {
namespace {

constexpr int kBrightAbove = 180;

// A colour difference: flag, DiffCode9 mean and, with the flag, its
// DiffCode7 detail values.
void read_chroma(BitReader& reader, NlsComponent& component, int& previous, int detailCount) {
    component.detail = read_bits(reader, 1) != 0;
    component.mean = previous + read_diff(reader, 9);
    previous = component.mean;
    component.count = component.detail ? detailCount : 0;
    for (int i = 0; i < component.count; ++i) {
        component.value[i] = read_diff(reader, 7);
    }
}

}  // namespace

DecodeStatus decode_nls(const uint8_t* data, size_t bytes, bool twoLine, size_t blocks,
                        std::vector<NlsBlock>& out, size_t* used) {
    BitReader reader = bit_reader_start(data, bytes);
    int pY = 63, pU = 0, pV = 0;
    const int detailCount = twoLine ? 3 : 1;
    out.clear();
    for (size_t k = 0; k < blocks; ++k) {
        NlsBlock block{};
        // Luminance: the flag and mean come first, and whether plain detail
        // follows depends on the mean (bright blocks keep it).
        block.y.detail = read_bits(reader, 1) != 0;
        block.y.mean = pY + read_diff(reader, 9);
        pY = block.y.mean;
        const bool bright = block.y.mean > kBrightAbove;
        block.y.count = block.y.detail || bright ? detailCount : 0;
        for (int i = 0; i < block.y.count; ++i) {
            block.y.value[i] = read_diff(reader, block.y.detail ? 9 : 7);
        }
        read_chroma(reader, block.u, pU, detailCount);
        read_chroma(reader, block.v, pV, detailCount);
        if (reader.failed) {
            return DecodeStatus::bad_stream;
        }
        out.push_back(block);
    }
    return band_end(reader, used) ? DecodeStatus::ok : DecodeStatus::bad_padding;
}

void nls_pixels(const std::vector<NlsBlock>& blocks, bool twoLine, uint16_t width, uint8_t* lines,
                size_t stride) {
    for (size_t k = 0; k < blocks.size() && 2 * k < width; ++k) {
        const NlsBlock& block = blocks[k];
        const bool bright = block.y.mean > kBrightAbove;
        // Detail bands (LH, HL, HH, or the single high band of a line)
        // scaled back by the factor the encoder divided by.
        int y[4] = {block.y.mean, 0, 0, 0}, u[4] = {2 * block.u.mean, 0, 0, 0},
            v[4] = {2 * block.v.mean, 0, 0, 0};
        for (int i = 0; i < block.y.count; ++i) {
            const bool diagonal = twoLine && i == 2;
            const int scale = block.y.detail && !bright ? 4 : diagonal ? 2 : 1;
            y[1 + i] = block.y.value[i] * scale;
        }
        for (int i = 0; i < block.u.count; ++i) {
            const int scale = twoLine && i == 2 ? 16 : 8;
            u[1 + i] = block.u.value[i] * scale;
        }
        for (int i = 0; i < block.v.count; ++i) {
            const int scale = twoLine && i == 2 ? 16 : 8;
            v[1 + i] = block.v.value[i] * scale;
        }
        int band[3][4] = {};
        for (int s = 0; s < 4; ++s) {
            const Rgb rgb = inverse_rct(y[s], u[s], v[s]);
            band[0][s] = rgb.r;
            band[1][s] = rgb.g;
            band[2][s] = rgb.b;
        }
        for (int c = 0; c < 3; ++c) {
            int x[4] = {};
            if (twoLine) {
                inverse_block(band[c][0], band[c][1], band[c][2], band[c][3], x);
            } else {
                inverse_pair(band[c][0], band[c][1], x[0], x[1]);
            }
            for (int p = 0; p < (twoLine ? 4 : 2); ++p) {
                const size_t column = 2 * k + (p & 1);
                if (column < width) {
                    uint8_t* line = lines + (p >= 2 ? stride : 0);
                    line[3 * column + c] = static_cast<uint8_t>(std::clamp(x[p], 0, 255));
                }
            }
        }
    }
}

}  // namespace rastdec
