// One band of a stream decoded into PPM rows: the exact pixels for LS, the
// approximate ones for NLS, and for Mode 1 and Mode 2 each block's coded
// values (Y, U, V modulo 256 as R, G, B on both of its pixels).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rastdec {

// Decodes the band at the start of `data` (`bytes` long: this band and any
// after it) into `rows` (one or, for a pair, two rows of 3 * width bytes).
// Answers the band's length, or 0 with the reason in `error`.
size_t decode_band_pixels(int form, bool pair, uint16_t width, const uint8_t* data, size_t bytes,
                          uint8_t* rows, std::string& error);

}  // namespace rastdec
