// Bands of an image in one of the four forms: how the rows are cut, the
// encoding of one band, and its check with the decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "rastenc/page_encoder.h"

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

// How the page encoder cuts rows into bands for `banding` of `form`.
rastenc::PageBanding page_banding(const FormInfo& form, Banding banding);

// Decodes one band's stream. LS must give back the exact pixels; every
// stream must hold exactly its blocks and zero padding; for NLS `worst` is
// raised to the band's largest pixel error. False with what went wrong in
// `report`.
bool verify_band(const FormInfo& form, const Band& band, const uint8_t* lines, uint32_t width,
                 const uint8_t* stream, size_t bytes, int& worst, std::string& report);

// What the check of a whole image that passed found.
std::string verified_report(const FormInfo& form, int worst);

}  // namespace rastenc_tool
