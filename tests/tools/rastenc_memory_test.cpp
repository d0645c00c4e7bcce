// The rastenc tool's memory: a header's claimed size is checked before any
// pixel memory is taken, and the image is coded a band at a time, so the
// peak does not grow with the height. Peaks are the child's largest
// resident set, measured against a run on a small image.
#include <gtest/gtest.h>

#include "tests/tools/png_files.h"
#include "tests/tools/tool_process.h"

namespace {

using namespace tooltest;

// Above any band's buffers, far below the smallest image the cases claim.
constexpr long kAllowedGrowthKilobytes = 8 << 10;

// Rows of a smooth pattern: a file of little size for any height.
void pattern_row(uint32_t y, std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i + y / 64);
    }
}

class RastencMemory : public ::testing::Test {
protected:
    void SetUp() override {
        // The address sanitizer holds freed memory back to catch late uses;
        // here its children free at once, so that their peak is their own.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS",
               ((sanitizer != nullptr ? std::string(sanitizer) + ":" : "") + "quarantine_size_mb=0")
                   .c_str(),
               1);
        const PngKind rgb{"rgb8", PNG_COLOR_TYPE_RGB, 8};
        ASSERT_TRUE(write_png_file(folder.path("small.png"), rgb, 256, 64, pattern_row));
        small = run_tool("rastenc", {"--form", "mode1", "--verify", folder.path("small.png")});
        ASSERT_EQ(small.status, 0) << small.errors;
    }

    TempFolder folder;
    ToolRun small;
};

TEST_F(RastencMemory, ClaimedSizesAreRefusedOrFailWithoutTakingTheirMemory) {
    struct Case {
        const char* name;
        uint32_t width, height;  // claimed by a file of a few dozen bytes
        const char* message;
    };
    const Case cases[] = {
        // 4.3 GB of pixels: above the limit on pixels.
        {"beyond the limits", 21845, 65535,
         "image of 21845 x 65535 pixels is above the limit of 300000000 pixels"},
        // 0.9 GB of pixels, within the limits: the data ends at the first row.
        {"within the limits", 20000, 15000, "damaged PNG: Not enough image data"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path("claims.png");
        folder.write("claims.png", claiming_png(c.width, c.height));
        const ToolRun run = run_tool("rastenc", {"--form", "mode1", path});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.errors, "rastenc: " + path + ": " + c.message + "\n") << c.name;
        EXPECT_LT(run.peakKilobytes, small.peakKilobytes + kAllowedGrowthKilobytes)
            << c.name << ": " << run.peakKilobytes << " kB against " << small.peakKilobytes;
    }
}

TEST_F(RastencMemory, ATallImageTakesNoMoreMemoryThanASmallOne) {
    // 50 MB of pixels, which the tool once held whole.
    const PngKind rgb{"rgb8", PNG_COLOR_TYPE_RGB, 8};
    ASSERT_TRUE(write_png_file(folder.path("tall.png"), rgb, 256, 65535, pattern_row));
    const ToolRun tall = run_tool("rastenc", {"--form", "mode1", "--verify", "--out",
                                              folder.path("tall.m1"), folder.path("tall.png")});
    ASSERT_EQ(tall.status, 0) << tall.errors;
    EXPECT_NE(tall.output.find("256 x 65535 pixels"), std::string::npos) << tall.output;
    EXPECT_LT(tall.peakKilobytes, small.peakKilobytes + kAllowedGrowthKilobytes)
        << tall.peakKilobytes << " kB against " << small.peakKilobytes;
}

}  // namespace
