// PNG files of DIB sections: what is written is read back pixel for pixel.
#include "platform/gdi/png_io.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "page_fixture.h"

namespace {

class GdiPng : public GdiTest {};

TEST_F(GdiPng, WritesAndReadsBackEveryPixel) {
    char tmpl[] = "/tmp/gdi-png-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string file = std::string(tmpl) + "/page.png";
    {
        // A bottom-up page, so the writer has to turn the row order round to match the file.
        Page p(7, 5, false);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                // Each channel follows x and y differently, so swapped channels or mirrored rows
                // and columns show up. Pixel 6,4 is RGB(180, 200, 100).
                p.set(x, y, RGB(x * 30, y * 50, (x + y) * 10));
            }
        }
        ASSERT_TRUE(platform::write_png(p.bitmap, file));
        void* bits = nullptr;
        const HBITMAP back = platform::read_png(file, &bits);
        ASSERT_NE(back, 0u);
        EXPECT_NE(bits, nullptr);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                ASSERT_EQ(platform::dib_pixel(back, x, y), p.at(x, y)) << x << "," << y;
            }
        }
        DeleteObject(back);
    }
    // Failures are reported as 0 or false: a missing file on reading, no bitmap on writing.
    EXPECT_EQ(platform::read_png(std::string(tmpl) + "/missing.png", nullptr), 0u);
    EXPECT_FALSE(platform::write_png(0, file));
    // The directory must be empty before rmdir can remove it.
    unlink(file.c_str());
    rmdir(tmpl);
}

}  // namespace
