// The bit writer against hand-written bit strings and, for tails, a bit
// string built one bit at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "rastenc/bit_writer.h"

namespace {

using rastenc::BitWriter;

// Bits of the written bytes as a string of '0' and '1'.
std::string bit_string(const std::vector<uint8_t>& bytes, int32_t count) {
    std::string s;
    for (int32_t i = 0; i < count; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            s += ((bytes[i] >> bit) & 1) != 0 ? '1' : '0';
        }
    }
    return s;
}

struct Case {
    std::vector<std::pair<uint32_t, unsigned>> puts;  // (code, bits)
    std::string expected;                             // whole words, padding included
};

TEST(RastencBitWriter, PacksMostSignificantBitFirstIntoBigEndianWords) {
    const std::string zeros32(32, '0');
    const Case cases[] = {
        {{}, ""},
        {{{1, 1}}, "1" + std::string(31, '0')},
        {{{0x5, 3}, {0x1, 4}, {0x1fff, 13}},
         "101"
         "0001"
         "1111111111111" +
             std::string(12, '0')},
        // Exactly one word: no extra padding word follows.
        {{{0xabc, 12}, {0xfffff, 20}}, "101010111100" + std::string(20, '1')},
        // A code split across the word boundary.
        {{{0x7fffffff, 31}, {0x2, 2}}, std::string(31, '1') + "1" + "0" + std::string(31, '0')},
        {{{0, 32}, {1, 1}}, zeros32 + "1" + std::string(31, '0')},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(16, 0xEE);
        BitWriter writer = rastenc::bit_writer_start(out.data());
        for (auto [code, bits] : c.puts) {
            rastenc::put_bits(writer, code, bits);
        }
        const int32_t n = rastenc::bit_writer_finish(writer);
        EXPECT_EQ(bit_string(out, n), c.expected);
        EXPECT_EQ(out[n], 0xEE) << "stored past the last word";
    }
}

TEST(RastencBitWriter, FlaggedCodeEqualsTwoPuts) {
    std::vector<uint8_t> joined(8), separate(8);
    BitWriter a = rastenc::bit_writer_start(joined.data());
    BitWriter b = rastenc::bit_writer_start(separate.data());
    for (unsigned i = 0; i < 9; ++i) {
        const rastenc::CodeEntry entry{static_cast<uint16_t>(0x1a5 >> i), uint8_t(9 - i)};
        rastenc::put_flagged(a, i & 1, entry);
        rastenc::put_bits(b, i & 1, 1);
        rastenc::put_code(b, entry);
    }
    EXPECT_EQ(rastenc::bit_writer_finish(a), rastenc::bit_writer_finish(b));
    EXPECT_EQ(joined, separate);
}

// Random runs of units and tails (empty ones included, at every pending
// count), from a seed printed on failure: the same bits as the string
// built bit by bit, and no store beyond the last word.
TEST(RastencBitWriter, TailsEqualTheirBits) {
    std::mt19937 seeds(3301);
    for (int round = 0; round < 5000; ++round) {
        const uint32_t seed = seeds();
        std::mt19937 rng(seed);
        std::uniform_int_distribution<unsigned> count(1, 40), unit(1, 32), tail(0, 32);
        std::vector<uint8_t> out(200, 0xEE);
        BitWriter writer = rastenc::bit_writer_start(out.data());
        std::string expected;
        for (unsigned i = count(rng); i > 0; --i) {
            const bool isTail = !expected.empty() && (rng() & 1) != 0;
            const unsigned n = isTail ? ((rng() & 1) != 0 ? 0 : tail(rng)) : unit(rng);
            const uint32_t code = n == 0 ? 0 : static_cast<uint32_t>(rng()) >> (32 - n);
            if (isTail) {
                rastenc::put_tail(writer, code, n);
            } else {
                rastenc::put_bits(writer, code, n);
            }
            for (unsigned b = n; b > 0; --b) {
                expected += ((code >> (b - 1)) & 1) != 0 ? '1' : '0';
            }
        }
        expected.append((32 - expected.size() % 32) % 32, '0');
        const int32_t n = rastenc::bit_writer_finish(writer);
        ASSERT_EQ(bit_string(out, n), expected) << "seed " << seed;
        ASSERT_EQ(out[n], 0xEE) << "seed " << seed << ": stored past the last word";
    }
}

}  // namespace
