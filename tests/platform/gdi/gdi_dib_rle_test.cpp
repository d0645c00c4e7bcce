// The run-length decoder alone: the spans each code sets, where and how a
// stream ends, and what it drops outside the bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/dib_rle.h"

namespace {

using platform::gdi::decode_rle;
using platform::gdi::RleEnd;
using platform::gdi::RleSpan;

// Spans as "row,x:index index ...;".
void record(void* context, const RleSpan& span) {
    // The context is the caller's string. Spans are appended in the order they arrive, so the text
    // checks their order as well as their content.
    std::string& s = *static_cast<std::string*>(context);
    s += std::to_string(span.row) + "," + std::to_string(span.x) + ":";
    for (size_t i = 0; i < span.count; ++i) {
        s += (i == 0 ? "" : " ") + std::to_string(span.indices[i]);
    }
    s += ";";
}

struct Case {
    const char* name;
    int bits;
    int64_t width, height;
    std::vector<uint8_t> stream;
    // Null for the one stream whose text would be too long to write out; the test then checks its
    // features instead.
    const char* spans;
    RleEnd end;
    // The start of the code that ended decoding: the end code itself, or the code that was cut.
    // When the data runs out between codes it equals the stream's size.
    size_t offset;
};

TEST(GdiDibRle, DecodesEveryCodeAndEndsWhereTheStreamSays) {
    // In the first stream the end of line leads to row 1, x = 0, and the delta 4, 1 to row 2, x =
    // 4, where index 9 is set. The codes take 2, 6, 2, 4 and 2 bytes, so the end code starts at
    // 16, and the byte after it is not looked at. In the second, the last absolute run starts at x
    // = 6 of 8, so only two of its five indices are kept.
    const Case cases[] = {
        {"8-bit run, absolute run with padding, end of line, delta, end",
         8,
         8,
         4,
         {0x02, 0x07, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x02, 0x04, 0x01, 0x01,
          0x09, 0x00, 0x01, 0xEE},
         "0,0:7 7;0,2:1 2 3;2,4:9;",
         RleEnd::EndOfBitmap,
         16},
        {"4-bit runs alternate nibbles; absolute runs are padded to words",
         4,
         8,
         2,
         {0x03, 0xAB, 0x00, 0x03, 0x12, 0x30, 0x00, 0x05, 0x45, 0x67, 0x80, 0x00, 0x00, 0x01},
         "0,0:10 11 10;0,3:1 2 3;0,6:4 5;",
         RleEnd::EndOfBitmap,
         12},
        {"runs clipped at the row's end, and nothing past it",
         8,
         3,
         1,
         {0x05, 0x01, 0x02, 0x02, 0x00, 0x01},
         "0,0:1 1 1;",
         RleEnd::EndOfBitmap,
         4},
        {"rows past the top are dropped, the stream goes on",
         8,
         2,
         1,
         {0x00, 0x02, 0x00, 0x05, 0x01, 0x01, 0x00, 0x00, 0x01, 0x02, 0x00, 0x01},
         "",
         RleEnd::EndOfBitmap,
         10},
        {"delta by the most in both directions",
         8,
         600,
         600,
         {0x00, 0x02, 0xFF, 0xFF, 0x00, 0x02, 0xFF, 0xFF, 0x01, 0x05},
         "510,510:5;",
         RleEnd::DataEnded,
         10},
        {"data ends between codes", 8, 4, 1, {0x01, 0x03}, "0,0:3;", RleEnd::DataEnded, 2},
        {"empty stream", 8, 4, 1, {}, "", RleEnd::DataEnded, 0},
        {"cut after a run's count", 8, 4, 1, {0x01, 0x03, 0x02}, "0,0:3;", RleEnd::CutShort, 2},
        {"cut after an escape", 8, 4, 1, {0x00}, "", RleEnd::CutShort, 0},
        {"cut inside a delta", 8, 4, 1, {0x00, 0x02, 0x01}, "", RleEnd::CutShort, 0},
        {"cut inside an absolute run",
         8,
         8,
         1,
         {0x00, 0x05, 0x01, 0x02, 0x03, 0x04},
         "",
         RleEnd::CutShort,
         0},
        {"cut inside a 4-bit absolute run",
         4,
         8,
         1,
         {0x00, 0x05, 0x12, 0x34},
         "",
         RleEnd::CutShort,
         0},
        {"an absolute run's padding may be missing at the end",
         8,
         4,
         1,
         {0x00, 0x03, 0x01, 0x02, 0x03},
         "0,0:1 2 3;",
         RleEnd::DataEnded,
         5},
        {"255-pixel runs on a wide row",
         8,
         300,
         1,
         {0xFF, 0x04, 0xFF, 0x04},
         nullptr,
         RleEnd::DataEnded,
         4},
    };
    for (const Case& c : cases) {
        std::string spans;
        const auto result =
            decode_rle(c.stream.data(), c.stream.size(), c.bits, c.width, c.height, record, &spans);
        if (c.spans != nullptr) {
            EXPECT_EQ(spans, c.spans) << c.name;
        } else {
            // The first run fills x = 0 to 254 and the second starts at 255, where 45 of its 255
            // pixels still fit.
            EXPECT_EQ(spans.substr(0, 4), "0,0:") << c.name;
            EXPECT_NE(spans.find(";0,255:4 4"), std::string::npos) << c.name;
            // Counting the character works because the row and x numbers in this text contain no
            // 4.
            EXPECT_EQ(std::count(spans.begin(), spans.end(), '4'), 300) << "clipped to 300";
        }
        EXPECT_EQ(result.end, c.end) << c.name;
        EXPECT_EQ(result.offset, c.offset) << c.name;
    }
}

TEST(GdiDibRle, ReadsNoByteOutsideItsStream) {
    // Every prefix of a stream with every code, each in a buffer of its own
    // exact size, so that the sanitizers see any read past it.
    const std::vector<uint8_t> full = {0x03, 0x21, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04,
                                       0x00, 0x00, 0x00, 0x02, 0x01, 0x01, 0x00, 0x03,
                                       0x05, 0x06, 0x07, 0x00, 0x00, 0x01};
    // The same bytes are a full stream at both depths. With 8 bits the absolute run of 4 takes
    // four bytes; with 4 bits it takes two, and the next two, 03 04, become a run. Both readings
    // meet again at the final end code.
    for (int bits : {4, 8}) {
        for (size_t n = 0; n <= full.size(); ++n) {
            std::vector<uint8_t> prefix(full.begin(), full.begin() + static_cast<ptrdiff_t>(n));
            std::string spans;
            const auto result =
                decode_rle(prefix.data(), prefix.size(), bits, 16, 4, record, &spans);
            EXPECT_LE(result.offset, n);
            // The end code is the last two bytes, so even a prefix one byte short must not report
            // the end of the bitmap.
            EXPECT_EQ(result.end == RleEnd::EndOfBitmap, n == full.size()) << bits << " " << n;
        }
    }
}

}  // namespace
