// The ternary raster operations, the pattern-free table and the rop2 table.
#include "dibops/rop3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <span>
#include <string>

namespace {

// Read bit i of the three operand bytes together and they spell i: 0xAA supplies the destination
// bit with value 1, 0xCC the source bit with value 2, 0xF0 the pattern bit with value 4. One call
// therefore evaluates the eight possible input combinations, and the result byte is the
// operation's truth table, which is the code itself.
TEST(DibRop3, OperandsOfTheBitConventionGiveTheCode) {
    for (uint32_t c = 0; c < 256; ++c) {
        EXPECT_EQ(DmmRop3(c, 0xAA, 0xCC, 0xF0, 1), c);
        EXPECT_EQ(DmmRop3(c | 0xABCD00, 0xAA, 0xCC, 0xF0, 1), c) << "code bits above 8";
        for (uint32_t p : {0x00u, 0xF0u, 0x5Au, 0xFFu}) {
            // 0xAA and 0xCC repeat after four bits, so without a pattern the result is one
            // four-bit entry written twice, which the factor 0x11 builds. The four values of p
            // show that the pattern byte has no influence when the flag is 0.
            EXPECT_EQ(DmmRop3(c, 0xAA, 0xCC, p, 0), DmmNoPatternTable[c] * 0x11) << c;
        }
    }
}

TEST(DibRop3, NamedOperations) {
    struct Case {
        uint8_t code;
        int flag;
        uint8_t d, s, p, expected;
    };
    // In the rows with flag 0 the pattern drops out: 0xF0 and 0x0F both leave the destination 0x3C
    // as it was. The casts cut the int that ~ produces back to a byte, since a negative int could
    // not initialise a uint8_t inside braces.
    const Case cases[] = {
        {0x01, 1, 0x12, 0x34, 0x40, uint8_t(~(0x12 | 0x34 | 0x40))},
        {0x5A, 1, 0x3C, 0x00, 0x0F, 0x3C ^ 0x0F},
        {0xB8, 1, 0x3C, 0x66, 0x0F, uint8_t(0x0F ^ (0x66 & (0x3C ^ 0x0F)))},
        {0xCC, 1, 0x3C, 0x66, 0x0F, 0x66},
        {0x01, 0, 0x12, 0x34, 0x40, uint8_t(~(0x12 | 0x34))},
        {0xF0, 0, 0x3C, 0x66, 0x0F, 0x3C},
        {0x0F, 0, 0x3C, 0x66, 0x0F, 0x3C},
        {0x16, 0, 0x3C, 0x66, 0x0F, 0x3C | 0x66},
        {0xB6, 0, 0x3C, 0x66, 0x0F, uint8_t(0x66 & ~0x3C)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DmmRop3(c.code, c.d, c.s, c.p, c.flag), c.expected) << int(c.code);
    }
}

// The first operand triple on which DmmCombine and the table differ for
// code and flag, with ps the pattern bytes tried; "" when none.
std::string CombineMismatch(uint8_t code, int flag, std::span<const uint8_t> ps) {
    for (int d = 0; d < 256; ++d) {
        for (int s = 0; s < 256; ++s) {
            for (uint8_t p : ps) {
                const auto dd = uint8_t(d), ss = uint8_t(s);
                uint8_t r = 0;
                // A run of one byte is combined, so the answer depends on this one triple alone
                // and the returned text names exactly the operands that failed.
                DmmCombine(code, &dd, &ss, &p, flag, 1, &r);
                if (r != DmmRop3(code, dd, ss, p, flag)) {
                    return "code " + std::to_string(code) + " flag " + std::to_string(flag) +
                           " d " + std::to_string(d) + " s " + std::to_string(s) + " p " +
                           std::to_string(p);
                }
            }
        }
    }
    return "";
}

// The codes the plain paths meet most, on every byte triple with and
// without a pattern.
TEST(DibRop3, CombineShortcutsEqualTheTableOnEveryByte) {
    std::array<uint8_t, 256> every;
    for (int p = 0; p < 256; ++p) {
        every[p] = uint8_t(p);
    }
    // Trying 256 pattern bytes costs 16,777,216 triples for one code and flag. The test below
    // covers the other codes with four pattern bytes instead, which is 262,144 triples.
    for (uint8_t code : {0x00, 0x0F, 0x33, 0x55, 0xCC, 0xF0, 0xFF}) {
        for (int flag : {0, 1}) {
            ASSERT_EQ(CombineMismatch(code, flag, every), "");
        }
    }
}

// Every code, on every destination and source byte, with all-clear,
// all-set and mixed pattern bytes.
TEST(DibRop3, CombineEqualsTheTableForEveryCode) {
    const uint8_t patterns[] = {0x00, 0xFF, 0x5A, 0xC3};
    for (int code = 0; code < 256; ++code) {
        for (int flag : {0, 1}) {
            ASSERT_EQ(CombineMismatch(uint8_t(code), flag, patterns), "");
        }
    }
}

// The pattern-free value is one half of the code (pattern all zeros: the
// lower half, or all ones: the upper half) except for thirteen codes.
TEST(DibRop3, NoPatternTableAgainstItsDefinition) {
    const uint8_t neither[] = {0x0F, 0x16, 0x1A, 0x1C, 0x25, 0x29, 0x49,
                               0x85, 0xB6, 0xD6, 0xE3, 0xE5, 0xF0};
    for (int c = 0; c < 256; ++c) {
        bool half = DmmNoPatternTable[c] == (c & 15) || DmmNoPatternTable[c] == (c >> 4);
        bool listed = std::find(std::begin(neither), std::end(neither), c) != std::end(neither);
        // Comparing two bools for inequality demands exactly one of them, so a code that is in the
        // list but also equals a half fails too. Code 0x0F has the halves 15 and 0, yet its entry
        // is 10, the destination.
        EXPECT_NE(half, listed) << c;
        EXPECT_LT(DmmNoPatternTable[c], 16);
    }
}

TEST(DibRop3, PatternUseAndTwoOperandCodes) {
    for (uint32_t c = 0; c < 256; ++c) {
        // The upper four bits of a code hold the results for a set pattern bit and the lower four
        // those for a clear one. Equal halves mean that the pattern cannot matter.
        EXPECT_EQ(DmmUsesPattern(c), (c >> 4) != (c & 15)) << c;
        const bool source = DmmRop3(c, 0xAA, 0x00, 0xF0, 1) != DmmRop3(c, 0xAA, 0xFF, 0xF0, 1);
        EXPECT_EQ(DmmUsesSource(c), source) << c;
    }
    EXPECT_TRUE(DmmUsesPattern(0x01));
    EXPECT_TRUE(DmmUsesPattern(0xF0));
    for (int t = 0; t < 16; ++t) {
        // The four bits of t are indexed by pattern and destination. Doubling a pair makes the
        // result the same for both source values. For rop2 13, t is 12: the pairs are 0 and 3, the
        // halves 0x0 and 0xF, and the code is 0xF0.
        uint8_t code = 0;
        for (int p = 0; p < 2; ++p) {
            unsigned pair = (t >> (2 * p)) & 3;
            code = static_cast<uint8_t>(code | (pair | pair << 2) << (4 * p));
        }
        EXPECT_EQ(DmmRop2Code(static_cast<int16_t>(t + 1)), code) << t;
    }
    EXPECT_EQ(DmmRop2Code(13), 0xF0);
    EXPECT_EQ(DmmRop2Code(11), 0xAA);
    // Values on either side of the range 1 to 16 map to the code that does nothing.
    EXPECT_EQ(DmmRop2Code(0), kRopNop);
    EXPECT_EQ(DmmRop2Code(17), kRopNop);
}

TEST(DibRop3, SpanFunctionsEqualTheOperations) {
    // The fixed seed gives the same operands in each run, so a failure can be repeated.
    std::mt19937 random(7);
    uint8_t d[64], s[64], p[64], r[64];
    for (int c = 0; c < 256; ++c) {
        for (int i = 0; i < 64; ++i) {
            d[i] = uint8_t(random()), s[i] = uint8_t(random()), p[i] = uint8_t(random());
        }
        DmmRopSpanTable[c](r, d, s, p, 64);
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(r[i], DmmRop3(c, d[i], s[i], p[i], 1)) << c;
        }
        for (int flag = 0; flag < 2; ++flag) {
            // The effective code folds the flag into the code, so that it can run as if a pattern
            // were present. The truth table operands settle this for any input. Code 0xF0 with
            // flag 0 becomes 0xAA, the plain destination.
            uint8_t e = DmmEffectiveCode(uint8_t(c), flag);
            EXPECT_EQ(DmmRop3(e, 0xAA, 0xCC, 0xF0, 1), DmmRop3(c, 0xAA, 0xCC, 0xF0, flag));
        }
    }
}

}  // namespace
