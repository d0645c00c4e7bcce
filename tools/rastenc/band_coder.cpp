// Band-by-band encoding of images and verification through the decoders.
#include "tools/rastenc/band_coder.h"

#include <algorithm>
#include <cstdlib>

#include "rastenc/rastenc32.h"
#include "tools/rastdec/rastdec.h"

namespace rastenc_tool {

// Cuts an image into bands of one or two rows, runs each band through the encoder functions that a
// FormInfo names, and checks the streams with the rastdec decoders. kForms ties each form's two
// encoders to its decoder number and worst-case bits, on which the buffer bounds rest.
// encode_image and encode_bands walk the rows by the same rules; the first keeps the streams and a
// Band for each, the second overwrites one scratch buffer. verify_image finds a stream by adding
// up the sizes before it, so the order and sizes in bands must match the stream.
const FormInfo kForms[4] = {
    {"mode1", 1, CwacsMode1Encode, CwacsMode1EncodeLastLine, 39, 34},
    {"mode2", 2, CwacsMode2Encode, CwacsMode2EncodeLastLine, 42, 37},
    {"ls", 3, CwacsLsEncode, CwacsLsEncodeLastLine, 156, 78},
    {"nls", 4, CwacsNlsEncode, CwacsNlsEncodeLastLine, 141, 73},
};

namespace {

// Rounds the worst-case bits up to whole 32-bit words and answers bytes. Width 5 has 3 blocks; at
// 39 bits that is 117 bits, 4 words, 16 bytes.
size_t band_bound(uint32_t width, unsigned bits) {
    return 4 * ((rastdec::block_count(static_cast<uint16_t>(width)) * bits + 31) / 32);
}

}  // namespace

EncodedImage encode_image(const Image& image, const FormInfo& form, Banding banding) {
    EncodedImage encoded;
    const auto width = static_cast<uint16_t>(image.width);
    // Fits 16 bits only up to kWidestLine: 3 * 21845 is 65535, and a wider image would wrap here.
    const auto stride = static_cast<uint16_t>(3 * image.width);
    const uint32_t step = banding == Banding::lines ? 1 : 2;
    // These counts must agree with the loop below. Height 5 gives two pairs and a single for page,
    // two pairs for pairs (the fifth row is dropped) and five singles for lines.
    const size_t pairs = banding == Banding::lines ? 0 : image.height / 2;
    const size_t singles = banding == Banding::lines  ? image.height
                           : banding == Banding::page ? image.height % 2
                                                      : 0;
    // The encoders are handed a bare pointer and no size, so the worst case of all bands is
    // reserved before the first call.
    encoded.stream.resize(pairs * band_bound(image.width, form.pairBits) +
                          singles * band_bound(image.width, form.lastBits));
    size_t used = 0;
    for (uint32_t row = 0; row < image.height; row += step) {
        const bool pair = banding != Banding::lines && row + 1 < image.height;
        if (banding == Banding::pairs && !pair) {
            break;
        }
        const uint8_t* line = image.pixels.data() + size_t{row} * stride;
        const int32_t n =
            (pair ? form.pair : form.last)(line, stride, &encoded.stream[used], 0, width);
        encoded.bands.push_back({row, pair, static_cast<size_t>(n)});
        // The next band starts right behind the bytes this one really used, not at its worst-case
        // bound.
        used += static_cast<size_t>(n);
    }
    encoded.stream.resize(used);
    return encoded;
}

size_t band_capacity(const Image& image, const FormInfo& form) {
    // Serves single rows too, because pairBits is the larger of the two bounds in each entry of
    // kForms.
    return band_bound(image.width, form.pairBits);
}

// Must cut the rows exactly as encode_image does, or the measured time would belong to other work
// than the reported sizes.
void encode_bands(const Image& image, const FormInfo& form, Banding banding, uint8_t* scratch) {
    const auto width = static_cast<uint16_t>(image.width);
    const auto stride = static_cast<uint16_t>(3 * image.width);
    const uint32_t step = banding == Banding::lines ? 1 : 2;
    for (uint32_t row = 0; row < image.height; row += step) {
        const bool pair = banding != Banding::lines && row + 1 < image.height;
        if (banding == Banding::pairs && !pair) {
            break;
        }
        (pair ? form.pair : form.last)(image.pixels.data() + size_t{row} * stride, stride, scratch,
                                       0, width);
    }
}

bool verify_image(const Image& image, const FormInfo& form, const EncodedImage& encoded,
                  std::string& report) {
    const auto width = static_cast<uint16_t>(image.width);
    const size_t stride = 3 * size_t{image.width};
    const size_t blocks = rastdec::block_count(width);
    // Room for the larger band, two rows; a single row uses only the first half, which is why the
    // comparisons stop at bandBytes.
    std::vector<uint8_t> pixels(2 * stride);
    int worst = 0;
    size_t offset = 0;
    for (const Band& band : encoded.bands) {
        const uint8_t* stream = encoded.stream.data() + offset;
        const size_t bytes = band.bytes;
        offset += bytes;
        const uint32_t row = band.row;
        const bool pair = band.pair;
        const uint8_t* original = image.pixels.data() + row * stride;
        const size_t bandBytes = (pair ? 2 : 1) * stride;
        rastdec::DecodeStatus status = rastdec::DecodeStatus::ok;
        if (form.decoderMode == 3) {
            status = rastdec::decode_ls(stream, bytes, pair, width, pixels.data(), stride);
            if (status == rastdec::DecodeStatus::ok &&
                !std::equal(original, original + bandBytes, pixels.begin())) {
                report = "rows " + std::to_string(row) + " differ after decoding";
                return false;
            }
        } else if (form.decoderMode == 4) {
            std::vector<rastdec::NlsBlock> decoded;
            status = rastdec::decode_nls(stream, bytes, pair, blocks, decoded);
            rastdec::nls_pixels(decoded, pair, width, pixels.data(), stride);
            // The status in the loop condition keeps pixels of a failed decode out of `worst`.
            for (size_t i = 0; status == rastdec::DecodeStatus::ok && i < bandBytes; ++i) {
                worst = std::max(worst, std::abs(pixels[i] - original[i]));
            }
        } else {
            // Modes 1 and 2 are checked for a well-formed stream only; the decoded values are not
            // compared with the image.
            std::vector<rastdec::ModeBlock> decoded;
            status = rastdec::decode_mode(form.decoderMode, stream, bytes, pair, blocks, decoded);
        }
        if (status != rastdec::DecodeStatus::ok) {
            report = "band at row " + std::to_string(row) + " does not decode";
            return false;
        }
    }
    report = form.decoderMode == 3   ? "lossless round trip exact"
             : form.decoderMode == 4 ? "decodes, largest pixel error " + std::to_string(worst)
                                     : "decodes to exactly its blocks";
    return true;
}

}  // namespace rastenc_tool
