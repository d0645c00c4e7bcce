// The wmkdraw tool with --bitmap files of every format: each draws the page
// its 24-bit form draws, and malformed or unsupported files are refused by
// name and reason.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/gdi_testing.h"
#include "platform/gdi/png_io.h"
#include "tests/platform/gdi/dib_bytes.h"

namespace {

using dibtest::Bytes;
using dibtest::Header;

// A 10 x 6 picture in eight colours whose channels are 0 or 255, which
// every format holds exactly: pixel (x, y), y from the top, has colour-table
// index (x / 2 + y) % 8.
constexpr int kWidth = 10;
// Rows are 10 pixels wide, so 24-bit rows need padding (30 bytes become 32), while 16-bit and
// 32-bit rows are already multiples of four.
constexpr int kHeight = 6;
const std::vector<COLORREF> kTable = {RGB(0, 0, 0),     RGB(255, 255, 255), RGB(255, 0, 0),
                                      RGB(0, 255, 0),   RGB(0, 0, 255),     RGB(255, 255, 0),
                                      RGB(0, 255, 255), RGB(255, 0, 255)};

// Halving x makes two neighbouring pixels equal, which lets the compressed form use runs of two.
// The sum reaches 9 / 2 + 5 = 9, so the modulo is needed: pixel (8, 5) wraps round to index 1,
// white.
uint8_t index_at(int x, int y) {
    return static_cast<uint8_t>((x / 2 + y) % 8);
}

// The picture row (from the top) stored as memory row r.
int picture_row(int r, bool bottomUp) {
    // Bottom-up files store the lowest picture row first: with six rows, memory row 0 is picture
    // row 5 and memory row 5 is picture row 0.
    return bottomUp ? kHeight - 1 - r : r;
}

// Puts the 14-byte file header before `info` and `bits`: signature, total size, four reserved
// bytes and the offset of the pixels. The offset is 14 plus the whole of `info`, so any masks or
// colour table in it are skipped as well.
Bytes file_of(const Bytes& info, const Bytes& bits) {
    Bytes b = {'B', 'M'};
    dibtest::put32(b, static_cast<uint32_t>(14 + info.size() + bits.size()));
    dibtest::put32(b, 0);
    dibtest::put32(b, static_cast<uint32_t>(14 + info.size()));
    b.insert(b.end(), info.begin(), info.end());
    b.insert(b.end(), bits.begin(), bits.end());
    return b;
}

// Uncompressed rows, each pixel written by `put`.
template <typename Put>
Bytes rows(bool bottomUp, Put put) {
    // Memory rows are visited in order and each is mapped to its picture row, so a format differs
    // only in `put` and in the direction.
    Bytes b;
    for (int r = 0; r < kHeight; ++r) {
        for (int x = 0; x < kWidth; ++x) {
            put(b, kTable[index_at(x, picture_row(r, bottomUp))]);
        }
        // Each row must end on a four-byte boundary. Testing the size of the whole buffer is
        // enough, because every earlier row already ended on one.
        while (b.size() % 4 != 0) {
            b.push_back(0);
        }
    }
    return b;
}

// The direction is told twice and both must agree: by the order of the rows and by the sign of the
// height, which is negative for top-down. Pixels are stored blue first.
Bytes rgb24(bool bottomUp) {
    const Bytes bits = rows(bottomUp, [](Bytes& b, COLORREF c) {
        b.push_back(GetBValue(c));
        b.push_back(GetGValue(c));
        b.push_back(GetRValue(c));
    });
    return file_of(dibtest::info({.width = kWidth, .height = bottomUp ? kHeight : -kHeight}), bits);
}

// A colour packed into 16 or 32 bits: the top `width` bits of each channel
// at its shift.
uint32_t pack(COLORREF c, int widthR, int shiftR, int widthG, int shiftG, int widthB, int shiftB) {
    // The right shift drops the low bits of a channel before the left shift places it. For yellow
    // in 5-6-5, red gives 31 << 11 and green 63 << 5, together 0xFFE0. As channels are only 0 or
    // 255, the dropped bits lose nothing that a reader could not restore.
    return (uint32_t{GetRValue(c)} >> (8 - widthR) << shiftR) |
           (uint32_t{GetGValue(c)} >> (8 - widthG) << shiftG) |
           (uint32_t{GetBValue(c)} >> (8 - widthB) << shiftB);
}

// No masks are given here, so the reader has to apply the default 16-bit layout: five bits each,
// red at bit 10 and the top bit unused.
Bytes rgb555() {
    const Bytes bits =
        rows(true, [](Bytes& b, COLORREF c) { dibtest::put16(b, pack(c, 5, 10, 5, 5, 5, 0)); });
    return file_of(dibtest::info({.width = kWidth, .height = kHeight, .bitCount = 16}), bits);
}

// Green has six bits here, so the masks must be honoured: read as 5-5-5, the same words would give
// other colours. The negative height also covers masks together with top-down rows.
Bytes rgb565_top_down() {
    const Bytes bits =
        rows(false, [](Bytes& b, COLORREF c) { dibtest::put16(b, pack(c, 5, 11, 6, 5, 5, 0)); });
    return file_of(dibtest::info({.width = kWidth,
                                  .height = -kHeight,
                                  .bitCount = 16,
                                  .compression = BI_BITFIELDS,
                                  .masks = {0xF800, 0x07E0, 0x001F}}),
                   bits);
}

Bytes rgb32() {
    // The high byte is not part of the colour.
    const Bytes bits = rows(true, [](Bytes& b, COLORREF c) {
        // A filler that is not zero shows up a reader that takes this byte for colour or
        // transparency, since the page would then differ from the reference.
        dibtest::put32(b, 0x5A000000 | pack(c, 8, 16, 8, 8, 8, 0));
    });
    return file_of(dibtest::info({.width = kWidth, .height = kHeight, .bitCount = 32}), bits);
}

// Red sits in the lowest byte and blue in the third, the reverse of `rgb32`. A reader that ignored
// the masks would swap the two and fail the comparison.
Bytes bgr32_bitfields() {
    const Bytes bits =
        rows(true, [](Bytes& b, COLORREF c) { dibtest::put32(b, pack(c, 8, 0, 8, 8, 8, 16)); });
    return file_of(dibtest::info({.width = kWidth,
                                  .height = kHeight,
                                  .bitCount = 32,
                                  .compression = BI_BITFIELDS,
                                  .masks = {0x0000FF, 0x00FF00, 0xFF0000}}),
                   bits);
}

// The picture run-length compressed: one run per two pixels of a colour,
// rows from the bottom.
Bytes compressed_stream(DWORD compression) {
    // Each row takes five runs of two bytes and a two-byte code, 12 bytes, so the whole stream is
    // 72 bytes.
    Bytes stream;
    for (int r = 0; r < kHeight; ++r) {
        const int y = picture_row(r, true);
        for (int x = 0; x < kWidth; x += 2) {
            const uint8_t i = index_at(x, y);
            stream.push_back(2);
            // An RLE8 run repeats one index byte. An RLE4 run alternates the two halves of its
            // byte, so the index goes in both: index 5 becomes 0x55.
            stream.push_back(compression == BI_RLE8 ? i : static_cast<uint8_t>(i << 4 | i));
        }
        // Zero followed by 0 ends a line and zero followed by 1 ends the bitmap. The last row
        // carries only the second code, which the refusal test relies on when it edits the final
        // bytes.
        stream.push_back(0);
        stream.push_back(r + 1 == kHeight ? 1 : 0);
    }
    return stream;
}

// The stream is passed in so that a test can wrap a damaged one. The image size is taken from that
// same stream, so the header stays consistent and the fault lies in the codes alone.
Bytes compressed(DWORD compression, const Bytes& stream) {
    Header h{.width = kWidth,
             .height = kHeight,
             .bitCount = WORD(compression == BI_RLE8 ? 8 : 4),
             .compression = compression,
             .sizeImage = DWORD(stream.size()),
             .clrUsed = DWORD(kTable.size()),
             .table = kTable};
    return file_of(dibtest::info(h), stream);
}

Bytes compressed(DWORD compression) {
    return compressed(compression, compressed_stream(compression));
}

// `output` mixes standard output and standard error, so the result line and the refusal messages
// are both found there. `status` is -1 when the command did not exit normally.
struct ToolRun {
    int status;
    std::string output;
};

class WmkdrawBitmapFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
        // array and not a string literal.
        char dir[] = "/tmp/wmkdraw-bmp-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
        const char* build = std::getenv("KSV_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        tool = std::string(build) + "/bin/wmkdraw";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string write(const std::string& name, const Bytes& bytes) const {
        const std::string path = folder + "/" + name;
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the tool is started on it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Draws the file twice its size, copied, into a box of a blank page.
    ToolRun draw(const std::string& bmp, const std::string& png) const {
        // The single quotes let the case names keep their spaces. A path that itself held a single
        // quote would break the command. Size 200 turns the 10 x 6 picture into 20 x 12, which
        // fits the 30 x 20 box.
        const std::string command = "'" + tool + "' --out '" + png + "' --bitmap '" + bmp +
                                    "' --page 40x30 --size 200 --opaque --place box"
                                    " --box 5,5,30,20 --align 1 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        // Lines longer than the buffer arrive in pieces and are joined again. Reading to the end
        // before pclose keeps the tool from stalling on a full pipe.
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        const int status = pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    std::string folder;
    std::string tool;
};

// The page's pixels, row by row.
std::vector<COLORREF> pixels_of(const std::string& png) {
    std::vector<COLORREF> out;
    // The bitmap is released here with DeleteObject once its pixels are copied, so the returned
    // vector does not depend on it.
    const HBITMAP page = platform::read_png(png, nullptr);
    const platform::DibPixels p = platform::dib_pixels(page);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            out.push_back(platform::dib_pixel(page, x, y));
        }
    }
    DeleteObject(page);
    return out;
}

TEST_F(WmkdrawBitmapFiles, EveryFormatDrawsWhatItsTwentyFourBitFormDraws) {
    const std::string reference = folder + "/reference.png";
    const ToolRun base = draw(write("reference.bmp", rgb24(true)), reference);
    ASSERT_EQ(base.status, 0) << base.output;
    EXPECT_EQ(base.output, "result 20 12\n");
    const std::vector<COLORREF> want = pixels_of(reference);
    // The reference is checked by itself first. Otherwise a tool that drew nothing would pass,
    // since all its blank pages would be equal.
    ASSERT_EQ(want.size(), 40u * 30u);
    // White picture pixels cannot be told from the page. Index 1 occurs at three pairs, six
    // pixels, each drawn as 2 x 2, so 240 - 24 = 216 pixels must differ from white.
    const size_t white = static_cast<size_t>(std::count(want.begin(), want.end(), 0xFFFFFF));
    EXPECT_EQ(want.size() - white, 20u * 12u - 6u * 4u) << "all but the white pixels drawn";

    const struct {
        const char* name;
        Bytes file;
    } formats[] = {
        {"24 bits top-down", rgb24(false)},
        {"16 bits 5-5-5", rgb555()},
        {"16 bits 5-6-5 masks top-down", rgb565_top_down()},
        {"32 bits", rgb32()},
        {"32 bits masks", bgr32_bitfields()},
        {"RLE8", compressed(BI_RLE8)},
        {"RLE4", compressed(BI_RLE4)},
    };
    for (const auto& f : formats) {
        const std::string png = folder + "/" + f.name + ".png";
        const ToolRun r = draw(write(std::string(f.name) + ".bmp", f.file), png);
        ASSERT_EQ(r.status, 0) << f.name << "\n" << r.output;
        EXPECT_EQ(r.output, base.output) << f.name;
        EXPECT_EQ(pixels_of(png), want) << f.name;
    }
}

TEST_F(WmkdrawBitmapFiles, RefusesMalformedAndUnsupportedFilesByNameAndReason) {
    // `file` is taken by value, so the original stays intact for the next case. Bytes are
    // overwritten, not inserted, so `offset` plus the number of bytes must lie within the file.
    auto with = [](Bytes file, size_t offset, std::initializer_list<uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<ptrdiff_t>(offset));
        return file;
    };
    const Bytes good = rgb24(true);
    // One byte is missing at the end while the size in the file header still counts it.
    Bytes truncated = good;
    truncated.resize(good.size() - 1);
    const Bytes rle = compressed(BI_RLE8);
    Bytes noEnd = compressed_stream(BI_RLE8);
    noEnd.back() = 0;  // the last end of line instead of the end of the bitmap
    Bytes cutRun = compressed_stream(BI_RLE8);
    // Removes the two bytes of the end-of-bitmap code, so the stream stops inside the absolute run
    // added next.
    cutRun.resize(cutRun.size() - 2);
    cutRun.insert(cutRun.end(), {0x00, 0x05, 0x01});  // an absolute run of 5 with 1 pixel
    // Offsets of 14 and up reach into the information header. 53 is one less than the 14 + 40
    // bytes of headers, and 0xFA with three 0xFF bytes is height -6. Writing 0x10 into the second
    // byte of the RLE image size turns 72 into 4168. Two 0xFF bytes widen the red mask from 0xF800
    // to 0xFFFF, over green and blue.
    const struct {
        const char* name;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"empty", {}, "shorter than a file header"},
        {"no signature", with(good, 0, {'B', 'A'}), "no \"BM\""},
        {"core header", with(good, 14, {12}), "information header of 12 bytes"},
        {"file size below the headers", with(good, 2, {53, 0, 0, 0}), "smaller than the headers"},
        {"truncated", truncated, "shorter than the"},
        {"bit count 2", with(good, 14 + 14, {2}), "bit count not 1, 4, 8, 16, 24 or 32"},
        {"zero planes", with(good, 14 + 12, {0}), "planes not 1"},
        {"compression 9", with(good, 14 + 16, {9}), "compression unknown"},
        {"masks for 24 bits", with(good, 14 + 16, {3}), "compression unknown or not one"},
        {"overlapping masks", with(rgb565_top_down(), 14 + 40, {0xFF, 0xFF}), "colour masks"},
        {"top-down RLE", with(rle, 14 + 8, {0xFA, 0xFF, 0xFF, 0xFF}), "top-down"},
        {"RLE size past the end", with(rle, 14 + 21, {0x10}), "runs past the"},
        {"RLE without its end", compressed(BI_RLE8, noEnd), "without an end-of-bitmap code"},
        {"RLE cut inside a run", compressed(BI_RLE8, cutRun), "cut short in the code at byte"},
    };
    for (const auto& c : cases) {
        const std::string bmp = write(std::string(c.name) + ".bmp", c.file);
        const std::string png = folder + "/refused.png";
        const ToolRun r = draw(bmp, png);
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.output;
        // The message must name the full path as it was given; `reason` is only a fragment, so the
        // wording around it may change.
        EXPECT_NE(r.output.find("wmkdraw: " + bmp + ": "), std::string::npos) << c.name << "\n"
                                                                              << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.name << "\n" << r.output;
        // All cases share this output name, so a file left by one refusal would make the later
        // cases fail here too.
        EXPECT_FALSE(std::filesystem::exists(png)) << c.name;
    }
    // Neither read as a file nor waited on.
    const std::string directory = folder + "/folder.bmp";
    // Nothing ever opens this pipe for writing, so a tool that simply opened it for reading would
    // block, and the test with it.
    const std::string fifo = folder + "/fifo.bmp";
    ASSERT_TRUE(std::filesystem::create_directory(directory));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {directory, fifo}) {
        const ToolRun r = draw(path, folder + "/refused.png");
        EXPECT_EQ(r.status, 1) << r.output;
        // The whole output is compared, so no further message may accompany the refusal.
        EXPECT_EQ(r.output, "wmkdraw: " + path + ": cannot read: not a regular file\n");
    }
}

}  // namespace
