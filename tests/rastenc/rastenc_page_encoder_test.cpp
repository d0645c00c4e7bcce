// The page encoder against the plain band-by-band loop: every form, every
// banding, odd and even heights, narrow and wide lines, any thread count.
#include "rastenc/page_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rastenc/rastenc32.h"

namespace {

using rastenc::BandEncoder;
using rastenc::EncodedPage;
using rastenc::PageBanding;
using rastenc::PageEncoder;

struct Form {
    const char* name;
    BandEncoder pair, last;
    unsigned pairBits, lastBits;
};

const Form kForms[] = {
    {"mode1", CwacsMode1Encode, CwacsMode1EncodeLastLine, 39, 34},
    {"mode2", CwacsMode2Encode, CwacsMode2EncodeLastLine, 42, 37},
    {"ls", CwacsLsEncode, CwacsLsEncodeLastLine, 156, 78},
    {"nls", CwacsNlsEncode, CwacsNlsEncodeLastLine, 141, 73},
};

// Smooth areas, edges and noise, so that every kind of block occurs.
std::vector<uint8_t> page_pixels(uint32_t width, uint32_t height, unsigned seed) {
    std::vector<uint8_t> pixels(3 * size_t{width} * height);
    std::mt19937 rng(seed);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &pixels[3 * (size_t{y} * width + x)];
            const unsigned area = (x / 37 + y / 11) % 3;
            for (int c = 0; c < 3; ++c) {
                p[c] = area == 0   ? static_cast<uint8_t>(x + 3 * c)
                       : area == 1 ? static_cast<uint8_t>((x / 5 + y) % 2 ? 240 : 10)
                                   : static_cast<uint8_t>(rng());
            }
        }
    }
    return pixels;
}

// The plain loop the page encoder must match.
EncodedPage serial_page(const PageBanding& banding, const std::vector<uint8_t>& pixels,
                        uint32_t width, uint32_t height) {
    EncodedPage page;
    const size_t line = 3 * size_t{width};
    std::vector<uint8_t> out(4 * (((width + 1) / 2 * 156 + 31) / 32));
    auto code = [&](BandEncoder encoder, uint32_t row) {
        const int32_t n = encoder(&pixels[row * line], static_cast<uint16_t>(line), out.data(), 0,
                                  static_cast<uint16_t>(width));
        page.bytes.insert(page.bytes.end(), out.begin(), out.begin() + n);
        page.bandBytes.push_back(static_cast<uint32_t>(n));
    };
    for (uint32_t row = 0; row < height;) {
        if (banding.pair != nullptr && row + 1 < height) {
            code(banding.pair, row);
            row += 2;
        } else {
            if (banding.last != nullptr) {
                code(banding.last, row);
            }
            row += 1;
        }
    }
    return page;
}

TEST(PageEncoder, CodesAsTheSerialLoop) {
    const struct {
        uint32_t width, height;
    } kSizes[] = {{1, 1}, {2, 0}, {3, 2}, {301, 77}, {64, 130}, {4960, 9}, {21845, 3}};
    PageEncoder pools[] = {PageEncoder(1), PageEncoder(2), PageEncoder(3), PageEncoder(8),
                           PageEncoder(0)};
    EncodedPage page;
    for (const auto& size : kSizes) {
        const std::vector<uint8_t> pixels = page_pixels(size.width, size.height, size.width);
        for (const Form& form : kForms) {
            const PageBanding bandings[] = {{form.pair, form.last, form.pairBits},
                                            {form.pair, nullptr, form.pairBits},
                                            {nullptr, form.last, form.lastBits}};
            for (const PageBanding& banding : bandings) {
                const EncodedPage expected = serial_page(banding, pixels, size.width, size.height);
                for (PageEncoder& pool : pools) {
                    SCOPED_TRACE(::testing::Message()
                                 << form.name << " " << size.width << "x" << size.height << " on "
                                 << pool.threads() << " threads, banding "
                                 << (&banding - bandings));
                    pool.encode(banding, pixels.data(), size.width, size.height, page);
                    EXPECT_EQ(page.bandBytes, expected.bandBytes);
                    EXPECT_TRUE(page.bytes == expected.bytes);
                }
            }
        }
    }
}

TEST(PageEncoder, ReusedForPagesOfEverySize) {
    // A large page, then a small one, then the large one again: buffers kept
    // from an earlier page never leak into a later one.
    const Form& form = kForms[2];
    const PageBanding banding{form.pair, form.last, form.pairBits};
    PageEncoder pool(4);
    EncodedPage page;
    for (const auto& [width, height] :
         {std::pair<uint32_t, uint32_t>{1000, 41}, {7, 5}, {1000, 41}}) {
        const std::vector<uint8_t> pixels = page_pixels(width, height, height);
        pool.encode(banding, pixels.data(), width, height, page);
        const EncodedPage expected = serial_page(banding, pixels, width, height);
        EXPECT_EQ(page.bandBytes, expected.bandBytes);
        EXPECT_TRUE(page.bytes == expected.bytes);
    }
}

}  // namespace
