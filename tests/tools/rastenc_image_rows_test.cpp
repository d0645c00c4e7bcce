// The rastenc tool's image reading, band by band, against the whole-image
// reading it replaces: the simplified libpng reader for PNG (every colour
// type and depth, transparency, gamma, interlace), and the PNM rules.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/tools/png_files.h"
#include "tests/tools/tool_process.h"
#include "tools/rastenc/image_source.h"

namespace {

using namespace tooltest;
using rastenc_tool::open_image;

// The pixels as the tool read them before: the whole image at once,
// composed onto a zeroed buffer.
std::vector<uint8_t> whole_image(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng refuses an image whose version is not set, and the zeroed rest tells it that no read
    // is under way.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return {};
    }
    // The format has to be set between the two calls: PNG_IMAGE_SIZE and the conversion both go by
    // it. It gives three bytes a pixel, whatever the file holds.
    image.format = PNG_FORMAT_RGB;
    // The zeros are part of the result: with no background given, libpng composes transparent
    // pixels onto what the buffer already holds, here black.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image), 0);
    // A stride of 0 means rows packed without gaps, as rows_of lays them out. The call also
    // releases what libpng allocated for the image.
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        return {};
    }
    return pixels;
}

// Every row through the row source, two at a time as the tool reads them.
std::vector<uint8_t> rows_of(const std::string& path, std::string& error) {
    // An empty result stands for a failure either in opening or in reading, with the reason left
    // in error.
    const auto source = open_image(path, error);
    if (!source) {
        return {};
    }
    // Widening before the multiplication keeps the row size and the offsets made from it out of
    // 32-bit arithmetic.
    const size_t rowBytes = 3 * size_t{source->width()};
    std::vector<uint8_t> pixels(rowBytes * source->height());
    for (uint32_t row = 0; row < source->height(); row += 2) {
        // With 11 rows the loop starts at 0, 2, 4, 6, 8 and 10, and the last step asks for one row
        // instead of two.
        const uint32_t count = std::min<uint32_t>(2, source->height() - row);
        if (!source->read_rows(pixels.data() + row * rowBytes, count, error)) {
            return {};
        }
    }
    return pixels;
}

TEST(RastencImageRows, EveryPngKindReadsAsTheWholeImageDid) {
    // After the colour type and the depth come the flags for tRNS, gamma 1 and interlace, in that
    // order; the name repeats them for the failure message.
    const PngKind kinds[] = {
        {"grey1", PNG_COLOR_TYPE_GRAY, 1},
        {"grey2 tRNS", PNG_COLOR_TYPE_GRAY, 2, true},
        {"grey4", PNG_COLOR_TYPE_GRAY, 4},
        {"grey8 tRNS", PNG_COLOR_TYPE_GRAY, 8, true},
        {"grey16", PNG_COLOR_TYPE_GRAY, 16},
        {"grey16 gamma 1", PNG_COLOR_TYPE_GRAY, 16, false, true},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8},
        {"rgb8 gamma 1", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgb8 tRNS", PNG_COLOR_TYPE_RGB, 8, true},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16},
        {"rgb16 tRNS", PNG_COLOR_TYPE_RGB, 16, true},
        {"palette1", PNG_COLOR_TYPE_PALETTE, 1},
        {"palette4 tRNS", PNG_COLOR_TYPE_PALETTE, 4, true},
        {"palette8 tRNS gamma 1", PNG_COLOR_TYPE_PALETTE, 8, true, true},
        {"grey-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey-alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"rgba8 gamma 1", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true},
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"rgb8 interlaced", PNG_COLOR_TYPE_RGB, 8, false, false, true},
        {"rgba16 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, true},
        {"palette2 tRNS interlaced", PNG_COLOR_TYPE_PALETTE, 2, true, false, true},
    };
    // 1201 rows of 150 pixels take several bands of conversion, the last one
    // short and the image's last row alone.
    const struct { uint32_t width, height; } sizes[] = {{1, 1}, {37, 11}, {150, 1201}};
    TempFolder folder;
    // Each of the 66 images, 22 kinds in three sizes, gets its own seed. A failure prints it, so
    // the same rows can be made again.
    uint32_t seed = 1;
    for (const PngKind& kind : kinds) {
        for (const auto& size : sizes) {
            const std::string path = folder.path("image.png");
            ASSERT_TRUE(write_png_file(path, kind, size.width, size.height, random_rows(seed)));
            const std::vector<uint8_t> expected = whole_image(path);
            // Both readers return an empty vector on failure; without this line two failures would
            // compare as equal.
            ASSERT_FALSE(expected.empty()) << kind.name;
            std::string error;
            EXPECT_EQ(rows_of(path, error), expected)
                << kind.name << " " << size.width << "x" << size.height << " seed " << seed << ": "
                << error;
            ++seed;
        }
    }
}

TEST(RastencImageRows, PnmSamplesScaleToFullRange) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string file;
        std::vector<uint8_t> pixels;
    };
    // A sample becomes its share of 255, and a grey one fills all three channels: with maxval 3, 1
    // gives 85, and 7, above the maxval, gives 255. A comment may stand on its own line or after a
    // number. The last file is built with an explicit length because its first sample is a zero
    // byte, which would end a C string.
    const Case cases[] = {
        {"P6 maxval 255",
         std::string("P6 2 1 255\n") + "\x01\x02\x03\xfd\xfe\xff",
         {1, 2, 3, 253, 254, 255}},
        {"P5 grey, comments",
         "P5\n# made by hand\n2 # width\n1\n255\n\x10\x80",
         {16, 16, 16, 128, 128, 128}},
        {"P5 maxval 3, a sample above it",
         "P5 3 1 3\n\x01\x03\x07",
         {85, 85, 85, 255, 255, 255, 255, 255, 255}},
        {"P6 maxval 1", "P6 1 1 1\n" + std::string("\x00\x01\x01", 3), {0, 255, 255}},
    };
    for (const Case& c : cases) {
        folder.write("image.pnm", c.file);
        std::string error;
        EXPECT_EQ(rows_of(folder.path("image.pnm"), error), c.pixels) << c.name << ": " << error;
    }
}

TEST(RastencImageRows, SizesAreRefusedFromTheHeaderAlone) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string file;
        const char* message;
    };
    // A row of 21845 pixels takes 65535 bytes, the most that 16 bits hold, and 21846 would take
    // 65538. The third PNG keeps within both side limits and fails on its product, 1431612075
    // pixels. The PNM has no samples after its header, so its refusal can come from nothing but
    // the header.
    const Case cases[] = {
        {"PNG too wide", claiming_png(21846, 1), "image width 21846 is above"},
        {"PNG too tall", claiming_png(1, 65536), "image height 65536 is above"},
        {"PNG of too many pixels", claiming_png(21845, 65535), "above the limit of 300000000"},
        {"PNG wider than libpng's own limit", claiming_png(2000000, 1),
         "image width 2000000 is above"},
        {"PNM of too many pixels", "P6 20000 20000 255\n", "above the limit of 300000000"},
    };
    for (const Case& c : cases) {
        folder.write("image", c.file);
        std::string error;
        // The size has to be refused on opening, before a caller learns a width or height to
        // allocate for.
        EXPECT_EQ(open_image(folder.path("image"), error), nullptr) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST(RastencImageRows, DataEndingEarlyFailsAtItsRow) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string file;
        const char* message;
    };
    // 20000 x 15000 is exactly the limit of 300000000 pixels, so the PNG opens and fails on its
    // data. The PNM needs 48 bytes and has 41: rows 0 and 1 can be read, the pair from row 2 comes
    // up short.
    const Case cases[] = {
        {"PNG", claiming_png(20000, 15000), "damaged PNG"},
        {"PNM", std::string("P6 4 4 255\n") + std::string(3 * 4 * 3 + 5, 'x'),
         "shorter than its header"},
    };
    for (const Case& c : cases) {
        folder.write("image", c.file);
        std::string error;
        // rows_of drops the rows it had already read, so an image cut short does not pass for a
        // smaller one.
        EXPECT_TRUE(rows_of(folder.path("image"), error).empty()) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
