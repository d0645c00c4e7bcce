// Most-significant-bit-first bit packer shared by the four encoders.
//
// Bits are written in the order they are put, the first bit of the stream
// becoming the top bit of the first 32-bit word; each word is stored
// big-endian (most significant byte first). The last word is padded with 0
// bits, so a stream is always a whole number of words. Words are stored into
// the caller's buffer one whole word at a time; the buffer is not checked.
#pragma once

#include <cstdint>
#include <cstring>

#include "rastenc/tables/table_build.h"

namespace rastenc {

struct BitWriter {
    uint8_t* start;
    uint8_t* out;
    // Pending bits are the low `used` bits of `acc`; higher bits are stale.
    uint64_t acc;
    unsigned used;
};

inline BitWriter bit_writer_start(uint8_t* out) {
    return {out, out, 0, 0};
}

inline void store_word(BitWriter& writer, uint32_t word) {
    const uint32_t big = __builtin_bswap32(word);
    std::memcpy(writer.out, &big, sizeof big);
    writer.out += sizeof big;
}

// Puts the low n bits of `code` (1 <= n <= 32; code < 2^n).
inline void put_bits(BitWriter& writer, uint32_t code, unsigned n) {
    writer.acc = (writer.acc << n) | code;
    writer.used += n;
    if (writer.used >= 32) {
        writer.used -= 32;
        store_word(writer, static_cast<uint32_t>(writer.acc >> writer.used));
    }
}

inline void put_code(BitWriter& writer, CodeEntry entry) {
    put_bits(writer, entry.code, entry.length);
}

// A flag bit followed by a code, put as one unit with the flag on top.
inline void put_flagged(BitWriter& writer, unsigned flag, CodeEntry entry) {
    put_bits(writer, (flag << entry.length) | entry.code, entry.length + 1u);
}

// Pads the last word with 0 bits, stores it and answers the byte count.
inline int32_t bit_writer_finish(BitWriter& writer) {
    if (writer.used > 0) {
        store_word(writer, static_cast<uint32_t>(writer.acc << (32 - writer.used)));
        writer.used = 0;
    }
    return static_cast<int32_t>(writer.out - writer.start);
}

}  // namespace rastenc
