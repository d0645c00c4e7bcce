// The 16-bit records and their aligned 32-bit forms on the 32-bit ABI, where
// a flat pointer takes the four bytes of the far pointer it replaces: the
// 32-bit records match the caller's layout byte for byte.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "dibops/thunk16/records16.h"
#include "wmkdraw/thunk16/wmk_info16.h"

namespace {

static_assert(sizeof(void*) == 4);

// Field offsets of the aligned forms, as the DLL's callers lay them out.
static_assert(sizeof(DmmBitmap) == 36 && offsetof(DmmBitmap, bits) == 12 &&
              offsetof(DmmBitmap, reserved1) == 16 && offsetof(DmmBitmap, reserved2) == 20 &&
              offsetof(DmmBitmap, segmentFlag) == 24 &&
              offsetof(DmmBitmap, scansPerSegment) == 26 && offsetof(DmmBitmap, reserved3) == 28 &&
              offsetof(DmmBitmap, reserved4) == 32);
static_assert(sizeof(DmmBrush) == 24 && offsetof(DmmBrush, color) == 6 &&
              offsetof(DmmBrush, backColor) == 10 && offsetof(DmmBrush, pattern) == 20);
static_assert(sizeof(DmmPen) == 24 && offsetof(DmmPen, styleMask) == 16 &&
              offsetof(DmmPen, color) == 20);
static_assert(sizeof(LOGFONTA) == 60 && sizeof(WMK_INFO) == 296 &&
              offsetof(WMK_INFO, color) == 16 && offsetof(WMK_INFO, font) == 36 &&
              offsetof(WMK_INFO, text) == 96);

// Maps a far pointer to a flat address that shows which far pointer it was.
void* MapFar(uint32_t farPointer, void* context) {
    ++*static_cast<int*>(context);
    return reinterpret_cast<void*>(uintptr_t{farPointer} + 0x100);
}

std::vector<uint8_t> Numbered(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(0x80 + 7 * i);
    }
    return bytes;
}

template <class T>
std::vector<uint8_t> BytesOf(const T& record) {
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// A far pointer at `at` of `from`, as the flat pointer MapFar makes of it.
std::vector<uint8_t> Mapped(const std::vector<uint8_t>& from, size_t at) {
    uint32_t farPointer = 0;
    std::memcpy(&farPointer, from.data() + at, 4);
    const uint32_t flat = farPointer + 0x100;
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &flat, 4);
    return bytes;
}

// Bytes expected at an offset of a converted record; the alignment gaps the
// bridge inserts are left out.
struct Piece {
    size_t outAt;
    std::vector<uint8_t> bytes;
};

void ExpectPieces(const std::vector<uint8_t>& out, const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces) {
        for (size_t i = 0; i < piece.bytes.size(); ++i) {
            EXPECT_EQ(out[piece.outAt + i], piece.bytes[i]) << "offset " << piece.outAt + i;
        }
    }
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& from, size_t begin, size_t end) {
    return {from.begin() + static_cast<ptrdiff_t>(begin),
            from.begin() + static_cast<ptrdiff_t>(end)};
}

TEST(Records16On32Bit, BitmapWidensWithItsPointersMapped) {
    const std::vector<uint8_t> from = Numbered(sizeof(DmmBitmap16));
    DmmBitmap16 in;
    std::memcpy(&in, from.data(), sizeof in);
    DmmBitmap out;
    int maps = 0;
    DmmBitmapFrom16(in, out, &MapFar, &maps);
    EXPECT_EQ(maps, 2);
    ExpectPieces(BytesOf(out), {{0, Slice(from, 0, 10)},
                                {12, Mapped(from, 10)},
                                {16, Slice(from, 14, 18)},
                                {20, Mapped(from, 18)},
                                {24, Slice(from, 22, 32)}});
}

TEST(Records16On32Bit, BrushWidensWithItsPatternMappedAndPenCopies) {
    const std::vector<uint8_t> brushBytes = Numbered(sizeof(DmmBrush16));
    DmmBrush16 brush16;
    std::memcpy(&brush16, brushBytes.data(), sizeof brush16);
    DmmBrush brush;
    int maps = 0;
    DmmBrushFrom16(brush16, brush, &MapFar, &maps);
    EXPECT_EQ(maps, 1);
    ExpectPieces(BytesOf(brush), {{0, Slice(brushBytes, 0, 18)}, {20, Mapped(brushBytes, 18)}});

    const std::vector<uint8_t> penBytes = Numbered(sizeof(DmmPen16));
    DmmPen16 pen16;
    std::memcpy(&pen16, penBytes.data(), sizeof pen16);
    DmmPen pen;
    DmmPenFrom16(pen16, pen);
    ExpectPieces(BytesOf(pen), {{0, Slice(penBytes, 0, 10)}, {12, Slice(penBytes, 10, 22)}});
}

TEST(Records16On32Bit, WatermarkRecordWidensItsBoxWithSign) {
    std::vector<uint8_t> from = Numbered(sizeof(thunk::WMK_INFO16));
    const uint8_t box[8] = {0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x05, 0x00};
    std::memcpy(from.data() + 18, box, sizeof box);
    thunk::WMK_INFO16 in;
    std::memcpy(&in, from.data(), sizeof in);
    WMK_INFO out;
    thunk::widen_wmk_info(in, out);
    ExpectPieces(BytesOf(out), {{0, Slice(from, 0, 14)},
                                {16, Slice(from, 14, 18)},
                                {20,
                                 {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80, 0xFF,
                                  0xFF, 0x05, 0x00, 0x00, 0x00}},
                                {36, Slice(from, 26, 286)}});
    EXPECT_EQ(out.boxX, -2);
    EXPECT_EQ(out.boxHeight, 5);
}

}  // namespace
