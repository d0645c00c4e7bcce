// Bands of an image in one of the four forms: how the rows are cut, the
// encoding of one band, and its check with the decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rastenc_tool {

using Encoder = int32_t (*)(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);

struct FormInfo {
    const char* name;
    int decoderMode;              // 1, 2 Mode 1 / 2; 3 LS; 4 NLS
    Encoder pair;                 // two-line variant
    Encoder last;                 // last-line variant, for a final odd line
    unsigned pairBits, lastBits;  // worst-case bits per block
};

extern const FormInfo kForms[4];

// How the rows are cut into bands.
enum class Banding {
    page,   // rows 0-1, 2-3, ... two-line; a final odd row last-line (the printer's way)
    pairs,  // the two-line variant only, on every whole pair of rows
    lines,  // the last-line variant only, on every row
};

struct Band {
    uint32_t row;  // first row
    bool pair;     // two rows, else one
};

// The bands `banding` cuts from the window of `rows` rows (1 or 2) that
// starts at image row `row`, an even row; answers how many it put in `out`.
// Windows taken two rows at a time from row 0 give every band of the image
// in order.
size_t window_bands(Banding banding, uint32_t row, uint32_t rows, Band out[2]);

// Room one band of `form` may need for lines of `width` pixels.
size_t band_capacity(uint32_t width, const FormInfo& form);

// Encodes `band`, whose first row is at `lines` (the next row 3 * width
// bytes on), into `out` of band_capacity() bytes; answers the stream size.
size_t encode_band(const FormInfo& form, const Band& band, const uint8_t* lines, uint32_t width,
                   uint8_t* out);

// Decodes one band's stream. LS must give back the exact pixels; every
// stream must hold exactly its blocks and zero padding; for NLS `worst` is
// raised to the band's largest pixel error. False with what went wrong in
// `report`.
bool verify_band(const FormInfo& form, const Band& band, const uint8_t* lines, uint32_t width,
                 const uint8_t* stream, size_t bytes, int& worst, std::string& report);

// What the check of a whole image that passed found.
std::string verified_report(const FormInfo& form, int worst);

}  // namespace rastenc_tool
