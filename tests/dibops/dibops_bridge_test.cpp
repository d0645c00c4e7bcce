// Thunked calls end to end through the bridge and the shared library.
//
// 16-bit records lie in a fake segmented memory; the bridge repacks their
// slots and the shared library draws.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dibops/thunk16/bridge.h"
#include "dibops/thunk16/thunk_table.h"
#include "tests/dibops/band.h"

namespace {

// One 64 KB segment, selector 7; far pointers are 7:offset.
struct Segment {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(65536, 0);
    uint16_t used = 16;  // offset 0 stays unused so no far pointer is null

    template <class T>
    uint32_t Put(const T& value) {
        return Put(&value, sizeof value);
    }
    uint32_t Put(const void* data, size_t size) {
        const uint16_t at = used;
        std::memcpy(bytes.data() + at, data, size);
        used = static_cast<uint16_t>(used + size);
        return 7u << 16 | at;
    }
    static void* Map(uint32_t far, void* context) {
        auto* self = static_cast<Segment*>(context);
        return far >> 16 == 7 ? self->bytes.data() + (far & 0xFFFF) : nullptr;
    }
};

class DibBridge : public testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("KSV_BUILD_DIR");
        ASSERT_NE(dir, nullptr);
        library = dlopen((std::string(dir) + "/lib/libdibops32.so").c_str(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        for (const DmmThunkEntry& e : kDmmThunkTable) {
            exports[e.index] = dlsym(library, std::string(e.name).c_str());
            ASSERT_NE(exports[e.index], nullptr) << e.name;
        }
    }
    void TearDown() override {
        if (library != nullptr) {
            dlclose(library);
        }
    }

    // A 16-bit packed-colour bitmap record whose bits lie in the segment.
    uint32_t Bitmap(int width, int height, uint32_t& bits) {
        std::vector<uint8_t> zeros(size_t(3 * width * height), 0);
        bits = segment.Put(zeros.data(), zeros.size());
        DmmBitmap16 b{};
        b.width = uint16_t(width);
        b.height = uint16_t(height);
        b.widthBytes = uint16_t(3 * width);
        b.planes = 1;
        b.bitsPixel = 24;
        b.bits = bits;
        return segment.Put(b);
    }
    const uint8_t* Flat(uint32_t far) { return segment.bytes.data() + (far & 0xFFFF); }

    void* library = nullptr;
    void* exports[6] = {};
    Segment segment;
};

TEST_F(DibBridge, SixteenBitSlotsIgnoreTheirUpperHalves) {
    uint32_t bits = 0;
    const uint32_t dest = Bitmap(8, 4, bits);
    const DmmDrawMode mode = MakeDrawMode(13, 1, kWhite, kBlack);
    const uint32_t drawMode = segment.Put(mode);
    // Invert columns 2..6 of rows 1..2; x, y, width and height carry garbage above bit 15.
    const uint32_t slots[11] = {dest,       0xBEEF0002, 0x12340001, 0, 0,       0,
                                0xFFFF0005, 0x80000002, 0x00550009, 0, drawMode};
    EXPECT_EQ(DmmBridgeCall(exports, 5, slots, &Segment::Map, &segment), 1u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inverted = x >= 2 && x < 7 && y >= 1 && y < 3;
            EXPECT_EQ(Flat(bits)[24 * y + 3 * x], inverted ? 0xFF : 0x00) << x << "," << y;
        }
    }
}

TEST_F(DibBridge, RecordsCopiedPointersMappedNullsKept) {
    uint32_t bits = 0;
    const uint32_t dest = Bitmap(8, 1, bits);
    DmmBrush16 brush{};
    brush.color = {0x11, 0x22, 0x33};
    const uint32_t brushFar = segment.Put(brush);
    const DmmSpan span{1, 3};
    const uint32_t spanFar = segment.Put(span);
    const uint32_t drawMode = segment.Put(MakeDrawMode(13, 1, kWhite, kBlack));
    // count 1 with garbage above; no clip (null far pointer).
    const uint32_t slots[7] = {dest, 0xFFFF0000, brushFar, spanFar, 0xABCD0001, 0, drawMode};
    EXPECT_EQ(DmmBridgeCall(exports, 4, slots, &Segment::Map, &segment), 0u);
    const uint8_t expected[] = {0, 0, 0, 0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0, 0, 0};
    EXPECT_EQ(std::memcmp(Flat(bits), expected, sizeof expected), 0);

    DmmPen16 pen{};
    pen.styleMask = 0xFFFFFFFF;
    pen.color = {0xFF, 0xFF, 0xFF};
    const uint32_t penSlots[7] = {dest, 0, segment.Put(pen), spanFar, 1, 0, drawMode};
    DmmBridgeCall(exports, 3, penSlots, &Segment::Map, &segment);
    EXPECT_EQ(Flat(bits)[3], 0xFF);
    EXPECT_EQ(DmmBridgeCall(exports, 6, penSlots, &Segment::Map, &segment), 0u) << "no index 6";
}

}  // namespace
