// Bitmap watermarks: scaling, AND against copy, colour tables, chunked reads
// and the files that are refused.
#include <gtest/gtest.h>

#include <vector>

#include "tests/wmkdraw/bitmap_files.h"
#include "tests/wmkdraw/page_fixture.h"

namespace {

using wmktest::BitmapFile;
using wmktest::Page;

// Gives neighbouring pixels different colours so that a shifted or flipped copy shows. The casts
// wrap on larger bitmaps: at x = 5 red is 290 and becomes 34.
COLORREF source(int x, int y) {
    return RGB(static_cast<BYTE>(40 + 50 * x), static_cast<BYTE>(200 - 60 * y),
               static_cast<BYTE>(x * y * 20 + 7));
}

// Places the bitmap by a box whose corner is (5, 7). With align 1 the drawing starts in that
// corner, which the pixel checks of the tests count on.
WMK_INFO bitmap_record(const std::string& path, BYTE drawFlags, WORD size) {
    WMK_INFO info{};
    info.drawFlags = drawFlags;
    info.placeMode = kPlaceBox;
    info.align = 1;
    info.boxX = 5;
    info.boxY = 7;
    info.boxWidth = 100;
    info.boxHeight = 80;
    info.size = size;
    // At most one byte less than the field is copied, so the last byte keeps the zero from the
    // initialisation and the path stays terminated.
    std::strncpy(info.text, path.c_str(), sizeof info.text - 1);
    return info;
}

// Each test gets its own folder for drive W:, removed together with the fixture.
class WmkBitmapRender : public ::testing::Test {
protected:
    wmktest::BitmapDrive drive;
};

TEST_F(WmkBitmapRender, ScaledCopyAndAndBlend) {
    std::string path = drive.write("small.bmp", BitmapFile::rgb24(4, 2, source).bytes());
    struct Row {
        BYTE drawFlags;
        bool blend;
    };
    // Of these three values only 0x80 combines the bitmap with the page by AND; setting bit 0x01
    // or bit 0x40 as well turns the drawing into a plain copy.
    for (Row row : {Row{0x80, true}, Row{0x81, false}, Row{0xC0, false}}) {
        Page page(120, 100, wmktest::varied);
        std::vector<COLORREF> before = page.snapshot();
        // resolution 100 and size 300: 4 x 2 becomes 12 x 6.
        EXPECT_EQ(page.draw(bitmap_record(path, row.drawFlags, 300), 100), wmktest::packed(12, 6));
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 120; ++x) {
                COLORREF old = before[static_cast<size_t>(y) * 120 + x];
                // The 12 x 6 result covers x from 5 to 16 and y from 7 to 12; pixels outside must
                // keep their old colour.
                bool inside = x >= 5 && x < 17 && y >= 7 && y < 13;
                // At three times the size each source pixel fills a 3 x 3 square. Page x = 10
                // gives (10 - 5) / 3 = 1, the second source column.
                COLORREF src = inside ? source((x - 5) / 3, (y - 7) / 3) : 0;
                COLORREF want = !inside ? old : row.blend ? (old & src) : src;
                ASSERT_EQ(page.get(x, y), want) << x << "," << y << " flags " << int{row.drawFlags};
            }
        }
    }
}

TEST_F(WmkBitmapRender, ScaleIsResolutionThenSize) {
    std::string path = drive.write("big.bmp", BitmapFile::rgb24(64, 48, source).bytes());
    Page page(120, 100);
    // 64 x 48 at 50 % and 100 %: 32 x 24; the box clips nothing here.
    EXPECT_EQ(page.draw(bitmap_record(path, 0x81, 100), 50), wmktest::packed(32, 24));
    // Swapping the two percentages gives the same size, because 64 * 50 / 100 = 32 whichever
    // factor comes first.
    EXPECT_EQ(page.draw(bitmap_record(path, 0x81, 50), 100), wmktest::packed(32, 24));
}

TEST_F(WmkBitmapRender, EightBitColourTableOfTwoHundredFiftySixEntries) {
    BitmapFile b;
    b.header(4, 1, 8);
    // The fields of a palette entry run blue, green, red. Index 200 therefore holds blue 200,
    // green 55 and red 100, and the check below expects RGB(100, 55, 200).
    for (int i = 0; i < 256; ++i) {
        b.palette.push_back(
            {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0});
    }
    // Four one-byte pixels make a row of exactly four bytes, so no padding is needed.
    b.bits = {3, 200, 255, 0};
    // Has to come after the palette and the bits are filled, since it computes the offsets from
    // them: the pixels start at 14 + 40 + 1024 = 1078.
    b.finish();
    std::string path = drive.write("indexed.bmp", b.bytes());
    Page page(120, 100);
    EXPECT_EQ(page.draw(bitmap_record(path, 0x81, 100), 100), wmktest::packed(4, 1));
    for (int x = 0; x < 4; ++x) {
        BYTE i = b.bits[static_cast<size_t>(x)];
        EXPECT_EQ(page.get(5 + x, 7), RGB(static_cast<BYTE>(i / 2), static_cast<BYTE>(255 - i), i))
            << x;
    }
}

TEST_F(WmkBitmapRender, FileLargerThanOneChunkIsReadWhole) {
    // 200 x 60 x 3 = 36000 pixel bytes: two chunks.
    auto colour = [](int x, int y) {
        return RGB(static_cast<BYTE>(x), static_cast<BYTE>(y * 4), 99);
    };
    std::string path = drive.write("wide.bmp", BitmapFile::rgb24(200, 60, colour).bytes());
    WMK_INFO info = bitmap_record(path, 0x81, 100);
    // The default box is only 100 wide, so it moves to the origin and grows to 220 to hold all 200
    // columns. Its height of 80 already covers the 60 rows.
    info.boxX = 0;
    info.boxY = 0;
    info.boxWidth = 220;
    Page page(220, 80);
    EXPECT_EQ(page.draw(info, 100), wmktest::packed(200, 60));
    // Rows are stored bottom-up, so the top left pixel lies in the last stored row and the bottom
    // right one in the first. Checking both covers the two ends of the pixel data.
    EXPECT_EQ(page.get(0, 0), colour(0, 0));
    EXPECT_EQ(page.get(199, 59), colour(199, 59));
    EXPECT_EQ(page.get(123, 30), colour(123, 30));
}

// Each file starts from a valid 8 x 8 bitmap and breaks one thing. finish() is not called again,
// so the other header fields keep their values and contradict the change.
TEST_F(WmkBitmapRender, RefusedFilesDrawNothing) {
    BitmapFile good = BitmapFile::rgb24(8, 8, source);
    std::vector<std::pair<const char*, std::vector<BYTE>>> files;
    BitmapFile os2 = good;
    // The size field says 12 where the accepted header has 40; the bytes after it are unchanged.
    os2.info.biSize = 12;
    files.push_back({"os2.bmp", os2.bytes()});
    BitmapFile notBm = good;
    notBm.file.bfType = 0x4142;
    files.push_back({"type.bmp", notBm.bytes()});
    std::vector<BYTE> cut = good.bytes();
    // One byte is missing, so the file is shorter than the size its own header states.
    cut.resize(cut.size() - 1);
    files.push_back({"short.bmp", cut});
    std::vector<BYTE> header = good.bytes();
    // Ten bytes do not even hold the 14-byte file header.
    header.resize(10);
    files.push_back({"header.bmp", header});
    BitmapFile wide = good;
    // Eight rows of 3000 bytes would need 24000, while the file has 8 * 24 = 192.
    wide.info.biWidth = 1000;  // more pixel bytes than the file holds
    files.push_back({"pixels.bmp", wide.bytes()});
    BitmapFile palette = good;
    palette.info.biBitCount = 8;  // 256 colour entries that are not there
    files.push_back({"palette.bmp", palette.bytes()});
    BitmapFile tiny = good;
    // After the 14-byte file header only 6 bytes would remain for the block.
    tiny.file.bfSize = 20;  // a block too small for the information header
    files.push_back({"tiny.bmp", tiny.bytes()});

    for (const auto& [name, bytes] : files) {
        std::string path = drive.write(name, bytes);
        Page page(120, 100, wmktest::varied);
        std::vector<COLORREF> before = page.snapshot();
        EXPECT_EQ(page.draw(bitmap_record(path, 0x81, 100), 100), 0) << name;
        // A return value of 0 is not enough: the page must also be unchanged, so no part of a
        // refused bitmap may have been drawn.
        EXPECT_EQ(page.snapshot(), before) << name;
    }
    Page page(120, 100);
    EXPECT_EQ(page.draw(bitmap_record("W:\\missing.bmp", 0x81, 100), 100), 0);
}

}  // namespace
