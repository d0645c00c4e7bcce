// StretchDIBits over every pixel format it takes: small hand-made DIBs drawn
// onto a page and compared pixel by pixel, and the headers it refuses.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dib_bytes.h"
#include "page_fixture.h"

namespace {

using dibtest::Bytes;
using dibtest::Header;

// The page before drawing; '.' in pictures.
constexpr COLORREF kPage = RGB(0x11, 0x22, 0x33);

// No two letters share a colour, so a pixel matches one entry at most. The last three are levels
// between the extremes: 16 in 5 bits widens to 16 << 3 | 16 >> 2 = 0x84, 32 in 6 bits to 32 << 2 |
// 32 >> 4 = 0x82, and 0x200 in 10 bits is cut to 0x200 >> 2 = 0x80. A decoder that widens in
// another way gives a colour without a letter.
const std::map<char, COLORREF>& legend() {
    static const std::map<char, COLORREF> colours = {
        {'.', kPage},
        {'K', RGB(0, 0, 0)},
        {'W', RGB(255, 255, 255)},
        {'R', RGB(255, 0, 0)},
        {'G', RGB(0, 255, 0)},
        {'B', RGB(0, 0, 255)},
        {'Y', RGB(255, 255, 0)},
        {'C', RGB(0, 255, 255)},
        {'M', RGB(255, 0, 255)},
        {'r', RGB(0x84, 0, 0)},  // 5 bits 10000 widened
        {'g', RGB(0, 0x82, 0)},  // 6 bits 100000 widened
        {'h', RGB(0x80, 0, 0)},  // top 8 of 10 bits 1000000000
    };
    return colours;
}

// The colour table of the indexed and compressed cases.
const std::vector<COLORREF> kTable = {RGB(0, 0, 0),     RGB(255, 255, 255), RGB(255, 0, 0),
                                      RGB(0, 255, 0),   RGB(0, 0, 255),     RGB(255, 255, 0),
                                      RGB(0, 255, 255), RGB(255, 0, 255)};

std::string picture_of(const Page& page, int width, int height) {
    std::string s;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Stays '?' when the pixel has a colour outside the legend, so a wrong shade shows up
            // in the failure text.
            char c = '?';
            for (const auto& [name, colour] : legend()) {
                if (page.at(x, y) == colour) {
                    c = name;
                }
            }
            s += c;
        }
        s += '\n';
    }
    return s;
}

// Ends each row with a newline just as picture_of does, so the two strings can be compared whole.
std::string joined(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) {
        s += r + '\n';
    }
    return s;
}

// One call: the destination and source rectangles default to the whole DIB
// at the page's origin.
struct Call {
    // A width of 0 stands for "use the DIB's own size"; the test then fills in width and height
    // together. A case that gives a width must therefore give the height too.
    int xDest = 0, yDest = 0, destWidth = 0, destHeight = 0;
    int xSrc = 0, ySrc = 0, srcWidth = 0, srcHeight = 0;
};

struct DrawCase {
    const char* name;
    Bytes info;
    // Stored in file order: the bottom row comes first unless the header's height is negative, the
    // reverse of the order in expected.
    Bytes bits;
    std::vector<std::string> expected;  // the page, top row first
    Call call = {};
};

class GdiDibFormats : public GdiTest {};

Bytes rle(std::initializer_list<uint8_t> codes) {
    return Bytes(codes);
}

// Compressed rows have no fixed length, so the stream's size must be in the header; refused_cases
// holds a header without it. The count of 8 colours is written out because 0 would mean a full
// table for the bit depth.
Header rle_header(DWORD compression, LONG width, LONG height, size_t streamBytes) {
    return {.width = width,
            .height = height,
            .bitCount = WORD(compression == BI_RLE8 ? 8 : 4),
            .compression = compression,
            .sizeImage = DWORD(streamBytes),
            .clrUsed = DWORD(kTable.size()),
            .table = kTable};
}

// An 8-bit stream of a 6 x 3 bitmap with every code: runs, an absolute run
// with its padding byte, end of line, deltas and the end of the bitmap.
const Bytes kRle8 = rle({0x03, 0x02, 0x00, 0x03, 0x03, 0x04, 0x05, 0x00,  // RRR, GBY + pad
                         0x00, 0x00,                                      // end of line
                         0x00, 0x02, 0x02, 0x00, 0x02, 0x06,              // 2 right, CC
                         0x00, 0x00,                                      // end of line
                         0x01, 0x07, 0x00, 0x02, 0x03, 0x00, 0x01, 0x01,  // M, 3 right, W
                         0x00, 0x01});                                    // end of bitmap

// Wraps the shared stream, whose first row is the bottom one. On the top row M lands at x = 0 and
// the delta of 3 moves from x = 1 to x = 4, where W goes; the pixels between are not set, so they
// show the page.
DrawCase rle8(const char* name, std::vector<std::string> expected, Call call = {}) {
    return {name, dibtest::info(rle_header(BI_RLE8, 6, 3, kRle8.size())), kRle8, expected, call};
}

// Builds the bitmaps with the pages they must give. Packed formats come first, then indexed ones,
// then run-length streams, from well-formed to cut or overlong. An absolute run fills up to an
// even number of bytes: five 4-bit indices take three bytes and one of padding. In the partial
// case ySrc = 1 counts from the bottom, so the rows drawn are the middle and top ones, and columns
// 2 to 4 give "CC." below "..W".
std::vector<DrawCase> draw_cases() {
    // Pixel values are picked so that a misread field changes a letter. In the first case 0x801F
    // is pure blue with the unused top bit set, and 0x4000 is red level 16, the letter r. In the
    // last one the run of 255 stops at the third pixel, index 10 lies past the 8 colours and
    // becomes black, and after the delta of 255 rows up nothing more is drawn.
    std::vector<DrawCase> cases = {
        {"16 bits default 5-5-5, high bit ignored",
         dibtest::info({.width = 3, .height = 2, .bitCount = 16}),
         dibtest::packed_rows(16, {{0x7C00, 0x03E0, 0x801F}, {0x7FFF, 0x4000, 0x0000}}),
         {"WrK", "RGB"}},
        {"16 bits 5-6-5 masks after the header, top-down",
         dibtest::info({.width = 4,
                        .height = -1,
                        .bitCount = 16,
                        .compression = BI_BITFIELDS,
                        .masks = {0xF800, 0x07E0, 0x001F}}),
         dibtest::packed_rows(16, {{0xF800, 0x07E0, 0x001F, 0x0400}}),
         {"RGBg"}},
        {"16 bits 5-6-5 masks inside a 124-byte header",
         dibtest::info({.size = 124,
                        .width = 3,
                        .height = 1,
                        .bitCount = 16,
                        .compression = BI_BITFIELDS,
                        .masks = {0xF800, 0x07E0, 0x001F}}),
         dibtest::packed_rows(16, {{0xF800, 0x07E0, 0x001F}}),
         {"RGB"}},
        {"32 bits default 8-8-8, high byte ignored",
         dibtest::info({.width = 2, .height = -1, .bitCount = 32}),
         dibtest::packed_rows(32, {{0xAB0000FF, 0x00FFFF00}}),
         {"BY"}},
        {"32 bits masks that swap red and blue",
         dibtest::info({.width = 2,
                        .height = 1,
                        .bitCount = 32,
                        .compression = BI_BITFIELDS,
                        .masks = {0x0000FF, 0x00FF00, 0xFF0000}}),
         dibtest::packed_rows(32, {{0x0000FF, 0xFF0000}}),
         {"RB"}},
        {"32 bits 10-10-10 masks keep their top 8 bits",
         dibtest::info({.size = 56,
                        .width = 2,
                        .height = 1,
                        .bitCount = 32,
                        .compression = BI_BITFIELDS,
                        .masks = {0x3FF00000, 0x000FFC00, 0x000003FF}}),
         dibtest::packed_rows(32, {{0x20000000, 0x3FFFFFFF}}),
         {"hW"}},
        {"8 bits, colour table after a 108-byte header",
         dibtest::info({.size = 108,
                        .width = 3,
                        .height = 1,
                        .bitCount = 8,
                        .clrUsed = 3,
                        .table = {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)}}),
         Bytes{0, 1, 2, 0},
         {"YCM"}},
        {"4 bits with a core header and 3-byte colour entries",
         [] {
             std::vector<COLORREF> table = kTable;
             // A core header has no field for the number of colours, so a 4-bit one is followed by
             // all 16 entries. The eight added here are black.
             table.resize(16);
             return dibtest::core_info(4, 1, 4, table);
         }(),
         Bytes{0x12, 0x30, 0, 0},
         {"WRGK"}},
        {"24 bits with a core header",
         dibtest::core_info(2, 1, 24, {}),
         Bytes{0, 0, 255, 0, 255, 0, 0, 0},
         {"RG"}},
        {"1 bit top-down",
         dibtest::info({.width = 3, .height = -2, .bitCount = 1, .table = {0, 0xFFFFFF}}),
         Bytes{0xA0, 0, 0, 0, 0x40, 0, 0, 0},
         {"WKW", "KWK"}},
        {"8 bits, an index past the colour table is black",
         dibtest::info(
             {.width = 2, .height = 1, .bitCount = 8, .clrUsed = 2, .table = {0xFF, 0xFF00}}),
         Bytes{1, 7, 0, 0},
         {"GK"}},
        rle8("RLE8: every code; skipped pixels keep the page", {"M...W.", "..CC..", "RRRGBY"}),
        rle8("RLE8 stretched twice",
             {"MM......WW..", "MM......WW..", "....CCCC....", "....CCCC....", "RRRRRRGGBBYY",
              "RRRRRRGGBBYY"},
             {.destWidth = 12, .destHeight = 6}),
        rle8("RLE8 mirrored", {".W...M", "..CC..", "YBGRRR"},
             {.xDest = 6, .destWidth = -6, .destHeight = 3}),
        rle8(
            "RLE8 part of the source", {"..W", "CC."},
            {.destWidth = 3, .destHeight = 2, .xSrc = 2, .ySrc = 1, .srcWidth = 3, .srcHeight = 2}),
        {"RLE4: odd run, absolute run with padding",
         dibtest::info(rle_header(BI_RLE4, 5, 2, 12)),
         rle({0x05, 0x23, 0x00, 0x00, 0x00, 0x05, 0x45, 0x67, 0x10, 0x00, 0x00, 0x01}),
         {"BYCMW", "RGRGR"}},
        {"RLE4 delta and runs past the row's end",
         dibtest::info(rle_header(BI_RLE4, 4, 2, 12)),
         rle({0x02, 0x66, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x09, 0x45, 0x00, 0x01}),
         {".BYB", "CC.."}},
        {"RLE8 cut inside an absolute run draws what came before",
         dibtest::info(rle_header(BI_RLE8, 4, 2, 8)),
         rle({0x04, 0x02, 0x00, 0x00, 0x00, 0x04, 0x03, 0x04}),
         {"....", "RRRR"}},
        {"RLE8 without an end code",
         dibtest::info(rle_header(BI_RLE8, 2, 2, 6)),
         rle({0x02, 0x03, 0x00, 0x00, 0x01, 0x04}),
         {"B.", "GG"}},
        {"RLE8 hostile lengths: long runs, far deltas, rows past the top, unknown index",
         dibtest::info(rle_header(BI_RLE8, 3, 2, 26)),
         rle({0xFF, 0x02, 0x00, 0x02, 0xFF, 0x00, 0x01, 0x03, 0x00, 0x00,  // row 0
              0x01, 0x0A, 0x00, 0x02, 0x00, 0xFF, 0x01, 0x04, 0x00, 0x00,  // row 1, then far up
              0xFF, 0x05, 0x00, 0x00, 0x00, 0x01}),
         {"K..", "RRR"}},
    };
    return cases;
}

TEST_F(GdiDibFormats, DrawsEachFormatPixelByPixel) {
    for (const DrawCase& c : draw_cases()) {
        const auto* header = dibtest::as_info(c.info);
        // The size is the first field of both kinds of header, so it can be read before the kind
        // is known. In a core header the width and height are 16-bit fields at other offsets,
        // hence the casts below.
        const bool core = header->bmiHeader.biSize == 12;
        const int width = core ? reinterpret_cast<const BITMAPCOREHEADER*>(header)->bcWidth
                               : header->bmiHeader.biWidth;
        // A negative height marks a top-down bitmap; its row count is the absolute value. Core
        // heights are unsigned and have no such form.
        const int height = core ? reinterpret_cast<const BITMAPCOREHEADER*>(header)->bcHeight
                                : std::abs(header->bmiHeader.biHeight);
        Call call = c.call;
        // Destination and source get their defaults separately, so the stretched and mirrored
        // cases need to state the destination only.
        if (call.destWidth == 0) {
            call.destWidth = width;
            call.destHeight = height;
        }
        if (call.srcWidth == 0) {
            call.srcWidth = width;
            call.srcHeight = height;
        }
        // The page takes its size from the expected picture and not from the bitmap: the stretched
        // case has a 6 x 3 bitmap and a 12 x 6 page.
        const int pageWidth = static_cast<int>(c.expected[0].size());
        const int pageHeight = static_cast<int>(c.expected.size());
        Page page(pageWidth, pageHeight, true, kPage);
        // The result counts source rows, not rows painted: the stretched case covers 6 rows of the
        // page and still returns 3.
        EXPECT_EQ(StretchDIBits(page.dc, call.xDest, call.yDest, call.destWidth, call.destHeight,
                                call.xSrc, call.ySrc, call.srcWidth, call.srcHeight, c.bits.data(),
                                header, DIB_RGB_COLORS, SRCCOPY),
                  call.srcHeight)
            << c.name;
        EXPECT_EQ(picture_of(page, pageWidth, pageHeight), joined(c.expected)) << c.name;
    }
}

TEST_F(GdiDibFormats, SkippedPixelsKeepThePageUnderEveryOperation) {
    // Row 0: one red pixel, one skipped by a delta, one red pixel.
    const Bytes stream = rle({0x01, 0x02, 0x00, 0x02, 0x01, 0x00, 0x01, 0x02, 0x00, 0x01});
    const Bytes info = dibtest::info(rle_header(BI_RLE8, 3, 1, stream.size()));
    // One operation would not be enough. If a skipped pixel were drawn as black, SRCPAINT and
    // SRCINVERT would still leave the page as it was, while SRCCOPY and SRCAND would blacken it.
    for (DWORD rop : {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT}) {
        Page page(3, 1, true, kPage);
        StretchDIBits(page.dc, 0, 0, 3, 1, 0, 0, 3, 1, stream.data(), dibtest::as_info(info),
                      DIB_RGB_COLORS, rop);
        EXPECT_EQ(page.at(1, 0), kPage) << rop;
        // Red changes the page colour under all four operations; with SRCAND, 0x112233 keeps only
        // its red part, 0x11. This shows that the call drew something, so the check on the gap
        // means something.
        EXPECT_NE(page.at(0, 0), kPage) << rop;
        EXPECT_EQ(page.at(0, 0), page.at(2, 0)) << rop;
    }
}

struct RefusedCase {
    const char* name;
    Bytes info;
    // Refusals return 0 scan lines except for the JPEG and PNG rows, which expect GDI_ERROR.
    int result = 0;
    UINT usage = DIB_RGB_COLORS;
};

std::vector<RefusedCase> refused_cases() {
    // A full table for 8 bits, so that the palette case is refused for its usage argument and not
    // for missing colours.
    const std::vector<COLORREF> table(256, 0);
    // Naming the parameter type lets the rows below write only the fields they change.
    auto header = [](Header h) { return dibtest::info(h); };
    // The rows start from a 1 x 1 bitmap of 24 bits and change what is needed to reach one rule.
    // The overlapping masks share bit 10 (0x7C00 & 0x07E0 = 0x0400); the mask with a gap has bit 0
    // apart from bits 10 to 14, and its blue mask leaves bit 0 out so that the two do not overlap
    // as well. INT32_MIN has no positive counterpart in 32 bits. In the oversized case a single
    // row already takes nearly 8 GiB, so sizes worked out in 32 bits would wrap.
    return {
        {"header size 0", header({.size = 0})},
        {"header size 11", header({.size = 11})},
        {"header size 41", header({.size = 41})},
        {"header size 64", header({.size = 64})},
        {"header size 125", header({.size = 125})},
        {"header size 0x7FFFFFFF", header({.size = 0x7FFFFFFF})},
        {"zero planes", header({.planes = 0})},
        {"two planes", header({.planes = 2})},
        {"core header with zero planes", dibtest::core_info(1, 1, 24, {}, 0)},
        {"core header with 16 bits", dibtest::core_info(1, 1, 16, {})},
        {"bit count 0", header({.bitCount = 0})},
        {"bit count 2", header({.bitCount = 2})},
        {"bit count 48", header({.bitCount = 48})},
        {"width 0", header({.width = 0})},
        {"negative width", header({.width = -1})},
        {"height 0", header({.height = 0})},
        {"lowest height", header({.height = INT32_MIN})},
        {"RLE8 of 4 bits", header({.bitCount = 4, .compression = BI_RLE8, .sizeImage = 2})},
        {"RLE4 of 8 bits", header({.bitCount = 8, .compression = BI_RLE4, .sizeImage = 2})},
        {"RLE8 top-down",
         header({.height = -1, .bitCount = 8, .compression = BI_RLE8, .sizeImage = 2})},
        {"RLE8 without its size", header({.bitCount = 8, .compression = BI_RLE8})},
        {"masks for 8 bits",
         header({.bitCount = 8, .compression = BI_BITFIELDS, .masks = {0xE0, 0x1C, 0x03}})},
        {"masks for 24 bits",
         header({.bitCount = 24, .compression = BI_BITFIELDS, .masks = {0xFF0000, 0xFF00, 0xFF}})},
        {"empty mask",
         header({.bitCount = 16, .compression = BI_BITFIELDS, .masks = {0x7C00, 0, 0x1F}})},
        {"overlapping masks",
         header({.bitCount = 16, .compression = BI_BITFIELDS, .masks = {0x7C00, 0x07E0, 0x1F}})},
        {"mask with a gap",
         header({.bitCount = 16, .compression = BI_BITFIELDS, .masks = {0x7C01, 0x03E0, 0x1C}})},
        {"mask wider than 16 bits",
         header({.bitCount = 16, .compression = BI_BITFIELDS, .masks = {0x1F0000, 0x03E0, 0x1F}})},
        {"compression 6", header({.compression = 6})},
        {"compression 0xFFFFFFFF", header({.compression = 0xFFFFFFFF})},
        {"JPEG", header({.bitCount = 0, .compression = BI_JPEG, .sizeImage = 4}), GDI_ERROR},
        {"PNG", header({.bitCount = 0, .compression = BI_PNG, .sizeImage = 4}), GDI_ERROR},
        {"over 4 GiB of bits", header({.width = 0x7FFFFFFF, .height = 0x7FFFFFFF, .bitCount = 32})},
        {"palette indices", header({.bitCount = 8, .table = table}), 0, DIB_PAL_COLORS},
    };
}

TEST_F(GdiDibFormats, RefusesWhatItCannotDrawAndDrawsNothing) {
    // Zeros would come out black on the coloured page, so a bitmap drawn by mistake is noticed.
    const Bytes bits(64, 0);
    for (const RefusedCase& c : refused_cases()) {
        Page page(2, 2, true, kPage);
        // The one source pixel is stretched over the whole 2 x 2 page, leaving no part where a
        // stray drawing could go unseen.
        EXPECT_EQ(StretchDIBits(page.dc, 0, 0, 2, 2, 0, 0, 1, 1, bits.data(),
                                dibtest::as_info(c.info), c.usage, SRCCOPY),
                  c.result)
            << c.name;
        // All four pixels must still have the page colour; the result alone would not show a
        // refusal that came after some drawing.
        EXPECT_EQ(page.count(kPage), 4) << c.name;
    }
}

}  // namespace
