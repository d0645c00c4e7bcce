// Every form's streams through the decoders: LS restores the pixels bit for
// bit, every stream holds exactly its blocks plus zero padding, NLS stays
// within its quantisation error, and the encoders read only their lines.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "rastenc/block_walk.h"
#include "rastenc/rastenc32.h"
#include "tools/rastdec/rastdec.h"

namespace {

using Encoder = int32_t(KSV_WINAPI*)(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);

enum class Kind { mode1, mode2, ls, nls };

struct Form {
    const char* name;
    Kind kind;
    Encoder encode;
    bool twoLine;
    unsigned bitsPerBlock;  // documented worst case
};

const Form kForms[] = {
    {"Mode1", Kind::mode1, CwacsMode1Encode, true, 39},
    {"Mode1LastLine", Kind::mode1, CwacsMode1EncodeLastLine, false, 34},
    {"Mode2", Kind::mode2, CwacsMode2Encode, true, 42},
    {"Mode2LastLine", Kind::mode2, CwacsMode2EncodeLastLine, false, 37},
    {"Ls", Kind::ls, CwacsLsEncode, true, 156},
    {"LsLastLine", Kind::ls, CwacsLsEncodeLastLine, false, 78},
    {"Nls", Kind::nls, CwacsNlsEncode, true, 141},
    {"NlsLastLine", Kind::nls, CwacsNlsEncodeLastLine, false, 73},
};

size_t bound_bytes(const Form& form, uint16_t width) {
    return 4 * ((rastdec::block_count(width) * form.bitsPerBlock + 31) / 32);
}

// Random lines of one of three kinds: uniform noise, bytes biased to 0 and
// 255 (hard edges), and smooth gradients with a little noise.
std::vector<uint8_t> random_lines(std::mt19937& rng, size_t bytes, int kind) {
    std::vector<uint8_t> v(bytes);
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t i = 0; i < bytes; ++i) {
        switch (kind) {
            case 0:
                v[i] = static_cast<uint8_t>(byte(rng));
                break;
            case 1:
                v[i] = byte(rng) < 100   ? 0
                       : byte(rng) < 128 ? 255
                                         : static_cast<uint8_t>(byte(rng));
                break;
            default:
                v[i] = static_cast<uint8_t>(
                    std::clamp(static_cast<int>((i / 3) % 256) + byte(rng) % 9 - 4, 0, 255));
                break;
        }
    }
    return v;
}

struct Stream {
    std::vector<uint8_t> bytes;
    int32_t size;
};

// Encodes into a buffer of exactly the documented bound, with a sentinel
// beyond it, and checks the size rules every form shares.
Stream encode_checked(const Form& form, const std::vector<uint8_t>& lines, uint16_t stride,
                      uint16_t width) {
    const size_t bound = bound_bytes(form, width);
    Stream s{std::vector<uint8_t>(bound + 4, 0xA5), 0};
    s.size = form.encode(lines.data(), stride, s.bytes.data(), 0, width);
    EXPECT_EQ(s.size % 4, 0) << form.name << " width " << width;
    EXPECT_LE(static_cast<size_t>(s.size), bound) << form.name << " width " << width;
    EXPECT_EQ(s.bytes[bound], 0xA5) << form.name << " wrote past its bound";
    return s;
}

TEST(RastencStreams, LsRestoresEveryPixelForEveryWidth) {
    std::mt19937 rng(7);
    for (const Form& form : {kForms[4], kForms[5]}) {
        for (unsigned width = 0; width <= 2000; ++width) {
            const uint16_t stride = static_cast<uint16_t>(3 * width + width % 3);
            const auto lines = random_lines(rng, 2u * stride + 3, static_cast<int>(width % 3));
            const Stream s = encode_checked(form, lines, stride, static_cast<uint16_t>(width));
            std::vector<uint8_t> decoded(lines.size(), 0);
            ASSERT_EQ(rastdec::decode_ls(s.bytes.data(), s.size, form.twoLine, width,
                                         decoded.data(), stride),
                      rastdec::DecodeStatus::ok)
                << form.name << " width " << width;
            for (unsigned row = 0; row < (form.twoLine ? 2u : 1u); ++row) {
                for (unsigned i = 0; i < 3 * width; ++i) {
                    ASSERT_EQ(decoded[row * stride + i], lines[row * stride + i])
                        << form.name << " width " << width << " row " << row << " byte " << i;
                }
            }
        }
    }
}

TEST(RastencStreams, EveryFormHoldsExactlyItsBlocks) {
    std::mt19937 rng(11);
    for (const Form& form : kForms) {
        for (uint16_t width : {0, 1, 2, 3, 5, 64, 333, 1000, 4960}) {
            for (int kind = 0; kind < 3; ++kind) {
                const uint16_t stride = static_cast<uint16_t>(3 * width + 1);
                const auto lines = random_lines(rng, 2u * stride, kind);
                const Stream s = encode_checked(form, lines, stride, width);
                const Stream again = encode_checked(form, lines, stride, width);
                EXPECT_EQ(s.bytes, again.bytes) << form.name << ": calls differ";
                const size_t blocks = rastdec::block_count(width);
                rastdec::DecodeStatus status;
                if (form.kind == Kind::nls) {
                    std::vector<rastdec::NlsBlock> out;
                    status = rastdec::decode_nls(s.bytes.data(), s.size, form.twoLine, blocks, out);
                } else if (form.kind == Kind::ls) {
                    std::vector<uint8_t> pixels(lines.size());
                    status = rastdec::decode_ls(s.bytes.data(), s.size, form.twoLine, width,
                                                pixels.data(), stride);
                } else {
                    const int mode = form.kind == Kind::mode1 ? 1 : 2;
                    std::vector<rastdec::ModeBlock> out;
                    status = rastdec::decode_mode(mode, s.bytes.data(), s.size, form.twoLine,
                                                  blocks, out);
                }
                EXPECT_EQ(status, rastdec::DecodeStatus::ok)
                    << form.name << " width " << width << " kind " << kind;
            }
        }
    }
}

TEST(RastencStreams, Mode1DecodesToTheCodedLevels) {
    // Upper line white, lower line black: one detail block with levels
    // 11, 11, 14 and gradient field 0x60; all zeros: flat levels 0, 45, 56.
    std::vector<uint8_t> edge(12, 0);
    std::fill(edge.begin(), edge.begin() + 6, 255);
    uint8_t out[8];
    std::vector<rastdec::ModeBlock> blocks;
    int32_t n = CwacsMode1Encode(edge.data(), 6, out, 0, 2);
    ASSERT_EQ(rastdec::decode_mode(1, out, n, true, 1, blocks), rastdec::DecodeStatus::ok);
    EXPECT_TRUE(blocks[0].detail);
    EXPECT_EQ(blocks[0].value[0], 11);
    EXPECT_EQ(blocks[0].value[1], 11);
    EXPECT_EQ(blocks[0].value[2], 14);
    EXPECT_EQ(blocks[0].field, 0x60u);
    const std::vector<uint8_t> zeros(12, 0);
    n = CwacsMode1Encode(zeros.data(), 6, out, 0, 2);
    ASSERT_EQ(rastdec::decode_mode(1, out, n, true, 1, blocks), rastdec::DecodeStatus::ok);
    EXPECT_FALSE(blocks[0].detail);
    EXPECT_EQ(blocks[0].value[1], 45);
    EXPECT_EQ(blocks[0].value[2], 56);
}

TEST(RastencStreams, NlsStaysWithinItsQuantisationError) {
    // Worst case per byte: the halved colour mean (1), dropped or divided
    // detail in LH and HL (up to 7 of U and V each, 3 of Y) and in HH (up
    // to 15 of U and V, 3 of Y), spread over the pixel by the inverse
    // transforms, plus their floors. A line has only the LH-like band.
    constexpr int kAllowedTwoLine = 24, kAllowedLastLine = 12;
    std::mt19937 rng(5);
    for (const Form& form : {kForms[6], kForms[7]}) {
        for (int kind = 0; kind < 3; ++kind) {
            const uint16_t width = 1001, stride = 3 * width;
            const auto lines = random_lines(rng, 2u * stride, kind);
            const Stream s = encode_checked(form, lines, stride, width);
            std::vector<rastdec::NlsBlock> blocks;
            ASSERT_EQ(rastdec::decode_nls(s.bytes.data(), s.size, form.twoLine,
                                          rastdec::block_count(width), blocks),
                      rastdec::DecodeStatus::ok);
            std::vector<uint8_t> approx(lines.size());
            rastdec::nls_pixels(blocks, form.twoLine, width, approx.data(), stride);
            int worst = 0;
            for (size_t i = 0; i < (form.twoLine ? 2u : 1u) * stride; ++i) {
                worst = std::max(worst, std::abs(approx[i] - lines[i]));
            }
            EXPECT_LE(worst, form.twoLine ? kAllowedTwoLine : kAllowedLastLine)
                << form.name << " kind " << kind;
        }
    }
}

// A line that ends at a page followed by an inaccessible page.
class RastencGuardedLine : public ::testing::Test {
protected:
    void SetUp() override {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* p =
            mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(p, MAP_FAILED);
        base_ = static_cast<uint8_t*>(p);
        ASSERT_EQ(mprotect(base_ + 2 * page_, page_, PROT_NONE), 0);
        std::fill(base_, base_ + 2 * page_, 0x42);
    }
    void TearDown() override { munmap(base_, 3 * page_); }
    // Start of `bytes` bytes that end right before the guard page.
    const uint8_t* ending_at_guard(size_t bytes) const { return base_ + 2 * page_ - bytes; }

    size_t page_ = 0;
    uint8_t* base_ = nullptr;
};

TEST_F(RastencGuardedLine, EncodersReadOnlyTheirLines) {
    std::vector<uint8_t> out(4096);
    for (const Form& form : kForms) {
        for (uint16_t width : {1, 2, 7, 100}) {
            const size_t bytes = 3u * width;
            if (form.twoLine) {
                // The lower line ends at the guard; the upper one is `stride` above.
                const uint16_t stride = static_cast<uint16_t>(bytes + 5);
                form.encode(ending_at_guard(bytes) - stride, stride, out.data(), 0, width);
            } else {
                // A stride that would land in the guard page is never used.
                form.encode(ending_at_guard(bytes), static_cast<uint16_t>(bytes + 8), out.data(), 0,
                            width);
            }
        }
    }
    SUCCEED();
}

TEST(RastencStreams, BlockCountIsHalfTheWidthUpToTheLimit) {
    for (unsigned width = 0; width <= 21845; ++width) {
        ASSERT_EQ(rastenc::pair_block_count(static_cast<uint16_t>(width)), width / 2) << width;
    }
    // Beyond the limit the 16-bit byte count wraps: 3 * 21846 = 65538.
    EXPECT_EQ(rastenc::pair_block_count(21846), 1u);
    EXPECT_EQ(rastenc::pair_block_count(65535), 10922u);
}

TEST(RastencStreams, WidthZeroWritesNothing) {
    uint8_t out[4] = {7, 7, 7, 7};
    const uint8_t line[3] = {};
    for (const Form& form : kForms) {
        EXPECT_EQ(form.encode(line, 0, out, 0, 0), 0) << form.name;
        EXPECT_EQ(out[0], 7) << form.name;
    }
}

}  // namespace
