// The ten constant tables against the run and threshold notation they were
// defined in, the prefix property of each code table, and known entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "rastenc/tables/diff_codes.h"
#include "rastenc/tables/quantisers.h"

namespace {

using rastenc::CodeEntry;

// Holds a bare pointer and a size, so tables of different lengths fit in one array. An entry's
// index is the difference modulo the size, which has to be a power of two.
struct CodeTable {
    const char* name;
    const CodeEntry* entries;
    size_t size;
    const char* notation;  // "v: h/n" items and "first to last: h/n up" runs
};

// Describes a level table over the closed range lowest to highest, where levels[0] belongs to
// lowest. The threshold text is ascending, separated by commas and closed by a full stop that the
// test strips.
struct Quantiser {
    const char* name;
    const uint8_t* levels;
    int lowest;
    int highest;
    int levelCount;
    const char* thresholds;
};

using namespace rastenc;

// Code values are hexadecimal, lengths decimal. A negative difference is stored from the top end:
// -1 in DiffCode8 is entry 255. A run that goes on with "then" is still contiguous by index, since
// 127 is followed by -128, which is entry 128.
const CodeTable kCodeTables[] = {
    {"DiffCode7", DiffCode7.data(), DiffCode7.size(),
     "0: 1/1; 1: 3/3; 2: 2/4; 3: 3/6; 4: 35/8; 5: 68/9; 6 to 63, then -64 to -55: 1bc/11 up; -54 "
     "to -7: 0/10 up; -6: d3/10; -5: 6e/9; -4: 36/8; -3: c/6; -2: 1/4; -1: 2/3."},
    {"DiffCode8", DiffCode8.data(), DiffCode8.size(),
     "0: 0/2; 1: 5/3; 2: 8/4; 3: 1c/5; 4: 3c/6; 5: 7d/7; 6: 3d/7; 7: f8/8; 8: 1fa/9; 9: ff/9; 10: "
     "3f3/10; 11: 80/9; 12 to 127, then -128 to -17: 104/10 up; -16 to -11: 1f8/10 up; -10: 81/9; "
     "-9: 1f8/9; -8: 1fb/9; -7: f9/8; -6: 3e/7; -5: 7f/7; -4: 3d/6; -3: 1d/5; -2: 9/4; -1: 6/3."},
    {"DiffCode9", DiffCode9.data(), DiffCode9.size(),
     "0: 2/2; 1: f/4; 2: 3/4; 3: 1b/5; 4: c/5; 5: 3a/6; 6: 32/6; 7: 9/6; 8: 6a/7; 9: 61/7; 10: "
     "1/7; 11: d6/8; 12: 2f/8; 13: 2c/8; 14: 1af/9; 15: 18e/9; 16: 18a/9; 17: 5c/9; 18 to 19: 0/9 "
     "up; 20: 31e/10; 21: bb/10; 22 to 23: 18/10 up; 24 to 27: 680/11 up; 28: d0f/12; 29 to 31: "
     "3a/11 up; 32 to 255, then -256 to -37: 84/12 up; -36 to -33: 2e8/12 up; -32 to -28: 3d/11 "
     "up; -27 to -25: 684/11 up; -24 to -22: 1a/10 up; -21 to -20: 318/10 up; -19: 31f/10; -18 to "
     "-17: 2/9 up; -16: 18b/9; -15: 18d/9; -14: 1ae/9; -13: 2d/8; -12: c4/8; -11: d1/8; -10: 2/7; "
     "-9: 60/7; -8: 69/7; -7: a/6; -6: 33/6; -5: 3b/6; -4: d/5; -3: 1c/5; -2: 7/4; -1: 2/3."},
    {"DiffCode11", DiffCode11.data(), DiffCode11.size(),
     "0: f/4; 1: b/4; 2: 2/4; 3: 1b/5; 4: 11/5; 5: 1/5; 6: 35/6; 7: 28/6; 8: c/6; 9: 77/7; 10: "
     "56/7; 11: 49/7; 12: a/7; 13: ed/8; 14: d0/8; 15: a8/8; 16: 90/8; 17: 12/8; 18: 1d9/9; 19: "
     "1a4/9; 20: 154/9; 21: 12d/9; 22: 105/9; 23: 22/9; 24: 3b1/10; 25: 34c/10; 26: 2ad/10; 27: "
     "25e/10; 28: 20f/10; 29: 58/10; 30: 5/10; 31: 40/10; 32: 55f/11; 33: 69c/11; 34: 4b3/11; 35: "
     "87/11; 36 to 38: b4/11 up; 39 to 40: d3e/12 up; 41 to 42: ec0/12 up; 43 to 48: 172/12 up; 49 "
     "to 50: 2fe/13 up; 51 to 1023, then -1024 to -78: 680/13 up; -77 to -62: 1040/13 up; -61 to "
     "-54: 1070/13 up; -53 to -51: 12c8/13 up; -50 to -44: 178/12 up; -43 to -42: ec2/12 up; -41 "
     "to -40: 8/11 up; -39: 86/11; -38 to -37: b7/11 up; -36 to -35: 558/11 up; -34: 55e/11; -33 "
     "to -32: 69d/11 up; -31 to -30: 41/10 up; -29: 59/10; -28: 258/10; -27: 25f/10; -26: 2ae/10; "
     "-25: 34d/10; -24: 3/9; -23: 23/9; -22: 106/9; -21: 12e/9; -20: 155/9; -19: 1a5/9; -18: 0/8; "
     "-17: 13/8; -16: 91/8; -15: a9/8; -14: d1/8; -13: 1/7; -12: 40/7; -11: 4a/7; -10: 57/7; -9: "
     "1/6; -8: 21/6; -7: 29/6; -6: 3a/6; -5: 3/5; -4: 13/5; -3: 1c/5; -2: 7/4; -1: c/4."},
};

// An input's level is the number of thresholds less than or equal to it. The signed tables span
// -255 to 255, so their entry for 0 is at index 255.
const Quantiser kQuantisers[] = {
    {"FlatQuantY", FlatQuantY.data(), 0, 255, 128,
     "11, 16, 21, 26, 30, 34, 37, 41, 44, 47, 50, 53, 56, 59, 62, 64, 67, 70, 72, 75, 77, 80, 82, "
     "84, 87, 89, 91, 93, 96, 98, 100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, "
     "126, 128, 130, 132, 133, 135, 137, 139, 141, 143, 144, 146, 148, 150, 151, 153, 155, 156, "
     "158, 160, 162, 163, 165, 167, 168, 170, 171, 173, 175, 176, 178, 180, 181, 183, 184, 186, "
     "187, 189, 190, 192, 194, 195, 197, 198, 200, 201, 203, 204, 206, 207, 209, 210, 212, 213, "
     "214, 216, 217, 219, 220, 222, 223, 225, 226, 227, 229, 230, 232, 233, 234, 236, 237, 239, "
     "240, 241, 243, 244, 245, 247, 248, 249, 251, 252, 253, 255."},
    {"FlatQuantU", FlatQuantU.data(), -255, 255, 128,
     "-235, -220, -208, -197, -187, -178, -170, -163, -155, -149, -142, -136, -130, -125, -119, "
     "-114, -109, -104, -100, -95, -90, -86, -82, -77, -73, -69, -65, -61, -57, -54, -50, -46, "
     "-43, -39, -35, -32, -28, -25, -21, -18, -15, -11, -8, -4, -1, 1, 4, 8, 11, 14, 18, 21, 24, "
     "27, 30, 34, 37, 40, 43, 46, 49, 52, 55, 59, 62, 65, 68, 71, 74, 77, 80, 83, 86, 89, 92, 95, "
     "99, 102, 105, 108, 111, 114, 117, 120, 123, 126, 129, 132, 135, 139, 142, 145, 148, 151, "
     "154, 157, 160, 163, 166, 169, 172, 175, 178, 182, 185, 188, 191, 194, 197, 200, 203, 206, "
     "209, 212, 215, 219, 222, 225, 228, 231, 234, 237, 240, 243, 246, 249, 252."},
    {"FlatQuantV", FlatQuantV.data(), -255, 255, 128,
     "-243, -233, -224, -215, -208, -201, -194, -188, -182, -176, -171, -165, -160, -155, -150, "
     "-145, -141, -136, -132, -127, -123, -119, -115, -111, -106, -103, -99, -95, -91, -87, -84, "
     "-80, -76, -73, -69, -66, -62, -59, -56, -52, -49, -46, -43, -39, -36, -33, -30, -26, -23, "
     "-20, -17, -14, -11, -7, -4, -1, 1, 4, 7, 11, 14, 17, 20, 23, 27, 30, 33, 36, 39, 42, 46, 49, "
     "52, 55, 58, 62, 65, 68, 71, 75, 78, 81, 85, 88, 91, 95, 98, 101, 105, 108, 112, 115, 119, "
     "122, 126, 129, 133, 137, 140, 144, 148, 151, 155, 159, 163, 166, 170, 174, 178, 182, 186, "
     "190, 193, 197, 201, 205, 209, 213, 218, 222, 226, 230, 234, 238, 243, 247, 251."},
    {"DetailQuantY", DetailQuantY.data(), 0, 255, 32,
     "26, 41, 53, 64, 75, 84, 93, 102, 110, 118, 126, 133, 141, 148, 155, 162, 168, 175, 181, 187, "
     "194, 200, 206, 212, 217, 223, 229, 234, 240, 245, 251."},
    {"DetailQuantU", DetailQuantU.data(), -255, 255, 32,
     "-196, -162, -136, -114, -94, -77, -61, -45, -31, -17, -3, 10, 23, 35, 48, 60, 72, 84, 97, "
     "109, 121, 133, 145, 158, 170, 182, 194, 207, 219, 231, 243."},
    {"DetailQuantV", DetailQuantV.data(), -255, 255, 32,
     "-215, -188, -165, -145, -127, -110, -94, -79, -65, -52, -39, -26, -13, 0, 12, 25, 38, 50, "
     "63, 76, 89, 103, 116, 130, 145, 160, 175, 190, 206, 222, 239."},
};

// Leaves the blanks around each part in place, since the number parsing that follows skips leading
// ones. Empty text gives no parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

// Expands the notation independently of the library's run lists.
std::vector<CodeEntry> expand_notation(const std::string& notation, size_t size) {
    // Starts with length 0 everywhere. An entry that no item covers keeps it and fails the
    // comparison with any real code, whose length is at least 1.
    std::vector<CodeEntry> table(size, CodeEntry{0, 0});
    // The substr drops the closing full stop, so the last item ends like the others.
    for (std::string item : split(notation.substr(0, notation.size() - 1), ';')) {
        const size_t colon = item.rfind(':');
        std::istringstream values(item.substr(0, colon));
        std::vector<long> numbers;
        std::string word;
        while (values >> word) {
            if (word != "to" && word != "then") {
                // stol stops at the comma, so "63," reads as 63. The item "6 to 63, then -64 to
                // -55" yields 6, 63, -64 and -55, of which only the first and last are used below.
                numbers.push_back(std::stol(word));
            }
        }
        const std::string code = item.substr(colon + 1);
        const size_t slash = code.find('/');
        // Skips the leading blank and reads base 16, so 1bc is 444. The length below is decimal,
        // and its parse stops before a trailing "up".
        const unsigned value = std::stoul(code.substr(0, slash), nullptr, 16);
        const unsigned length = std::stoul(code.substr(slash + 1));
        // Masking maps a negative difference to its index: -6 in a table of 128 becomes 122.
        const size_t first = static_cast<size_t>(numbers.front()) & (size - 1);
        // The masked distance also works across the jump from positive to negative. For 6 to -55
        // in a table of 128, -61 masks to 67, giving 68 entries: 58 up to 63 and 10 from -64. A
        // single value has distance 0 and count 1.
        const size_t count =
            (static_cast<size_t>(numbers.back() - numbers.front()) & (size - 1)) + 1;
        for (size_t i = 0; i < count; ++i) {
            // Codes rise by one per entry, so the run that starts at 1bc with 68 entries ends at
            // 1ff. The index is masked as well, so a run cannot write past the table.
            table[(first + i) & (size - 1)] = {static_cast<uint16_t>(value + i),
                                               static_cast<uint8_t>(length)};
        }
    }
    return table;
}

// Stops at the first differing entry, and the printed index is the masked one: subtract the table
// size from an index in the upper half to get the negative difference.
TEST(RastencCodeTables, MatchTheirNotation) {
    for (const CodeTable& t : kCodeTables) {
        const std::vector<CodeEntry> expected = expand_notation(t.notation, t.size);
        for (size_t i = 0; i < t.size; ++i) {
            ASSERT_EQ(t.entries[i].code, expected[i].code) << t.name << " index " << i;
            ASSERT_EQ(t.entries[i].length, expected[i].length) << t.name << " index " << i;
        }
    }
}

TEST(RastencCodeTables, ArePrefixCodes) {
    for (const CodeTable& t : kCodeTables) {
        // Left-aligned to 13 bits and sorted, a code can only be the start
        // of the code right after it.
        std::vector<std::pair<uint32_t, CodeEntry>> sorted;
        // Sums 2^-length over all codes. By Kraft's inequality no prefix code can exceed 1, and
        // each term is a power of two, so the sum carries no rounding error.
        double kraft = 0;
        for (size_t i = 0; i < t.size; ++i) {
            const CodeEntry e = t.entries[i];
            // Both length checks must come before the shifts below: 13 - length would be negative
            // for a longer code, and a length of 0 would mean an unfilled entry.
            ASSERT_GE(e.length, 1) << t.name;
            ASSERT_LE(e.length, 13) << t.name;
            // A code with bits above its length would spill into its neighbours' range once it is
            // left-aligned.
            ASSERT_LT(e.code, 1u << e.length) << t.name << " index " << i;
            // Left-aligned, a code marks the start of the range of 13-bit words that begin with
            // it: 1/1 becomes 1000 in hex and covers the upper half.
            sorted.push_back({static_cast<uint32_t>(e.code) << (13 - e.length), e});
            kraft += 1.0 / (1u << e.length);
        }
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        for (size_t i = 0; i + 1 < sorted.size(); ++i) {
            const CodeEntry shorter = sorted[i].second, next = sorted[i + 1].second;
            // Cuts the next code to the shorter length and compares. In DiffCode8, 0/2 is followed
            // by 80/9, and 80 shifted right by 7 is 1, not 0, so there is no clash. With equal
            // lengths the shift is 0, which catches duplicate codes.
            const bool prefix = next.length >= shorter.length &&
                                (next.code >> (next.length - shorter.length)) == shorter.code;
            ASSERT_FALSE(prefix) << t.name << ": code " << std::hex << shorter.code << "/"
                                 << std::dec << int{shorter.length} << " starts another";
        }
        EXPECT_LE(kraft, 1.0) << t.name;
    }
}

// These literals bypass the notation parser, so an error in expand_notation cannot hide behind the
// comparison above.
TEST(RastencCodeTables, KnownEntries) {
    struct Case {
        const CodeEntry* table;
        unsigned index;
        uint16_t code;
        uint8_t length;
    };
    // Several cases sit at the ends of long runs. Index 1970 of DiffCode11 stands for -78, the
    // last entry of the run from 51: 680 + (1970 - 51), or 77f in hex, gives dff.
    const Case cases[] = {
        {DiffCode8.data(), 0, 0x0, 2},           {DiffCode8.data(), 255, 0x6, 3},
        {DiffCode8.data(), 12, 0x104, 10},       {DiffCode8.data(), 256 - 17, 0x1e7, 10},
        {DiffCode11.data(), 51, 0x680, 13},      {DiffCode11.data(), 1970, 0xdff, 13},
        {DiffCode9.data(), 512 - 19, 0x31f, 10}, {DiffCode7.data(), 0, 0x1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table[c.index].code, c.code) << "index " << c.index;
        EXPECT_EQ(c.table[c.index].length, c.length) << "index " << c.index;
    }
}

TEST(RastencQuantisers, MatchTheirThresholds) {
    for (const Quantiser& q : kQuantisers) {
        std::vector<int> thresholds;
        // Removes the full stop before splitting. stoi skips the blank after each comma.
        for (const std::string& t :
             split(std::string(q.thresholds, std::strlen(q.thresholds) - 1), ',')) {
            thresholds.push_back(std::stoi(t));
        }
        // A list of n thresholds separates n + 1 levels, so 31 numbers belong to a table of 32.
        // Checking this first keeps a mistyped list from showing up as a confusing level mismatch.
        ASSERT_EQ(static_cast<int>(thresholds.size()), q.levelCount - 1) << q.name;
        for (int x = q.lowest; x <= q.highest; ++x) {
            // Uses t <= x, so an input equal to a threshold already belongs to the upper level: in
            // FlatQuantY, 10 gives 0 and 11 gives 1.
            const auto level =
                std::count_if(thresholds.begin(), thresholds.end(), [x](int t) { return t <= x; });
            ASSERT_EQ(q.levels[x - q.lowest], level) << q.name << " index " << x;
        }
        // Both ends of the range must reach the extreme levels, so no level is lost at either
        // side.
        EXPECT_EQ(q.levels[0], 0) << q.name;
        EXPECT_EQ(q.levels[q.highest - q.lowest], q.levelCount - 1) << q.name;
    }
}

TEST(RastencQuantisers, KnownLevels) {
    for (int x = 0; x <= 10; ++x) {
        EXPECT_EQ(FlatQuantY[x], 0);
    }
    EXPECT_EQ(FlatQuantY[128], 45);
    EXPECT_EQ(FlatQuantY[255], 127);
    // The U thresholds around zero are -1 and 1, so -1 and 0 share level 45 and 1 starts level 46.
    // The V table has the same pair, at levels 56 and 57.
    EXPECT_EQ(quant_level(FlatQuantU, -1), 45);
    EXPECT_EQ(quant_level(FlatQuantU, 0), 45);
    EXPECT_EQ(quant_level(FlatQuantU, 1), 46);
    EXPECT_EQ(quant_level(FlatQuantV, -1), 56);
    EXPECT_EQ(quant_level(FlatQuantV, 0), 56);
    EXPECT_EQ(quant_level(FlatQuantV, 1), 57);
    EXPECT_EQ(DetailQuantY[128], 11);
    // The last threshold is 251, so the five top inputs all fall in the highest level.
    for (int x = 251; x <= 255; ++x) {
        EXPECT_EQ(DetailQuantY[x], 31);
    }
    // Thresholds -3 and 10 enclose one level of thirteen inputs, and both of its edges are tested.
    for (int x = -3; x <= 9; ++x) {
        EXPECT_EQ(quant_level(DetailQuantU, x), 11);
    }
    // Unlike the flat tables, this one has a threshold at 0 itself, so -1 and 0 fall into
    // different levels.
    EXPECT_EQ(quant_level(DetailQuantV, -1), 13);
    EXPECT_EQ(quant_level(DetailQuantV, 0), 14);
}

}  // namespace
