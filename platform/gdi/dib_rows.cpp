// Row readers of the DIB pixel formats: indices through the colour table,
// packed pixels through their channels.
#include "platform/gdi/dib_rows.h"

namespace platform::gdi {
namespace {

// Pixel x of a row: a table index for 1 to 8 bits (leftmost pixel in the
// high bits of a byte), else the little-endian packed value.
template <int Bits>
uint32_t pixel_at(const uint8_t* row, int64_t x) {
    if constexpr (Bits < 8) {
        constexpr int perByte = 8 / Bits;
        // The leftmost pixel gets the largest shift: at 1 bit, pixel 10 is in byte 1 with a shift
        // of 5.
        const int shift = (perByte - 1 - static_cast<int>(x % perByte)) * Bits;
        return (row[x / perByte] >> shift) & ((1u << Bits) - 1);
    } else {
        constexpr int bytes = Bits / 8;
        const uint8_t* p = row + x * bytes;
        uint32_t v = 0;
        // Goes from the last byte to the first, so bytes 11 22 33 become 0x332211. A 24-bit pixel
        // touches just its three bytes, never one past the row.
        for (int i = bytes - 1; i >= 0; --i) {
            v = (v << 8) | p[i];
        }
        return v;
    }
}

// Each column is looked up on its own, so xs may repeat columns or run backwards.
template <int Bits>
void read_indexed(const uint8_t* row, const int64_t* xs, size_t n, const DibColours& colours,
                  uint8_t* bgr) {
    for (size_t i = 0; i < n; ++i) {
        dib_index_colour(colours, pixel_at<Bits>(row, xs[i]), bgr + 3 * i);
    }
}

template <int Bits>
void read_packed(const uint8_t* row, const int64_t* xs, size_t n, const DibColours& colours,
                 uint8_t* bgr) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = pixel_at<Bits>(row, xs[i]);
        bgr[3 * i] = dib_channel_value(colours.blue, v);
        bgr[3 * i + 1] = dib_channel_value(colours.green, v);
        bgr[3 * i + 2] = dib_channel_value(colours.red, v);
    }
}

constexpr DibPixelFormat kFormats[] = {
    {1, read_indexed<1>},  {4, read_indexed<4>},  {8, read_indexed<8>},
    {16, read_packed<16>}, {24, read_packed<24>}, {32, read_packed<32>},
};

}  // namespace

// The table pointer refers into `info` and copies nothing, so the header must outlive the returned
// value.
DibColours dib_colours(const DibFormat& format, const void* info) {
    DibColours c;
    if (format.tableEntries != 0) {
        c.table = static_cast<const uint8_t*>(info) + format.tableOffset;
        c.entries = format.tableEntries;
        c.entryBytes = format.entryBytes;
    }
    c.red = format.red;
    c.green = format.green;
    c.blue = format.blue;
    return c;
}

void dib_index_colour(const DibColours& colours, uint32_t index, uint8_t* bgr) {
    // A table may be shorter than its indices allow: with 10 entries at 4 bits, index 12 turns
    // black instead of reading past the table.
    if (index >= colours.entries) {
        bgr[0] = bgr[1] = bgr[2] = 0;
        return;
    }
    const uint8_t* entry = colours.table + colours.entryBytes * index;
    bgr[0] = entry[0];
    bgr[1] = entry[1];
    bgr[2] = entry[2];
}

uint8_t dib_channel_value(const DibChannel& channel, uint32_t pixel) {
    const uint32_t v = (pixel & channel.mask) >> channel.shift;
    if (channel.width >= 8) {
        // Wider channels keep their top eight bits: 0x3FF of 10 bits becomes 0xFF.
        return static_cast<uint8_t>(v >> (channel.width - 8));
    }
    uint32_t wide = v;
    int bits = channel.width;
    // For the 5-bit value 0x15 one pass gives 0x2B5 in 10 bits, and dropping the low two leaves
    // 0xAD. The width must be at least 1 or the loop would not end; channel_of ensures that by
    // refusing empty masks.
    while (bits < 8) {
        wide = (wide << channel.width) | v;
        bits += channel.width;
    }
    return static_cast<uint8_t>(wide >> (bits - 8));
}

// Callers must test for null before using the reader.
const DibPixelFormat* dib_pixel_format(int bitCount) {
    for (const DibPixelFormat& f : kFormats) {
        if (f.bitCount == bitCount) {
            return &f;
        }
    }
    return nullptr;
}

}  // namespace platform::gdi
