// Encoding of a whole image band by band in one of the four forms, and
// checking the bands with the decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/rastenc/image.h"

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
    size_t bytes;  // size of its stream
};

struct EncodedImage {
    std::vector<uint8_t> stream;  // every band's stream, one after another
    std::vector<Band> bands;
};

EncodedImage encode_image(const Image& image, const FormInfo& form, Banding banding);

// Room one band of `form` may need.
size_t band_capacity(const Image& image, const FormInfo& form);

// Encodes every band as encode_image does, each into the same `scratch` of
// band_capacity() bytes, keeping nothing: the encoders' work alone, for timing.
void encode_bands(const Image& image, const FormInfo& form, Banding banding, uint8_t* scratch);

// Decodes every band. LS must give back the exact pixels; every stream must
// hold exactly its blocks and zero padding. On success `report` describes
// the check (for NLS the largest pixel error); on failure what went wrong.
bool verify_image(const Image& image, const FormInfo& form, const EncodedImage& encoded,
                  std::string& report);

}  // namespace rastenc_tool
