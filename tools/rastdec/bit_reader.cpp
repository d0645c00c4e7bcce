// Bit and prefix-code reading for the decoders.
#include "tools/rastdec/bit_reader.h"

#include <array>
#include <vector>

#include "rastenc/tables/diff_codes.h"

namespace rastdec {
namespace {

// Each lookup has 2^13 = 8192 entries. A table with a longer code would need this raised, or
// `spare` below would wrap around.
constexpr unsigned kLongestCode = 13;

// Every 13-bit window mapped to the code it starts with: the entry's
// signed value and its length (0 where the window starts no code).
struct CodeLookup {
    std::vector<int16_t> value;
    std::vector<uint8_t> length;
};

template <std::size_t Size>
CodeLookup build_lookup(const std::array<rastenc::CodeEntry, Size>& table) {
    CodeLookup lookup{std::vector<int16_t>(1u << kLongestCode, 0),
                      std::vector<uint8_t>(1u << kLongestCode, 0)};
    for (std::size_t index = 0; index < Size; ++index) {
        const rastenc::CodeEntry e = table[index];
        // A code of length L owns the 2^(13 - L) windows that start with it: binary 101, length 3,
        // fills 5120 to 6143.
        const unsigned spare = kLongestCode - e.length;
        const unsigned first = static_cast<unsigned>(e.code) << spare;
        // The upper half of the indexes stands for negative values: in a table of 128, index 63 is
        // 63, 64 is -64 and 127 is -1.
        const int value = index < Size / 2 ? static_cast<int>(index)
                                           : static_cast<int>(index) - static_cast<int>(Size);
        for (unsigned w = first; w < first + (1u << spare); ++w) {
            lookup.value[w] = static_cast<int16_t>(value);
            lookup.length[w] = e.length;
        }
    }
    return lookup;
}

const CodeLookup& lookup_for(unsigned tableBits) {
    // All four are built on the first call and kept for later ones. Widths other than 7, 8 and 9
    // get the 11-bit table.
    static const CodeLookup code7 = build_lookup(rastenc::DiffCode7);
    static const CodeLookup code8 = build_lookup(rastenc::DiffCode8);
    static const CodeLookup code9 = build_lookup(rastenc::DiffCode9);
    static const CodeLookup code11 = build_lookup(rastenc::DiffCode11);
    switch (tableBits) {
        case 7:
            return code7;
        case 8:
            return code8;
        case 9:
            return code9;
        default:
            return code11;
    }
}

bool bit_at(const BitReader& reader, size_t position) {
    return ((reader.data[position / 8] >> (7 - position % 8)) & 1u) != 0;
}

// The 32 bits from `position` on; bits beyond the end read as 0.
uint32_t window32(const BitReader& reader, size_t position) {
    const size_t first = position / 8, bytes = (reader.bits + 7) / 8;
    uint64_t window = 0;
    // 32 bits that start inside a byte touch five bytes. From position 3, the shift drops the last
    // 5 of the 40 bits and the cast the first 3.
    for (size_t i = 0; i < 5; ++i) {
        window = (window << 8) | (first + i < bytes ? reader.data[first + i] : 0u);
    }
    return static_cast<uint32_t>(window >> (8 - position % 8));
}

}  // namespace

uint32_t read_bits(BitReader& reader, unsigned n) {
    // Comparing with the bits left cannot wrap while position stays within bits. A failure is
    // lasting, so a caller may read several codes and test `failed` once, as decode_ls does for
    // each block.
    if (reader.failed || n > reader.bits - reader.position) {
        reader.failed = true;
        return 0;
    }
    // Shifting a 32-bit value by 32 is undefined, so zero bits need their own way out.
    if (n == 0) {
        return 0;
    }
    const uint32_t value = window32(reader, reader.position) >> (32 - n);
    reader.position += n;
    return value;
}

int read_diff(BitReader& reader, unsigned tableBits) {
    if (reader.failed) {
        return 0;
    }
    // Beyond the end the window reads as 0 bits; the length check below
    // still catches a code that would run past the end.
    const unsigned window = window32(reader, reader.position) >> (32 - kLongestCode);
    const CodeLookup& lookup = lookup_for(tableBits);
    const unsigned length = lookup.length[window];
    if (length == 0 || length > reader.bits - reader.position) {
        reader.failed = true;
        return 0;
    }
    reader.position += length;
    return lookup.value[window];
}

bool only_padding_left(const BitReader& reader) {
    if (reader.failed || reader.bits % 32 != 0 || reader.bits - reader.position >= 32) {
        return false;
    }
    for (size_t p = reader.position; p < reader.bits; ++p) {
        if (bit_at(reader, p)) {
            return false;
        }
    }
    return true;
}

bool band_end(const BitReader& reader, size_t* used) {
    if (used == nullptr) {
        return only_padding_left(reader);
    }
    // Rounds up to a whole word: position 37 gives 64, and 64 stays 64. A stream that ends before
    // that boundary, such as one of 40 bits, fails the test below.
    const size_t end = (reader.position + 31) / 32 * 32;
    if (reader.failed || end > reader.bits) {
        return false;
    }
    for (size_t p = reader.position; p < end; ++p) {
        if (bit_at(reader, p)) {
            return false;
        }
    }
    *used = end / 8;
    return true;
}

}  // namespace rastdec
