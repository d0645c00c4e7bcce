// The small header rastenc --header writes before its band streams, so that
// rastdec needs no form or size on its command line.
//
//   offset size  field
//        0    4  "RSTR"
//        4    1  header version: 1
//        5    1  form: 1 Mode 1, 2 Mode 2, 3 LS, 4 NLS
//        6    2  pixels per line, big-endian, 1..21845
//        8    4  lines, big-endian, at least 1
//
// The bands follow one after another: lines 0-1, 2-3, ... each a line pair,
// and a final odd line on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rastdec {

constexpr size_t kStreamHeaderBytes = 12;
constexpr uint32_t kWidestStreamLine = 21845;  // 3 bytes a pixel fit a 16-bit stride

struct StreamShape {
    int form;  // 1..4, as in the header
    uint32_t width;
    uint32_t lines;
};

void write_stream_header(const StreamShape& shape, uint8_t (&out)[kStreamHeaderBytes]);

// False with the reason when `data` is no header this version writes.
bool read_stream_header(const uint8_t* data, size_t bytes, StreamShape& shape, std::string& error);

}  // namespace rastdec
