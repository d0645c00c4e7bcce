// Writing and checking the band streams' header.
#include "tools/rastdec/stream_header.h"

#include <cstring>

namespace rastdec {
namespace {

// Converts a StreamShape to and from its 12 header bytes. Numbers are stored one byte at a time,
// highest first, so the result does not depend on the machine's byte order. Writer and reader
// share the magic, the version and the same offsets, and a change of layout has to be made in
// both.
constexpr char kMagic[4] = {'R', 'S', 'T', 'R'};
constexpr uint8_t kVersion = 1;

}  // namespace

void write_stream_header(const StreamShape& shape, uint8_t (&out)[kStreamHeaderBytes]) {
    std::memcpy(out, kMagic, sizeof kMagic);
    out[4] = kVersion;
    out[5] = static_cast<uint8_t>(shape.form);
    // A width of 2480 (0x09B0) is stored as 9, 176. Nothing is checked here, so a width above 16
    // bits would lose its upper part.
    out[6] = static_cast<uint8_t>(shape.width >> 8);
    out[7] = static_cast<uint8_t>(shape.width);
    for (int i = 0; i < 4; ++i) {
        out[8 + i] = static_cast<uint8_t>(shape.lines >> (24 - 8 * i));
    }
}

bool read_stream_header(const uint8_t* data, size_t bytes, StreamShape& shape, std::string& error) {
    // The length is tested first, which keeps memcmp and the reads up to data[11] inside the
    // buffer.
    if (bytes < kStreamHeaderBytes || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
        error = "no stream header (give --form, --width and --lines for a bare stream)";
        return false;
    }
    if (data[4] != kVersion) {
        error = "stream header version " + std::to_string(data[4]) + " is not known";
        return false;
    }
    // shape is filled before its values are checked, so after a false answer it may hold refused
    // values.
    shape.form = data[5];
    shape.width = uint32_t{data[6]} << 8 | data[7];
    shape.lines =
        uint32_t{data[8]} << 24 | uint32_t{data[9]} << 16 | uint32_t{data[10]} << 8 | data[11];
    if (shape.form < 1 || shape.form > 4) {
        error = "stream header names no known form (" + std::to_string(shape.form) + ")";
        return false;
    }
    if (shape.width < 1 || shape.width > kWidestStreamLine || shape.lines < 1) {
        error = "stream header gives an impossible size";
        return false;
    }
    return true;
}

}  // namespace rastdec
