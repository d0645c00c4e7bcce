// Reader of the encoders' bit streams: big-endian 32-bit words, most
// significant bit first, with prefix-code lookup for the DiffCode tables.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rastdec {

struct BitReader {
    const uint8_t* data;
    size_t bits;      // stream length in bits
    size_t position;  // bits consumed
    bool failed;      // read past the end or met a bit pattern that is no code
};

inline BitReader bit_reader_start(const uint8_t* data, size_t bytes) {
    return {data, bytes * 8, 0, false};
}

// Reads n bits (0 <= n <= 32); past the end it fails and answers 0.
uint32_t read_bits(BitReader& reader, unsigned n);

// Reads one DiffCode of the 2^tableBits table (7, 8, 9 or 11) and answers
// its value as a signed number in -2^(tableBits-1) .. 2^(tableBits-1) - 1.
int read_diff(BitReader& reader, unsigned tableBits);

// True when what is left is fewer than 32 bits, all 0, and the stream is a
// whole number of words: the padding the bit writer leaves.
bool only_padding_left(const BitReader& reader);

// The end of a band: with `used` null, only_padding_left(); otherwise the
// rest of the current word must be zero padding, and `used` is set to the
// bytes read up to the end of that word.
bool band_end(const BitReader& reader, size_t* used);

}  // namespace rastdec
