// Demonstration band drawn with every operation, written as a binary PPM.
//
// The band shows a hatched block, solid brush spans forming a disc,
// dashed pen spans, an enlarged 24-bit DIB, text glyphs and an inverted
// stripe. Usage: dibops_demo OUT.ppm
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dibops/dibops32.h"

namespace {

constexpr int kWidth = 640, kHeight = 320;

// 5 x 7 glyphs of the letters drawn, one row per byte, bit 4 leftmost.
constexpr uint8_t kLetters[][7] = {
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},  // D
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
};

DmmBitmap Bitmap(std::vector<uint8_t>& bytes, uint8_t bitsPixel) {
    DmmBitmap b{};
    b.width = kWidth;
    b.height = kHeight;
    b.widthBytes = bitsPixel == 24 ? 3 * kWidth : kWidth / 8;
    b.planes = 1;
    b.bitsPixel = bitsPixel;
    bytes.assign(size_t(b.widthBytes) * kHeight, 0);
    b.bits = bytes.data();
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.ppm\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> bandBytes, glyphBytes;
    DmmBitmap band = Bitmap(bandBytes, 24);
    DmmBitmap glyph = Bitmap(glyphBytes, 1);

    const DmmDrawMode paper{13, 2, {0xF0, 0xEE, 0xE0, 0}, {0x20, 0x20, 0x60, 0}};
    const DmmRect all{0, 0, kWidth, kHeight};
    DMM32_TextBackFill(&band, &all, &paper);

    // Hatched block: diagonal lines, brush colour on the brush's back colour.
    uint8_t diagonal[128];
    for (int y = 0; y < 32; ++y) {
        const uint32_t row = 0x80000001u >> (y % 32) | 0x80000001u << (32 - y % 32);
        for (int k = 0; k < 4; ++k) {
            diagonal[4 * y + k] = static_cast<uint8_t>(row >> (24 - 8 * k));
        }
    }
    DmmBrush hatched{};
    hatched.style = 2;
    hatched.color = {0x20, 0x60, 0xC0};
    hatched.backColor = {0xD0, 0xE0, 0xF8};
    hatched.pattern = diagonal;
    DMM32_BitBlt(&band, 20, 20, nullptr, 0, 0, 180, 120, 0xF00021, &hatched, &paper);

    // Disc of solid red spans, one call per row.
    DmmBrush red{};
    red.color = {0xD0, 0x20, 0x20};
    const DmmDrawMode copyPen{13, 1, {0xFF, 0xFF, 0xFF, 0}, {0, 0, 0, 0}};
    for (int y = 20; y <= 140; ++y) {
        const int half = static_cast<int>(std::sqrt(60.0 * 60.0 - (y - 80.0) * (y - 80.0)));
        const DmmSpan span{int16_t(320 - half), int16_t(320 + half + 1)};
        DMM32_OutputBrush(&band, int16_t(y), &red, &span, 1, nullptr, &copyPen);
    }

    // Dashed pen: 8 on, 8 off, anchored at column 0; opaque rows fill the gaps.
    DmmPen dashed{};
    dashed.style = 1;
    dashed.styleMask = 0xFF00FF00;
    dashed.color = {0x10, 0x10, 0x10};
    const DmmDrawMode gaps{13, 2, {0xFF, 0xC0, 0x00, 0}, {0, 0, 0, 0}};
    const DmmSpan line{420, 620};
    for (int y = 30; y < 130; y += 10) {
        DMM32_OutputPen(&band, int16_t(y), &dashed, &line, 1, nullptr, y % 20 ? &gaps : &copyPen);
    }

    // A 16 x 8 colour ramp DIB enlarged tenfold.
    std::vector<uint8_t> info(40, 0), bits(16 * 3 * 8);
    const uint32_t size = 40;
    const int32_t dibWidth = 16, dibHeight = 8;
    const uint16_t bitCount = 24;
    std::memcpy(info.data(), &size, 4);
    std::memcpy(info.data() + 4, &dibWidth, 4);
    std::memcpy(info.data() + 8, &dibHeight, 4);
    std::memcpy(info.data() + 14, &bitCount, 2);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = bits.data() + 48 * y + 3 * x;
            p[0] = uint8_t(y * 36), p[1] = uint8_t(x * 17), p[2] = uint8_t(255 - x * 17);
        }
    }
    const int16_t to[4] = {20, 170, 160, 80};
    const uint16_t from[4] = {0, 0, 16, 8};
    DMM32_StretchDIB(&band, to, from, bits.data(), info.data(), 0xCC0020, nullptr, &paper, &all);

    // Text: clear glyph bits are ink, painted in the paint record's colour.
    std::memset(glyphBytes.data(), 0xFF, glyphBytes.size());
    const DmmDrawMode glyphColours{13, 1, {0xFF, 0xFF, 0xFF, 0}, {0, 0, 0, 0}};
    for (int letter = 0; letter < 6; ++letter) {
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if ((kLetters[letter][row] >> (4 - col)) & 1) {
                    const int16_t x = int16_t(220 + letter * 60 + col * 8);
                    const int16_t y = int16_t(180 + row * 8);
                    const DmmSpan cell{x, int16_t(x + 8)};
                    const DmmDrawMode black{13, 1, {0, 0, 0, 0}, {0, 0, 0, 0}};
                    for (int k = 0; k < 8; ++k) {
                        DMM32_OutputBrush(&glyph, int16_t(y + k), nullptr, &cell, 1, nullptr,
                                          &black);
                    }
                }
            }
        }
    }
    const DmmDrawMode ink{0, 0, {0, 0, 0, 0}, {0x10, 0x70, 0x30, 0}};
    DMM32_TextBitBlt(&band, &glyph, 0, kWidth - 1, 0, kHeight - 1, &ink, &glyphColours);

    // Destination inversion across the bottom stripe.
    DMM32_BitBlt(&band, 0, 290, nullptr, 0, 0, kWidth, 20, 0x550009, nullptr, &paper);

    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = bandBytes.data() + 3 * (size_t(y) * kWidth + x);
            const uint8_t rgb[3] = {p[2], p[1], p[0]};
            std::fwrite(rgb, 1, 3, out);
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
