// LS decoding: the exact pixels back from the codes.
#include <cstdint>

#include "tools/rastdec/bit_reader.h"
#include "tools/rastdec/inverse_transform.h"
#include "tools/rastdec/rastdec.h"

namespace rastdec {
namespace {

constexpr unsigned kLsTable = 11;

bool is_byte(int v) {
    return v >= 0 && v <= 255;
}

// Stores pixel `index` of a line unless it lies beyond the width (the copy
// an odd width's final block carries).
bool store(uint8_t* line, uint16_t width, size_t index, const int (&rgb)[3]) {
    for (int v : rgb) {
        if (!is_byte(v)) {
            return false;
        }
    }
    if (index < width) {
        for (int c = 0; c < 3; ++c) {
            line[3 * index + c] = static_cast<uint8_t>(rgb[c]);
        }
    }
    return true;
}

}  // namespace

DecodeStatus decode_ls(const uint8_t* data, size_t bytes, bool twoLine, uint16_t width,
                       uint8_t* lines, size_t stride, size_t* used) {
    BitReader reader = bit_reader_start(data, bytes);
    int pY = 63, pU = 0, pV = 0;
    const size_t blocks = block_count(width);
    for (size_t k = 0; k < blocks; ++k) {
        // band[c][s]: component c (Y, U, V) of band s (LL, LH, HL, HH, or L, H).
        int band[3][4] = {};
        const int bandCount = twoLine ? 4 : 2;
        for (auto& component : band) {
            for (int s = 0; s < bandCount; ++s) {
                component[s] = read_diff(reader, kLsTable);
            }
        }
        if (reader.failed) {
            return DecodeStatus::bad_stream;
        }
        band[0][0] += pY;
        band[1][0] += pU;
        band[2][0] += pV;
        pY = band[0][0];
        pU = band[1][0];
        pV = band[2][0];
        // x[colour][pixel]: pixels a, b, c, d of each colour byte.
        int x[3][4] = {};
        for (int s = 0; s < bandCount; ++s) {
            const Rgb rgb = inverse_rct(band[0][s], band[1][s], band[2][s]);
            band[0][s] = rgb.r;
            band[1][s] = rgb.g;
            band[2][s] = rgb.b;
        }
        for (int c = 0; c < 3; ++c) {
            if (twoLine) {
                inverse_block(band[c][0], band[c][1], band[c][2], band[c][3], x[c]);
            } else {
                inverse_pair(band[c][0], band[c][1], x[c][0], x[c][1]);
            }
        }
        const size_t left = 2 * k;
        const int a[3] = {x[0][0], x[1][0], x[2][0]}, b[3] = {x[0][1], x[1][1], x[2][1]};
        bool fits = store(lines, width, left, a) && store(lines, width, left + 1, b);
        if (twoLine) {
            const int c[3] = {x[0][2], x[1][2], x[2][2]}, d[3] = {x[0][3], x[1][3], x[2][3]};
            fits = fits && store(lines + stride, width, left, c) &&
                   store(lines + stride, width, left + 1, d);
        }
        if (!fits) {
            return DecodeStatus::bad_stream;
        }
    }
    return band_end(reader, used) ? DecodeStatus::ok : DecodeStatus::bad_padding;
}

}  // namespace rastdec
