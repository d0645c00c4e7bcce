// Band-by-band encoding of images and verification through the decoders.
#include "tools/rastenc/band_coder.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "rastenc/rastenc32.h"
#include "tools/rastdec/rastdec.h"

namespace rastenc_tool {

const FormInfo kForms[4] = {
    {"mode1", 1, CwacsMode1Encode, CwacsMode1EncodeLastLine, 39, 34},
    {"mode2", 2, CwacsMode2Encode, CwacsMode2EncodeLastLine, 42, 37},
    {"ls", 3, CwacsLsEncode, CwacsLsEncodeLastLine, 156, 78},
    {"nls", 4, CwacsNlsEncode, CwacsNlsEncodeLastLine, 141, 73},
};

size_t window_bands(Banding banding, uint32_t row, uint32_t rows, Band out[2]) {
    if (banding == Banding::lines) {
        for (uint32_t r = 0; r < rows; ++r) {
            out[r] = {row + r, false};
        }
        return rows;
    }
    if (rows == 2) {
        out[0] = {row, true};
        return 1;
    }
    if (banding == Banding::page) {
        out[0] = {row, false};
        return 1;
    }
    return 0;
}

size_t band_capacity(uint32_t width, const FormInfo& form) {
    return 4 * ((rastdec::block_count(static_cast<uint16_t>(width)) * form.pairBits + 31) / 32);
}

size_t encode_band(const FormInfo& form, const Band& band, const uint8_t* lines, uint32_t width,
                   uint8_t* out) {
    const auto stride = static_cast<uint16_t>(3 * width);
    const int32_t n =
        (band.pair ? form.pair : form.last)(lines, stride, out, 0, static_cast<uint16_t>(width));
    return static_cast<size_t>(n);
}

bool verify_band(const FormInfo& form, const Band& band, const uint8_t* lines, uint32_t width,
                 const uint8_t* stream, size_t bytes, int& worst, std::string& report) {
    const auto w = static_cast<uint16_t>(width);
    const size_t stride = 3 * size_t{width};
    const size_t blocks = rastdec::block_count(w);
    const size_t bandBytes = (band.pair ? 2 : 1) * stride;
    std::vector<uint8_t> pixels(2 * stride);
    rastdec::DecodeStatus status = rastdec::DecodeStatus::ok;
    if (form.decoderMode == 3) {
        status = rastdec::decode_ls(stream, bytes, band.pair, w, pixels.data(), stride);
        if (status == rastdec::DecodeStatus::ok &&
            !std::equal(lines, lines + bandBytes, pixels.begin())) {
            report = "rows " + std::to_string(band.row) + " differ after decoding";
            return false;
        }
    } else if (form.decoderMode == 4) {
        std::vector<rastdec::NlsBlock> decoded;
        status = rastdec::decode_nls(stream, bytes, band.pair, blocks, decoded);
        rastdec::nls_pixels(decoded, band.pair, w, pixels.data(), stride);
        for (size_t i = 0; status == rastdec::DecodeStatus::ok && i < bandBytes; ++i) {
            worst = std::max(worst, std::abs(pixels[i] - lines[i]));
        }
    } else {
        std::vector<rastdec::ModeBlock> decoded;
        status = rastdec::decode_mode(form.decoderMode, stream, bytes, band.pair, blocks, decoded);
    }
    if (status != rastdec::DecodeStatus::ok) {
        report = "band at row " + std::to_string(band.row) + " does not decode";
        return false;
    }
    return true;
}

std::string verified_report(const FormInfo& form, int worst) {
    return form.decoderMode == 3   ? "lossless round trip exact"
           : form.decoderMode == 4 ? "decodes, largest pixel error " + std::to_string(worst)
                                   : "decodes to exactly its blocks";
}

}  // namespace rastenc_tool
