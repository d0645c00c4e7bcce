// One band of a stream decoded into PPM rows: the exact pixels for LS, the
// approximate ones for NLS, and for Mode 1 and Mode 2 each block's coded
// values (Y, U, V modulo 256 as R, G, B on both of its pixels).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "tools/rastdec/stream_header.h"

namespace rastdec {

// Decodes the band at the start of `data` (`bytes` long: this band and any
// after it) into `rows` (one or, for a pair, two rows of 3 * width bytes).
// Answers the band's length, or 0 with the reason in `error`.
size_t decode_band_pixels(int form, bool pair, uint16_t width, const uint8_t* data, size_t bytes,
                          uint8_t* rows, std::string& error);

// Takes each band's rows (one or two rows of 3 * width bytes, top first);
// false stops the decoding.
using RowSink = std::function<bool(const uint8_t* rows, size_t bytes)>;

// Decodes the bands of a whole image of `shape` from `data` (after any
// header), in order, giving the rows to `sink`. False with the reason in
// `error` ("band at line N (byte B) ...", or the bytes left after the last
// band) when the stream does not hold exactly the image; false without one
// when the sink stopped.
bool decode_bands(const StreamShape& shape, const uint8_t* data, size_t bytes, const RowSink& sink,
                  std::string& error);

}  // namespace rastdec
