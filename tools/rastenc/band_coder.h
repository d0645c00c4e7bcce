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

struct EncodedImage {
    std::vector<uint8_t> stream;    // every band's stream, one after another
    std::vector<size_t> bandBytes;  // size of each band's stream
};

// Encodes rows 0-1, 2-3, ... with the two-line variant and a final odd row
// with the last-line variant.
EncodedImage encode_image(const Image& image, const FormInfo& form);

// Decodes every band. LS must give back the exact pixels; every stream must
// hold exactly its blocks and zero padding. On success `report` describes
// the check (for NLS the largest pixel error); on failure what went wrong.
bool verify_image(const Image& image, const FormInfo& form, const EncodedImage& encoded,
                  std::string& report);

}  // namespace rastenc_tool
