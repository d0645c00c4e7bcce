// Every encoder's complete output on a seeded corpus (many widths, three
// content kinds, odd strides) pinned by digest, so that a faster coding
// path cannot change a single output bit unnoticed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "rastenc/rastenc32.h"

namespace {

using Encoder = int32_t(KSV_WINAPI*)(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);

// One row per exported encoder. They share a signature, so a single corpus routine can drive them
// all.
struct Form {
    const char* name;
    Encoder encode;
    uint64_t digest;  // of the original coding of the corpus
};

// The digests depend on the corpus as much as on the encoders: a change to the seed, the widths,
// the strides or the order of random draws in fill changes every value here. A mismatch prints the
// digest that was computed.
const Form kForms[] = {
    {"Mode1", CwacsMode1Encode, 0x677d0766ca12bfebull},
    {"Mode1LastLine", CwacsMode1EncodeLastLine, 0x677c39e5767d37dcull},
    {"Mode2", CwacsMode2Encode, 0xf60ca31df69d8da6ull},
    {"Mode2LastLine", CwacsMode2EncodeLastLine, 0x6d37a8ccac342dc4ull},
    {"Ls", CwacsLsEncode, 0xcf88e8cf565a0970ull},
    {"LsLastLine", CwacsLsEncodeLastLine, 0x1fe2126ac64d7de6ull},
    {"Nls", CwacsNlsEncode, 0x1c4d560700154d4cull},
    {"NlsLastLine", CwacsNlsEncodeLastLine, 0x5978af8802c9d2ccull},
};

// Bytes of one of four kinds: noise, hard edges (mostly 0 and 255), smooth
// gradients with grain, and flat runs broken by rare steps.
void fill(std::mt19937& rng, std::vector<uint8_t>& v, int kind) {
    // The standard fixes the sequence of mt19937 but leaves the mapping of this distribution to
    // the library, so the pinned digests also rest on the standard library in use.
    std::uniform_int_distribution<int> byte(0, 255);
    // Lives across the loop, so a flat run keeps its level until the next step.
    uint8_t run = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        switch (kind) {
            case 0:
                v[i] = static_cast<uint8_t>(byte(rng));
                break;
            case 1: {
                const int p = byte(rng);
                // 110 of 256 draws give 0 and another 110 give 255. Only the remaining 36 draw a
                // second byte, so the number of draws per byte varies.
                v[i] = p < 110 ? 0 : p < 220 ? 255 : static_cast<uint8_t>(byte(rng));
                break;
            }
            case 2:
                // The level climbs by one per pixel, the three components sit 70 apart, and the
                // grain is -5 to 5. Byte 4 is component 1 of pixel 1: 1 + 70 = 71 before grain.
                v[i] = static_cast<uint8_t>(std::clamp(
                    static_cast<int>((i / 3 + i % 3 * 70) % 256) + byte(rng) % 11 - 5, 0, 255));
                break;
            default:
                // A step can start only at a pixel's first byte, with a chance of 12 in 256, so
                // all three components of a pixel share one base.
                if (i % 3 == 0 && byte(rng) < 12) {
                    run = static_cast<uint8_t>(byte(rng));
                }
                // The cast wraps modulo 256: a run of 200 gives the components 200, 240 and 24.
                v[i] = static_cast<uint8_t>(run + i % 3 * 40);
                break;
        }
    }
}

// FNV-1a: XOR first, then multiply, with unsigned overflow wrapping modulo 2^64. The running hash
// is a parameter so that separate pieces can be chained into one digest.
uint64_t fnv1a(uint64_t hash, const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    return hash;
}

uint64_t corpus_digest(Encoder encode) {
    // Reseeded on each call, and no draw depends on the encoder, so every form codes identical
    // lines whatever its place in the table.
    std::mt19937 rng(4711);
    uint64_t hash = 0xcbf29ce484222325ull;
    std::vector<uint16_t> widths;
    for (uint16_t w = 0; w <= 70; ++w) {
        widths.push_back(w);
    }
    for (uint16_t w : {127, 128, 129, 333, 1000, 4960, 4961}) {
        widths.push_back(w);
    }
    std::vector<uint8_t> lines, out;
    for (uint16_t width : widths) {
        for (int kind = 0; kind < 4; ++kind) {
            // Adds 0 to 4 padding bytes per line, so lines often start unaligned: width 333 gives
            // 999 + 3 = 1002.
            const uint16_t stride = static_cast<uint16_t>(3 * width + width % 5);
            lines.assign(2u * stride + 3, 0);
            fill(rng, lines, kind);
            // Reserves 160 bits, or 20 bytes, per block, plus one spare block and 8 bytes. Width 2
            // gives 4 * 2 * 160 / 32 + 8 = 48.
            out.assign(4 * (width / 2 + 1) * 160 / 32 + 8, 0);
            const int32_t n = encode(lines.data(), stride, out.data(), 0, width);
            // The size is hashed low byte first by explicit shifts, which keeps the digest
            // independent of the host's byte order and marks where each stream ends.
            const uint8_t size[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                     static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
            hash = fnv1a(hash, size, sizeof size);
            // A negative result would turn into a huge size_t. Clamped to 0 it adds no bytes here,
            // yet still shows in the digest through the size above.
            hash = fnv1a(hash, out.data(), static_cast<size_t>(std::max(n, 0)));
        }
    }
    return hash;
}

TEST(RastencOutputDigest, EveryFormCodesTheCorpusAsBefore) {
    for (const Form& form : kForms) {
        // The message is built only when the comparison fails, so the second pass over the corpus
        // costs nothing on success.
        EXPECT_EQ(corpus_digest(form.encode), form.digest)
            << form.name << ": 0x" << std::hex << corpus_digest(form.encode);
    }
}

}  // namespace
