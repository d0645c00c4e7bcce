// A DIB's information header read into one plain description, or the reason
// it cannot be drawn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi.h"

namespace platform::gdi {

enum class DibCompression : uint8_t { None, Rle8, Rle4 };

// A colour channel of a packed pixel: `width` bits from bit `shift` up.
struct DibChannel {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;
};

struct DibFormat {
    int64_t width = 0;   // pixels of a row, > 0
    int64_t height = 0;  // rows, > 0
    bool bottomUp = true;
    int bitCount = 0;
    DibCompression compression = DibCompression::None;
    size_t stride = 0;  // bytes of an uncompressed row, padded to 32 bits
    // Bytes the bits must hold: stride x rows, or the compressed stream.
    size_t bitsBytes = 0;
    // Colour table of 1- to 8-bit DIBs: entries of `entryBytes` (blue, green,
    // red first) starting `tableOffset` bytes into the header.
    size_t tableOffset = 0;
    size_t tableEntries = 0;
    size_t entryBytes = 0;
    DibChannel red, green, blue;  // 16-, 24- and 32-bit DIBs
};

enum class DibFault : uint8_t {
    None,
    HeaderSize,
    Width,
    Height,
    Planes,
    BitCount,
    Compression,
    EmbeddedImage,  // JPEG or PNG
    Masks,
    TopDownRle,
    CompressedSize,
    TooLarge,
};

// Reads the header at `info`: its first 4 bytes, then the size they give when
// it is one of the known header sizes, then the 12 bytes of masks that follow
// a 40-byte BI_BITFIELDS header. The colour table is not read here.
DibFault read_dib_format(const void* info, DibFormat& format);

// The reason in a few words, for messages ("bit count not 1, 4, 8, 16, 24 or 32").
const char* dib_fault_text(DibFault fault);

}  // namespace platform::gdi
