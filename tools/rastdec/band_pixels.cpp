// Band decoding for the rastdec program, through the decoders library.
#include "tools/rastdec/band_pixels.h"

#include <vector>

#include "tools/rastdec/rastdec.h"

namespace rastdec {
namespace {

// Block k covers pixels 2k and 2k + 1, in both rows for a pair. The cast keeps values modulo 256,
// so -3 is stored as 253.
void coded_values(const std::vector<rastdec::ModeBlock>& blocks, bool pair, uint16_t width,
                  uint8_t* rows) {
    const size_t stride = 3 * size_t{width};
    for (size_t k = 0; k < blocks.size(); ++k) {
        // An odd width cuts the last block short: at width 5, block 2 fills pixel 4 and stops.
        for (size_t x = 2 * k; x < 2 * k + 2 && x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const auto value = static_cast<uint8_t>(blocks[k].value[c]);
                rows[3 * x + c] = value;
                if (pair) {
                    rows[stride + 3 * x + c] = value;
                }
            }
        }
    }
}

}  // namespace

size_t decode_band_pixels(int form, bool pair, uint16_t width, const uint8_t* data, size_t bytes,
                          uint8_t* rows, std::string& error) {
    const size_t stride = 3 * size_t{width}, blocks = rastdec::block_count(width);
    size_t used = 0;
    rastdec::DecodeStatus status = rastdec::DecodeStatus::ok;
    if (form == 3) {
        // LS writes straight into rows as it goes, so they may be partly overwritten when it
        // fails; the other forms decode into blocks first and fill rows on success.
        status = rastdec::decode_ls(data, bytes, pair, width, rows, stride, &used);
    } else if (form == 4) {
        std::vector<rastdec::NlsBlock> decoded;
        status = rastdec::decode_nls(data, bytes, pair, blocks, decoded, &used);
        if (status == rastdec::DecodeStatus::ok) {
            rastdec::nls_pixels(decoded, pair, width, rows, stride);
        }
    } else {
        std::vector<rastdec::ModeBlock> decoded;
        status = rastdec::decode_mode(form, data, bytes, pair, blocks, decoded, &used);
        if (status == rastdec::DecodeStatus::ok) {
            coded_values(decoded, pair, width, rows);
        }
    }
    if (status == rastdec::DecodeStatus::bad_stream) {
        // An empty rest gets its own text, since a missing band and a damaged one arrive as the
        // same status.
        error = bytes == 0 ? "the stream ends before this band"
                           : "holds no valid code or ends inside a block";
        return 0;
    }
    if (status == rastdec::DecodeStatus::bad_padding) {
        error = "is not followed by the zero padding of its last word";
        return 0;
    }
    return used;
}

bool decode_bands(const StreamShape& shape, const uint8_t* data, size_t bytes, const RowSink& sink,
                  std::string& error) {
    const size_t stride = 3 * size_t{shape.width};
    // Room for a pair, reused by each band, so a sink that keeps rows has to copy them.
    std::vector<uint8_t> rows(2 * stride);
    size_t offset = 0;
    for (uint32_t line = 0; line < shape.lines; line += 2) {
        const bool pair = shape.lines - line >= 2;
        std::string reason;
        const size_t used = decode_band_pixels(shape.form, pair, static_cast<uint16_t>(shape.width),
                                               data + offset, bytes - offset, rows.data(), reason);
        // The next band's start is known just from this one's length, so decoding cannot skip a
        // bad band and go on.
        if (used == 0) {
            error = "band at line " + std::to_string(line) + " (byte " + std::to_string(offset) +
                    ") " + reason;
            return false;
        }
        offset += used;
        if (!sink(rows.data(), (pair ? 2 : 1) * stride)) {
            return false;
        }
    }
    // Catches data that decodes well but holds more than shape.lines calls for.
    if (offset != bytes) {
        error = std::to_string(bytes - offset) + " bytes follow the last band";
        return false;
    }
    return true;
}

}  // namespace rastdec
