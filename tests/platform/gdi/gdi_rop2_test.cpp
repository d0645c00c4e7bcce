// The 16 ROP2 modes: truth tables against their definitions, the fast span
// loops against the plain evaluator, and the modes on real pixels.
#include "platform/gdi/rop2.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "page_fixture.h"

namespace {

using platform::gdi::rop2_combine;
using platform::gdi::rop2_combine_periodic;
using platform::gdi::rop2_combine_plain;
using platform::gdi::rop2_plain;

// Pairs a mode with the function that defines it. The lambdas capture nothing, so they convert to
// plain function pointers. Their uint8_t return type matters: ~ works on an int, and the
// conversion cuts ~0x0F back to 0xF0.
struct ModeCase {
    int mode;
    uint8_t (*expected)(uint8_t p, uint8_t d);
};

// Each mode as its defining expression over pen P and destination D.
const ModeCase kModes[] = {
    {R2_BLACK, [](uint8_t, uint8_t) -> uint8_t { return 0; }},
    {R2_NOTMERGEPEN, [](uint8_t p, uint8_t d) -> uint8_t { return ~(d | p); }},
    {R2_MASKNOTPEN, [](uint8_t p, uint8_t d) -> uint8_t { return d & ~p; }},
    {R2_NOTCOPYPEN, [](uint8_t p, uint8_t) -> uint8_t { return ~p; }},
    {R2_MASKPENNOT, [](uint8_t p, uint8_t d) -> uint8_t { return p & ~d; }},
    {R2_NOT, [](uint8_t, uint8_t d) -> uint8_t { return ~d; }},
    {R2_XORPEN, [](uint8_t p, uint8_t d) -> uint8_t { return d ^ p; }},
    {R2_NOTMASKPEN, [](uint8_t p, uint8_t d) -> uint8_t { return ~(d & p); }},
    {R2_MASKPEN, [](uint8_t p, uint8_t d) -> uint8_t { return d & p; }},
    {R2_NOTXORPEN, [](uint8_t p, uint8_t d) -> uint8_t { return ~(d ^ p); }},
    {R2_NOP, [](uint8_t, uint8_t d) -> uint8_t { return d; }},
    {R2_MERGENOTPEN, [](uint8_t p, uint8_t d) -> uint8_t { return d | ~p; }},
    {R2_COPYPEN, [](uint8_t p, uint8_t) -> uint8_t { return p; }},
    {R2_MERGEPENNOT, [](uint8_t p, uint8_t d) -> uint8_t { return p | ~d; }},
    {R2_MERGEPEN, [](uint8_t p, uint8_t d) -> uint8_t { return d | p; }},
    {R2_WHITE, [](uint8_t, uint8_t) -> uint8_t { return 0xFF; }},
};

// Steps of 5 and 3 both divide 255, so 0x00 and 0xFF are among the values for pen and destination.
// That gives 52 * 86 = 4472 pairs per mode.
TEST(GdiRop2, TruthTableMatchesEveryDefinition) {
    for (const ModeCase& c : kModes) {
        for (int p = 0; p < 256; p += 5) {
            for (int d = 0; d < 256; d += 3) {
                ASSERT_EQ(rop2_plain(c.mode, uint8_t(p), uint8_t(d)),
                          c.expected(uint8_t(p), uint8_t(d)))
                    << "mode " << c.mode << " p " << p << " d " << d;
            }
        }
    }
}

// Runs the fast loops and the byte-by-byte evaluator on equal copies of random data; both write
// their result over the destination, so each needs its own copy. The seed differs in each run and
// is printed on failure, so that the data can be made again.
TEST(GdiRop2, FastSpansEqualPlainEvaluator) {
    const uint32_t seed = std::random_device{}();
    std::mt19937 rng(seed);
    // Bytes biased toward 0x00 and 0xFF, spans of odd lengths.
    auto byte = [&rng] {
        const uint32_t r = rng();
        // A quarter of the bytes are 0x00 and a quarter 0xFF. The rest come from the bits above
        // the lowest eight, which play no part in the choice.
        return uint8_t(r % 4 == 0 ? 0x00 : r % 4 == 1 ? 0xFF : r >> 8);
    };
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 48 to 244. At least 48 are needed because the periodic loop takes a
        // full period from the pen.
        const size_t n = rng() % 197 + 48;
        std::vector<uint8_t> pen(n), dst(n);
        for (size_t i = 0; i < n; ++i) {
            pen[i] = byte();
            dst[i] = byte();
        }
        for (int mode = 1; mode <= 16; ++mode) {
            std::vector<uint8_t> fast = dst, plain = dst;
            rop2_combine(mode, fast.data(), pen.data(), n);
            rop2_combine_plain(mode, plain.data(), pen.data(), n);
            ASSERT_EQ(fast, plain) << "mode " << mode << " seed " << seed;
            // A pen repeating every 48 bytes, from registers.
            std::vector<uint8_t> repeated(n), periodic = dst;
            // The expected result uses a pen written out in full, while rop2_combine_periodic gets
            // the original one. From byte 48 on, that one holds other random bytes, so a loop that
            // read past the first period would give a different result.
            for (size_t i = 0; i < n; ++i) {
                repeated[i] = pen[i % 48];
            }
            plain = dst;
            rop2_combine_plain(mode, plain.data(), repeated.data(), n);
            rop2_combine_periodic(mode, periodic.data(), pen.data(), n);
            ASSERT_EQ(periodic, plain) << "periodic, mode " << mode << " seed " << seed;
        }
    }
}

class GdiRop2Pixels : public GdiTest {};

// Each colour byte is combined by itself. For R2_XORPEN, red gives 0x12 ^ 0xC3 = 0xD1, green 0xF0
// ^ 0x0F = 0xFF and blue 0x5A ^ 0x99 = 0xC3.
TEST_F(GdiRop2Pixels, EveryModeAppliesPerColourByte) {
    const COLORREF pen = RGB(0x12, 0xF0, 0x5A);
    const COLORREF page = RGB(0xC3, 0x0F, 0x99);
    for (const ModeCase& c : kModes) {
        Page p(4, 4, true, page);
        const HBRUSH brush = CreateSolidBrush(pen);
        const HGDIOBJ oldBrush = SelectObject(p.dc, brush);
        const HGDIOBJ oldPen = SelectObject(p.dc, GetStockObject(NULL_PEN));
        // SetROP2 answers the mode it replaces, and each round has a new page, so that is
        // R2_COPYPEN.
        EXPECT_EQ(SetROP2(p.dc, c.mode), R2_COPYPEN);
        // With the null pen this fills x and y 0 to 1. Pixel 2,2 lies just outside and must keep
        // the page colour.
        Rectangle(p.dc, 0, 0, 3, 3);
        const COLORREF want = RGB(c.expected(GetRValue(pen), GetRValue(page)),
                                  c.expected(GetGValue(pen), GetGValue(page)),
                                  c.expected(GetBValue(pen), GetBValue(page)));
        EXPECT_EQ(p.at(1, 1), want) << "mode " << c.mode;
        EXPECT_EQ(p.at(2, 2), page) << "mode " << c.mode;
        SelectObject(p.dc, oldPen);
        SelectObject(p.dc, oldBrush);
        DeleteObject(brush);
    }
}

// Pattern brushes of every size up to 8 x 8 (periodic rows and full rows),
// every mode, random pages: each pixel as the definitions give it.
TEST_F(GdiRop2Pixels, PatternFillsMatchTheDefinitionPixelByPixel) {
    const uint32_t seed = std::random_device{}();
    std::mt19937 rng(seed);
    const COLORREF text = RGB(0x35, 0xCA, 0x0F), back = RGB(0xF0, 0x18, 0x99);
    // Every width from 1 to 8 is tried in each run; height, bits and mode are random, and the
    // failure message names them with the seed.
    for (int w = 1; w <= 8; ++w) {
        const int h = static_cast<int>(rng() % 8) + 1;
        // Rows of CreateBitmap are padded to two bytes, so 16 bytes hold the largest height of 8.
        BYTE bits[16] = {};
        for (BYTE& b : bits) {
            b = static_cast<BYTE>(rng());
        }
        const int mode = static_cast<int>(rng() % 16) + 1;
        Page p(29, 13);
        std::vector<COLORREF> before;
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < 29; ++x) {
                // The mask keeps the three colour bytes and clears the unused top byte of a
                // COLORREF.
                p.set(x, y, rng() & 0xFFFFFF);
                before.push_back(p.at(x, y));
            }
        }
        const HBITMAP mono = CreateBitmap(w, h, 1, 1, bits);
        const HBRUSH brush = CreatePatternBrush(mono);
        const HGDIOBJ oldBrush = SelectObject(p.dc, brush);
        const HGDIOBJ oldPen = SelectObject(p.dc, GetStockObject(NULL_PEN));
        // The colours are set after the brush was made and selected: they are taken from the DC
        // when the fill happens.
        SetTextColor(p.dc, text);
        SetBkColor(p.dc, back);
        SetROP2(p.dc, mode);
        Rectangle(p.dc, 3, 2, 28, 13);  // pixels 3..26 x 2..11
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < 29; ++x) {
                const COLORREF d = before[static_cast<size_t>(y * 29 + x)];
                COLORREF want = d;
                if (x >= 3 && x < 27 && y >= 2 && y < 12) {
                    // Finds the pattern bit from the page position, with the leftmost pixel in the
                    // highest bit. For a 5 by 3 pattern, pixel 13,4 is column 3 of row 1: byte 2,
                    // shifted right by 4. The column never reaches 8, so the second byte of a row
                    // is padding.
                    const bool one = ((bits[y % h * 2 + x % w / 8] >> (7 - x % w % 8)) & 1) != 0;
                    const COLORREF pen = one ? back : text;
                    want = RGB(rop2_plain(mode, GetRValue(pen), GetRValue(d)),
                               rop2_plain(mode, GetGValue(pen), GetGValue(d)),
                               rop2_plain(mode, GetBValue(pen), GetBValue(d)));
                }
                ASSERT_EQ(p.at(x, y), want) << x << "," << y << " size " << w << "x" << h
                                            << " mode " << mode << " seed " << seed;
            }
        }
        // The brush is deselected before it is deleted, so the delete takes effect at once.
        SelectObject(p.dc, oldPen);
        SelectObject(p.dc, oldBrush);
        DeleteObject(brush);
        DeleteObject(mono);
    }
}

// Valid modes run from 1 to 16; the values just outside either end answer 0 and leave the current
// mode alone.
TEST_F(GdiRop2Pixels, RefusesModesOutsideTheSixteen) {
    Page p(2, 2);
    EXPECT_EQ(SetROP2(p.dc, 0), 0);
    EXPECT_EQ(SetROP2(p.dc, 17), 0);
    EXPECT_EQ(GetROP2(p.dc), R2_COPYPEN);
}

}  // namespace
