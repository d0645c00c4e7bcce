// Most-significant-bit-first bit packer shared by the four encoders.
//
// Bits are written in the order they are put, the first bit of the stream
// becoming the top bit of the first 32-bit word; each word is stored
// big-endian (most significant byte first). The last word is padded with 0
// bits, so a stream is always a whole number of words. Words are stored into
// the caller's buffer one whole word at a time; the buffer is not checked.
//
// Every put stores the current word, complete or not, and moves on only
// when it is complete; a partial store is overwritten by a later one at the
// same place, so no store lands beyond the stream's final length and the
// hot path has no branch.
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

// Puts the low n bits of `code` (1 <= n <= 32; code < 2^n). At least one
// bit, so that a partial word stored here is always stored again later.
inline void put_bits(BitWriter& writer, uint32_t code, unsigned n) {
    writer.acc = (writer.acc << n) | code;
    writer.used += n;
    const unsigned complete = writer.used >> 5;
    writer.used &= 31u;
    const uint32_t big = __builtin_bswap32(static_cast<uint32_t>(writer.acc >> writer.used));
    std::memcpy(writer.out, &big, sizeof big);
    writer.out += 4 * complete;
}

// Puts the low n bits of `code` as put_bits() does, but n may be 0 (code
// 0), so that a unit present or not takes the same steps; only after a put
// of at least one bit. An empty put with no pending bit stores the word
// last completed again, in its place, as the stream may end here.
inline void put_tail(BitWriter& writer, uint32_t code, unsigned n) {
    writer.acc = (writer.acc << n) | code;
    writer.used += n;
    const unsigned complete = writer.used >> 5;
    writer.used &= 31u;
    const uint32_t big = __builtin_bswap32(static_cast<uint32_t>(writer.acc >> writer.used));
    const bool again = (n | writer.used) == 0;
    std::memcpy(writer.out - (again ? 4 : 0), &big, sizeof big);
    writer.out += 4 * complete;
}

// Two codes, either or both perhaps empty, put as one tail unit.
inline void put_tail_codes(BitWriter& writer, CodeEntry first, CodeEntry second) {
    put_tail(writer, (static_cast<uint32_t>(first.code) << second.length) | second.code,
             static_cast<unsigned>(first.length) + second.length);
}

inline void put_code(BitWriter& writer, CodeEntry entry) {
    put_bits(writer, entry.code, entry.length);
}

// A flag bit followed by a code, put as one unit with the flag on top.
inline void put_flagged(BitWriter& writer, unsigned flag, CodeEntry entry) {
    put_bits(writer, (flag << entry.length) | entry.code, entry.length + 1u);
}

// Two codes put as one unit (their lengths add up to at most 32 bits).
inline void put_codes(BitWriter& writer, CodeEntry first, CodeEntry second) {
    put_bits(writer, (static_cast<uint32_t>(first.code) << second.length) | second.code,
             static_cast<unsigned>(first.length) + second.length);
}

// A flag bit and two codes as one unit (at most 32 bits together).
inline void put_flagged_codes(BitWriter& writer, unsigned flag, CodeEntry first, CodeEntry second) {
    const uint32_t head = (flag << first.length) | first.code;
    put_bits(writer, (head << second.length) | second.code, 1u + first.length + second.length);
}

// A flag bit and three codes as one unit (at most 32 bits together).
inline void put_flagged_three(BitWriter& writer, unsigned flag, CodeEntry first, CodeEntry second,
                              CodeEntry third) {
    uint32_t unit = (flag << first.length) | first.code;
    unit = (unit << second.length) | second.code;
    unit = (unit << third.length) | third.code;
    put_bits(writer, unit, 1u + first.length + second.length + third.length);
}

// A code followed by a plain field of `bits` bits, as one unit.
inline void put_code_field(BitWriter& writer, CodeEntry entry, uint32_t field, unsigned bits) {
    put_bits(writer, (static_cast<uint32_t>(entry.code) << bits) | field, entry.length + bits);
}

// Pads the last word with 0 bits, stores it and answers the byte count.
inline int32_t bit_writer_finish(BitWriter& writer) {
    if (writer.used > 0) {
        const uint32_t big =
            __builtin_bswap32(static_cast<uint32_t>(writer.acc << (32 - writer.used)));
        std::memcpy(writer.out, &big, sizeof big);
        writer.out += sizeof big;
        writer.used = 0;
    }
    return static_cast<int32_t>(writer.out - writer.start);
}

}  // namespace rastenc
