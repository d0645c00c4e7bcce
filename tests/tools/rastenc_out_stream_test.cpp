// The stream the rastenc tool writes is the encoders' own output on the
// image's pixels band by band, as when the tool held the whole image: the
// page's row pairs two-line, a final odd row last-line.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "rastenc/rastenc32.h"
#include "tests/tools/png_files.h"
#include "tests/tools/tool_process.h"

namespace {

using namespace tooltest;

using Encoder = int32_t (*)(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);

// Joins a --form word to the two encoders that together code an image: pair takes two lines at a
// time, last a single final line. They share one signature, so encoded can choose by pointer.
struct Form {
    const char* name;
    Encoder pair, last;
};

const Form kForms[] = {
    {"mode1", CwacsMode1Encode, CwacsMode1EncodeLastLine},
    {"mode2", CwacsMode2Encode, CwacsMode2EncodeLastLine},
    {"ls", CwacsLsEncode, CwacsLsEncodeLastLine},
    {"nls", CwacsNlsEncode, CwacsNlsEncodeLastLine},
};

// Rows are packed at 3 * width bytes with no padding, the stride that encoded assumes.
struct Pixels {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Builds the expected stream by calling the encoders directly and joining their output, band after
// band with nothing in between.
std::string encoded(const Form& form, const Pixels& image) {
    // The encoders take a 16-bit stride, which holds for widths up to 21845; the images here need
    // 903 and 450 bytes.
    const auto stride = static_cast<uint16_t>(3 * image.width);
    // Room for one band, reused for each: 4 * 76 * 160 / 32 + 8 = 1528 bytes at width 150.
    std::vector<uint8_t> out(4 * (image.width / 2 + 1) * 160 / 32 + 8);
    std::string stream;
    for (uint32_t row = 0; row < image.height; row += 2) {
        const uint8_t* lines = image.rgb.data() + size_t{row} * stride;
        // Of 77 rows, 0 to 75 go in pairs and row 76 goes alone to the last-line encoder.
        const bool pair = row + 1 < image.height;
        const int32_t n = (pair ? form.pair : form.last)(lines, stride, out.data(), 0,
                                                         static_cast<uint16_t>(image.width));
        // Just the first n bytes belong to this band; what lies behind them may be left from an
        // earlier one.
        stream.append(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
    }
    return stream;
}

Pixels read_ppm(const std::string& path) {
    const std::string file = file_text(path);
    Pixels image;
    unsigned maxval = 0;
    int header = 0;
    // %n stores how many characters were read up to the end of maxval. For "P6, 301 77, 255" on
    // three lines that is 13; the one line break after it is skipped below, and the samples start
    // at 14.
    std::sscanf(file.c_str(), "P6 %u %u %u%n", &image.width, &image.height, &maxval, &header);
    image.rgb.assign(file.begin() + header + 1, file.end());
    return image;
}

Pixels read_png(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    Pixels image;
    // When the file cannot be opened as PNG the pixels stay empty, which the test checks before it
    // encodes.
    if (png_image_begin_read_from_file(&png, path.c_str()) != 0) {
        png.format = PNG_FORMAT_RGB;
        image.width = png.width;
        image.height = png.height;
        image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
        png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr);
    }
    return image;
}

TEST(RastencOutStream, IsTheEncodersOutputOnTheWholeImage) {
    TempFolder folder;
    ASSERT_EQ(run_tool("rastenc", {"--sample", "301", "77", folder.path("page.ppm")}).status, 0);
    const PngKind rgba16{"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16};
    // Both images have an odd height, so each form's last-line encoder is used too.
    ASSERT_TRUE(write_png_file(folder.path("photo.png"), rgba16, 150, 1201, random_rows(3)));
    const struct {
        const char* file;
        Pixels pixels;
    } images[] = {
        {"page.ppm", read_ppm(folder.path("page.ppm"))},
        {"photo.png", read_png(folder.path("photo.png"))},
    };
    for (const auto& image : images) {
        ASSERT_FALSE(image.pixels.rgb.empty()) << image.file;
        for (const Form& form : kForms) {
            const ToolRun run = run_tool(
                "rastenc",
                {"--form", form.name, "--out", folder.path("stream"), folder.path(image.file)});
            ASSERT_EQ(run.status, 0) << image.file << " " << form.name << ": " << run.errors;
            // Compared inside EXPECT_TRUE, so that a mismatch names the file and form without
            // printing two binary streams.
            EXPECT_TRUE(file_text(folder.path("stream")) == encoded(form, image.pixels))
                << image.file << " " << form.name;
        }
    }
}

}  // namespace
