// Reading DIB pixels as blue, green, red: one descriptor per pixel format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/dib_format.h"

namespace platform::gdi {

// What turns a pixel into a colour: the colour table of 1- to 8-bit DIBs
// (indices past its end are black), the channels of the others.
struct DibColours {
    const uint8_t* table = nullptr;
    size_t entries = 0;
    size_t entryBytes = 0;
    DibChannel red, green, blue;
};

DibColours dib_colours(const DibFormat& format, const void* info);

// Writes the colour of table index `index` to bgr[0..2].
void dib_index_colour(const DibColours& colours, uint32_t index, uint8_t* bgr);

// A channel's bits of a packed pixel widened to 8 bits by repeating them
// (5 bits abcde become abcdeabc), so that the largest value is 255.
uint8_t dib_channel_value(const DibChannel& channel, uint32_t pixel);

// Reads the pixels at columns xs[0..n) of one uncompressed row (every column
// inside the row) into n blue, green, red triples.
using DibRowReader = void (*)(const uint8_t* row, const int64_t* xs, size_t n,
                              const DibColours& colours, uint8_t* bgr);

struct DibPixelFormat {
    int bitCount;
    DibRowReader read;
};

// The descriptor of a bit count, or null when there is none.
const DibPixelFormat* dib_pixel_format(int bitCount);

}  // namespace platform::gdi
