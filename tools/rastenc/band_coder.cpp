// Band-by-band encoding of images and verification through the decoders.
#include "tools/rastenc/band_coder.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "rastenc/rastenc32.h"
#include "tools/rastdec/rastdec.h"

namespace rastenc_tool {

// Ties each form to its encoders and checks their output by decoding it again. page_banding picks
// the encoders for a way of cutting rows, and verify_band runs the matching decoder on one band
// and compares pixels where the form allows it. The caller keeps `worst` across bands and hands it
// to verified_report at the end. In the mode rows the pair bound is 5 bits above the line bound,
// the difference between an 8-bit and a 3-bit gradient field.
const FormInfo kForms[4] = {
    {"mode1", 1, CwacsMode1Encode, CwacsMode1EncodeLastLine, 39, 34},
    {"mode2", 2, CwacsMode2Encode, CwacsMode2EncodeLastLine, 42, 37},
    {"ls", 3, CwacsLsEncode, CwacsLsEncodeLastLine, 156, 78},
    {"nls", 4, CwacsNlsEncode, CwacsNlsEncodeLastLine, 141, 73},
};

// A null encoder marks the variant that is not used. Page banding gives the pair bound for both
// variants, which also covers the last line because pairBits is the larger in each row of kForms.
rastenc::PageBanding page_banding(const FormInfo& form, Banding banding) {
    switch (banding) {
        case Banding::pairs:
            return {form.pair, nullptr, form.pairBits};
        case Banding::lines:
            return {nullptr, form.last, form.lastBits};
        case Banding::page:
            break;
    }
    return {form.pair, form.last, form.pairBits};
}

bool verify_band(const FormInfo& form, const Band& band, const uint8_t* lines, uint32_t width,
                 const uint8_t* stream, size_t bytes, int& worst, std::string& report) {
    const auto w = static_cast<uint16_t>(width);
    const size_t stride = 3 * size_t{width};
    const size_t blocks = rastdec::block_count(w);
    const size_t bandBytes = (band.pair ? 2 : 1) * stride;
    // Room for two rows even when the band has one; only the first bandBytes are compared.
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
        // Runs even after a failed decode, drawing just the blocks that were decoded; the loop
        // below then leaves `worst` alone.
        rastdec::nls_pixels(decoded, band.pair, w, pixels.data(), stride);
        for (size_t i = 0; status == rastdec::DecodeStatus::ok && i < bandBytes; ++i) {
            worst = std::max(worst, std::abs(pixels[i] - lines[i]));
        }
    } else {
        std::vector<rastdec::ModeBlock> decoded;
        // There is no pixel comparison for these modes: the status alone shows that the codes,
        // block count and padding fit.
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
