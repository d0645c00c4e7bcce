// Byte-exact outputs of every encoder for small hand-worked blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rastenc/rastenc32.h"

namespace {

using Encoder = int32_t(KSV_WINAPI*)(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);

// Feeds small blocks of 3-byte pixels to the encoders and compares every byte they return with a
// fixed answer. Each table entry carries the encoder, its input lines, their geometry and the
// expected output, and one test walks the table, so a new case needs only a new entry. Width
// counts pixels while stride counts bytes: two pixels go with a stride of 6. Entries for the
// last-line encoders may hold a single line and a stride of 0.
struct Vector {
    const char* name;
    Encoder encode;
    std::vector<uint8_t> lines;  // current line, then the next line at `stride`
    uint16_t stride;
    uint16_t width;
    std::vector<uint8_t> expected;
};

// Gives a block of one value: 12 bytes are two lines of two pixels, and 6 bytes are the single
// line of a last-line case.
std::vector<uint8_t> filled(size_t n, uint8_t value) {
    return std::vector<uint8_t>(n, value);
}

// Each half is 6 bytes, one line of two pixels, so with a stride of 6 the current line is all
// `upper` and the next all `lower`: an edge between the lines.
std::vector<uint8_t> halves(uint8_t upper, uint8_t lower) {
    std::vector<uint8_t> v(6, upper);
    v.insert(v.end(), 6, lower);
    return v;
}

// Current line (10,20,30) (200,100,50) (0,0,0); next line (10,20,30) (10,20,30)
// (255,255,255).
const std::vector<uint8_t> kMixed = {10, 20, 30, 200, 100, 50, 0,   0,   0,
                                     10, 20, 30, 10,  20,  30, 255, 255, 255};

// Turns bytes into text so that a mismatch prints as readable hex: 0x3c gives "3c ", high digit
// first.
std::string hex(const uint8_t* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
        s += ' ';
    }
    return s;
}

// Copies kMixed, so it must stay below it: objects in one file are initialized in order of
// definition. Every expected output is a multiple of four bytes long, trailing zeros included;
// they are part of the result and must not be trimmed. The mixed block goes to both the ordinary
// and the last-line encoder of each form with the same stride and width, and the differing answers
// show the effect of the next line.
const Vector kVectors[] = {
    {"mode1 zeros", CwacsMode1Encode, filled(12, 0), 6, 2, {0x3c, 0xb3, 0xe0, 0x00}},
    {"mode1 ones", CwacsMode1Encode, filled(12, 255), 6, 2, {0x2c, 0x93, 0xe0, 0x00}},
    {"mode1 edge", CwacsMode1Encode, halves(255, 0), 6, 2, {0xa0, 0x7b, 0xc6, 0x00}},
    {"mode1 last zeros", CwacsMode1EncodeLastLine, filled(6, 0), 0, 2, {0x3c, 0xb3, 0xe0, 0x00}},
    {"mode1 width 1", CwacsMode1Encode, filled(6, 0), 3, 1, {0x3c, 0xb3, 0xe0, 0x00}},
    {"mode1 width 8",
     CwacsMode1Encode,
     filled(48, 0),
     24,
     8,
     {0x3c, 0xb3, 0xe0, 0x00, 0x00, 0x00, 0x00, 0x00}},
    // Sixteen pixels: the eight-block analysis path, then seven zero blocks.
    {"mode1 width 16",
     CwacsMode1Encode,
     filled(96, 0),
     48,
     16,
     {0x3c, 0xb3, 0xe0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"mode1 mixed",
     CwacsMode1Encode,
     kMixed,
     9,
     3,
     {0xbc, 0xbe, 0xf8, 0xff, 0x7f, 0xdd, 0xc0, 0x00}},
    {"mode1 last mixed",
     CwacsMode1EncodeLastLine,
     kMixed,
     9,
     3,
     {0xbc, 0xff, 0xde, 0xf3, 0xcb, 0x3e, 0x00, 0x00}},
    {"mode2 zeros",
     CwacsMode2Encode,
     filled(12, 0),
     6,
     2,
     {0x63, 0xe4, 0x6a, 0x46, 0x00, 0x00, 0x00, 0x00}},
    {"mode2 edge", CwacsMode2Encode, halves(255, 0), 6, 2, {0x85, 0x86, 0x06, 0xc0}},
    {"mode2 last zeros",
     CwacsMode2EncodeLastLine,
     filled(6, 0),
     0,
     2,
     {0x63, 0xe4, 0x6a, 0x46, 0x00, 0x00, 0x00, 0x00}},
    {"mode2 mixed",
     CwacsMode2Encode,
     kMixed,
     9,
     3,
     {0x84, 0x66, 0xc6, 0xaf, 0xf3, 0x7e, 0xd7, 0x00}},
    {"mode2 last mixed",
     CwacsMode2EncodeLastLine,
     kMixed,
     9,
     3,
     {0x84, 0xa6, 0xe3, 0x79, 0xd8, 0xf9, 0x1a, 0x91, 0x80, 0x00, 0x00, 0x00}},
    {"ls zeros",
     CwacsLsEncode,
     filled(12, 0),
     6,
     2,
     {0x82, 0x77, 0xff, 0xff, 0xff, 0xff, 0xff, 0x80}},
    {"ls ones",
     CwacsLsEncode,
     filled(12, 255),
     6,
     2,
     {0x38, 0x6f, 0xff, 0xff, 0xff, 0xff, 0xff, 0x80}},
    {"ls last zeros",
     CwacsLsEncodeLastLine,
     filled(6, 0),
     0,
     2,
     {0x82, 0x77, 0xff, 0xff, 0x80, 0x00, 0x00, 0x00}},
    {"ls mixed", CwacsLsEncode, kMixed, 9, 3, {0xaa, 0x8b, 0xa8, 0xbd, 0xb7, 0xc0, 0x62,
                                               0x10, 0x0a, 0x68, 0x91, 0x23, 0x42, 0x41,
                                               0xd9, 0xbb, 0xe6, 0xa1, 0x6a, 0x77, 0xf8,
                                               0x7f, 0xfc, 0x4f, 0xff, 0xc0, 0x00, 0x00}},
    {"ls last mixed",
     CwacsLsEncodeLastLine,
     kMixed,
     9,
     3,
     {0xdb, 0x7c, 0x2a, 0xa6, 0x89, 0x17, 0x46, 0xef, 0xc1, 0x2f, 0xea, 0x9e, 0x2f, 0xbe, 0x00,
      0x00}},
    {"nls zeros", CwacsNlsEncode, filled(12, 0), 6, 2, {0x11, 0x2a, 0x40, 0x00}},
    {"nls ones", CwacsNlsEncode, filled(12, 255), 6, 2, {0x09, 0x27, 0x48, 0x00}},
    {"nls edge",
     CwacsNlsEncode,
     halves(255, 0),
     6,
     2,
     {0x85, 0x20, 0x51, 0xd2, 0x40, 0x00, 0x00, 0x00}},
    {"nls last zeros", CwacsNlsEncodeLastLine, filled(6, 0), 0, 2, {0x11, 0x2a, 0x40, 0x00}},
    {"nls mixed", CwacsNlsEncode, kMixed, 9, 3, {0xe3, 0x3a, 0xda, 0x20, 0xdd, 0xcc, 0x0c,
                                                 0x3e, 0xa3, 0x78, 0x69, 0x9a, 0x70, 0xb8,
                                                 0x22, 0x5a, 0x1b, 0x48, 0x00, 0x00}},
    {"nls last mixed",
     CwacsNlsEncodeLastLine,
     kMixed,
     9,
     3,
     {0xec, 0x1b, 0x82, 0x37, 0xb0, 0x60, 0x29, 0x11, 0x10, 0x08, 0x1c, 0x00}},
};

TEST(RastencEncoderVectors, CompleteOutputMatches) {
    for (const Vector& v : kVectors) {
        // The longest expected output is 28 bytes, so 64 leave room for it and for untouched 0xAA
        // bytes behind it.
        std::vector<uint8_t> out(64, 0xAA);
        const int32_t n = v.encode(v.lines.data(), v.stride, out.data(), 0xBEEF, v.width);
        // This has to stop the test on a mismatch: only a length equal to the expected one makes
        // the reads below, `out[n]` included, stay inside the buffer. A negative result turns into
        // a huge size_t and fails here as well.
        ASSERT_EQ(static_cast<size_t>(n), v.expected.size()) << v.name;
        EXPECT_EQ(hex(out.data(), v.expected.size()), hex(v.expected.data(), v.expected.size()))
            << v.name;
        // The first byte after the output must still hold the fill value. For "mode1 zeros" n is
        // 4, so out[4] is checked.
        EXPECT_EQ(out[n], 0xAA) << v.name << ": wrote past the returned length";
    }
}

}  // namespace
