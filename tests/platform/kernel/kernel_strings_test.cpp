// The ANSI string functions, including truncation and null arguments.
#include "platform/kernel/strings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks copying, joining, comparing and measuring of byte strings, mostly at their edges: short
// buffers, a count of 0, bytes above 0x7F and null pointers.
TEST(KernelStrings, CopyTruncatesAndAlwaysTerminates) {
    char buffer[8];
    // The filler shows which bytes a copy has touched.
    std::memset(buffer, '#', sizeof buffer);
    // The count of 4 includes the terminator: three characters and a null fill indexes 0 to 3, and
    // index 4 keeps its '#'.
    EXPECT_EQ(lstrcpynA(buffer, "LPT1:", 4), buffer);
    EXPECT_STREQ(buffer, "LPT");
    EXPECT_EQ(buffer[4], '#');
    lstrcpynA(buffer, "AB", 8);
    EXPECT_STREQ(buffer, "AB");
    buffer[0] = 'Q';
    // With a count of 0 nothing is written, not even a terminator.
    lstrcpynA(buffer, "AB", 0);
    EXPECT_EQ(buffer[0], 'Q');
    lstrcpyA(buffer, "LPT");
    lstrcatA(buffer, "2:");
    EXPECT_STREQ(buffer, "LPT2:");
    EXPECT_EQ(lstrlenA(buffer), 5);
}

TEST(KernelStrings, ComparisonIsByteOrderAndCaseSensitive) {
    struct Case {
        const char* a;
        const char* b;
        int exact;
        int folded;
    };
    // Results are exactly -1, 0 or 1, and null compares like an empty string. Byte 0x82 ranks
    // above 'A' (0x41), which holds only if bytes are compared as unsigned.
    const Case cases[] = {
        {"LPT1", "LPT1", 0, 0}, {"lpt1", "LPT1", 1, 0}, {"LPT", "LPT1", -1, -1},
        {"LPT2", "LPT1", 1, 1}, {"", "", 0, 0},         {"\x82\xa0", "A", 1, 1},
        {nullptr, "", 0, 0},    {"a", nullptr, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lstrcmpA(c.a, c.b), c.exact)
            << (c.a ? c.a : "null") << " " << (c.b ? c.b : "null");
        EXPECT_EQ(lstrcmpiA(c.a, c.b), c.folded);
    }
}

TEST(KernelStrings, NullPointersDoNotCrash) {
    char buffer[4] = "x";
    EXPECT_EQ(lstrcpyA(nullptr, "a"), nullptr);
    // A null source gives null and leaves the target alone, as the last check confirms.
    EXPECT_EQ(lstrcpyA(buffer, nullptr), nullptr);
    EXPECT_EQ(lstrcatA(buffer, nullptr), nullptr);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_STREQ(buffer, "x");
}

}  // namespace
