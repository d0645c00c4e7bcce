// 16-bit record forms, the thunk table, the entry's connection and the
// shared library's exports.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dibops/thunk16/records16.h"
#include "dibops/thunk16/thunk_table.h"
#include "platform/win32.h"
#include "tests/dibops/band.h"

namespace {

// Maps a far pointer to a fake flat address derived from it, counting calls.
struct Mapper {
    int calls = 0;
    // Being static, it fits a plain function pointer, and the Mapper travels in the context
    // argument. The product is widened before it is multiplied, so high bits survive. The tests
    // only compare the resulting address and never read through it.
    static void* Map(uint32_t far, void* context) {
        ++static_cast<Mapper*>(context)->calls;
        return reinterpret_cast<void*>(uintptr_t{far} * 16);
    }
};

template <class T>
void Bytes(uint8_t* in, size_t offset, T value) {
    // The copy allows offsets that are not aligned for T. Callers spell out T, since the type
    // decides how many bytes are written.
    std::memcpy(in + offset, &value, sizeof value);
}

TEST(DibThunk, BitmapRecordsByteForByte) {
    uint8_t in[32];
    // The 32 bytes are all different, so a field filled from the wrong offset cannot match by
    // accident.
    for (size_t i = 0; i < sizeof in; ++i) {
        in[i] = static_cast<uint8_t>(0x80 + i);
    }
    DmmBitmap16 b16;
    std::memcpy(&b16, in, sizeof in);
    Mapper mapper;
    DmmBitmap out;
    DmmBitmapFrom16(b16, out, &Mapper::Map, &mapper);
    EXPECT_EQ(mapper.calls, 2);
    // Each field of the aligned form holds the bytes of its 16-bit offset.
    const std::pair<const void*, size_t> fields[][2] = {
        {{&out.type, 0}, {nullptr, 2}},
        {{&out.width, 2}, {nullptr, 2}},
        {{&out.height, 4}, {nullptr, 2}},
        {{&out.widthBytes, 6}, {nullptr, 2}},
        {{&out.planes, 8}, {nullptr, 1}},
        {{&out.bitsPixel, 9}, {nullptr, 1}},
        {{&out.reserved1, 14}, {nullptr, 4}},
        {{&out.segmentFlag, 22}, {nullptr, 2}},
        {{&out.scansPerSegment, 24}, {nullptr, 2}},
        {{&out.reserved3, 26}, {nullptr, 4}},
        {{&out.reserved4, 30}, {nullptr, 2}},
    };
    // The first pair holds a field's address and its offset in the 16-bit record, the second only
    // its length. With the two four-byte pointers at 10 and 18, the rows cover the record's 32
    // bytes without a gap.
    for (const auto& f : fields) {
        EXPECT_EQ(std::memcmp(f[0].first, in + f[0].second, f[1].second), 0) << f[0].second;
    }
    uint32_t far = 0;
    std::memcpy(&far, in + 10, 4);
    // The bytes 8A 8B 8C 8D form the far pointer 0x8D8C8B8A, and sixteen times that is
    // 0x8D8C8B8A0. This needs more than 32 bits, so a truncated pointer would show.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(out.bits), uintptr_t{far} * 16);
    std::memcpy(&far, in + 18, 4);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(out.reserved2), uintptr_t{far} * 16);

    // With both far pointers zero the fields must become null, and the mapper's count must stay at
    // the 2 calls from before.
    Bytes<uint32_t>(in, 10, 0);
    Bytes<uint32_t>(in, 18, 0);
    std::memcpy(&b16, in, sizeof in);
    DmmBitmapFrom16(b16, out, &Mapper::Map, &mapper);
    EXPECT_EQ(out.bits, nullptr);
    EXPECT_EQ(out.reserved2, nullptr);
    EXPECT_EQ(mapper.calls, 2) << "null far pointers are not mapped";
}

TEST(DibThunk, BrushAndPenRecordsByteForByte) {
    uint8_t in[22];
    for (size_t i = 0; i < sizeof in; ++i) {
        in[i] = static_cast<uint8_t>(0x40 + i);
    }
    DmmBrush16 brush16;
    std::memcpy(&brush16, in, sizeof in);
    Mapper mapper;
    DmmBrush brush;
    DmmBrushFrom16(brush16, brush, &Mapper::Map, &mapper);
    EXPECT_EQ(std::memcmp(&brush.style, in, 2), 0);
    EXPECT_EQ(std::memcmp(brush.reserved1, in + 2, 4), 0);
    // Colours are three bytes, at offsets 6 and 10, and the byte after the first is a field of its
    // own. The red check further down fixes the order inside the triple.
    EXPECT_EQ(std::memcmp(&brush.color, in + 6, 3), 0);
    EXPECT_EQ(brush.reserved2, in[9]);
    EXPECT_EQ(std::memcmp(&brush.backColor, in + 10, 3), 0);
    EXPECT_EQ(std::memcmp(brush.reserved3, in + 13, 5), 0);
    uint32_t far = 0;
    std::memcpy(&far, in + 18, 4);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(brush.pattern), uintptr_t{far} * 16);
    EXPECT_EQ(brush.color.red, in[6]);

    DmmPen16 pen16;
    std::memcpy(&pen16, in, sizeof in);
    DmmPen pen;
    // A pen record carries no pointer, so its conversion takes no mapper. The same 22 input bytes
    // serve again, and the six comparisons cover them from first to last.
    DmmPenFrom16(pen16, pen);
    EXPECT_EQ(std::memcmp(&pen.style, in, 2), 0);
    EXPECT_EQ(std::memcmp(pen.reserved1, in + 2, 8), 0);
    EXPECT_EQ(std::memcmp(&pen.reserved2, in + 10, 4), 0);
    EXPECT_EQ(std::memcmp(&pen.styleMask, in + 14, 4), 0);
    EXPECT_EQ(std::memcmp(&pen.color, in + 18, 3), 0);
    EXPECT_EQ(pen.reserved3, in[21]);
}

TEST(DibThunk, TableOrderSizesAndConnection) {
    struct Row {
        const char* name;
        // The sizes differ because 16-bit arguments take two bytes on one side and four on the
        // other, while pointers take four on both. DMM32_BitBlt has six short arguments and five
        // long ones: 12 + 20 = 32 bytes against 44.
        size_t bytes16, bytes32;
        bool result32;
    };
    const Row rows[] = {
        {"DMM32_StretchDIB", 36, 36, true},   {"DMM32_TextBackFill", 12, 12, false},
        {"DMM32_TextBitBlt", 24, 32, false},  {"DMM32_OutputPen", 24, 28, false},
        {"DMM32_OutputBrush", 24, 28, false}, {"DMM32_BitBlt", 32, 44, true},
    };
    // This must stop the test when it fails, because the loop below indexes the entries by the
    // expected count.
    ASSERT_EQ(thk_ThunkData32.count, std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const DmmThunkEntry& e = thk_ThunkData32.entries[i];
        EXPECT_EQ(e.index, i);
        EXPECT_EQ(e.name, rows[i].name);
        EXPECT_EQ(e.argBytes16, rows[i].bytes16);
        EXPECT_EQ(DmmArgBytes32(e), rows[i].bytes32);
        EXPECT_EQ(e.result32, rows[i].result32);
    }

    // The instance is just a recognisable number. Attaching must pass it on with the table and
    // both module names, which the platform layer keeps for the checks that follow.
    EXPECT_EQ(DllMain(0x1234, DLL_PROCESS_ATTACH, nullptr), 1);
    const platform::ThunkConnectCall call = platform::last_thunk_connect();
    EXPECT_EQ(call.thunkData32, &thk_ThunkData32);
    EXPECT_STREQ(call.thunkData16Name, "thk_ThunkData16");
    EXPECT_STREQ(call.module16, "dibops16.DLL");
    EXPECT_STREQ(call.module32, "dibops32.DLL");
    EXPECT_EQ(call.instance, 0x1234u);
    EXPECT_EQ(call.reason, DLL_PROCESS_ATTACH);
}

TEST(DibLibrary, LoadsAndRunsItsExports) {
    const char* dir = std::getenv("KSV_BUILD_DIR");
    ASSERT_NE(dir, nullptr);
    // RTLD_NOW resolves function symbols at load time, so an unresolved one fails here and not at
    // a later call.
    void* library = dlopen((std::string(dir) + "/lib/libdibops32.so").c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"DMM32_BitBlt", "DMM32_OutputBrush", "DMM32_OutputPen",
                             "DMM32_TextBitBlt", "DMM32_TextBackFill", "DMM32_StretchDIB"}) {
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    }
    // Helpers inside the library must stay hidden, and only the entry points above are visible.
    EXPECT_EQ(dlsym(library, "DmmRop3"), nullptr);
    auto blt = reinterpret_cast<decltype(&DMM32_BitBlt)>(dlsym(library, "DMM32_BitBlt"));
    ASSERT_NE(blt, nullptr);
    Band band(1, 24, 3, 1);
    const DmmDrawMode mode = MakeDrawMode(13, 1, kWhite, kBlack);
    // Code 0xFF sets the destination whatever the operands are, so the call needs neither a source
    // nor a brush.
    EXPECT_EQ(blt(&band.bitmap, 0, 0, nullptr, 0, 0, 3, 1, Rop(0xFF), nullptr, &mode), 1);
    EXPECT_EQ(band.Get(2, 0), 0xFFFFFFu);
    dlclose(library);
}

// Loads the library in a child process with KSV_DISABLE set to `words`
// (unset when null) and copies white onto a white band in read-only memory:
// the plain path writes nothing there, a fast path writes the rows. Answers
// whether the child ended normally.
bool CopyOntoReadOnlyBandSucceeds(const char* words) {
    // The caller must have checked that KSV_BUILD_DIR is set, since a string cannot be built from
    // a null pointer.
    const std::string path = std::string(std::getenv("KSV_BUILD_DIR")) + "/lib/libdibops32.so";
    const pid_t child = fork();
    // The child has its own environment and memory, so neither the variable nor a fault reaches
    // the test process. The variable is set before the library loads, so that it is already in
    // place when the library reads it.
    if (child == 0) {
        if (words == nullptr) {
            unsetenv("KSV_DISABLE");
        } else {
            setenv("KSV_DISABLE", words, 1);
        }
        void* library = dlopen(path.c_str(), RTLD_NOW);
        auto blt = library == nullptr
                       ? nullptr
                       : reinterpret_cast<decltype(&DMM32_BitBlt)>(dlsym(library, "DMM32_BitBlt"));
        const long page = sysconf(_SC_PAGESIZE);
        void* memory =
            mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (blt == nullptr || memory == MAP_FAILED) {
            // _exit leaves without running the exit handlers and output flushing inherited from
            // the test process.
            _exit(2);
        }
        // The page is filled while it can still be written, and write access is taken away only
        // afterwards.
        std::memset(memory, 0xFF, size_t(page));
        mprotect(memory, size_t(page), PROT_READ);
        Band dest(1, 24, 8, 4), source(1, 24, 8, 4);
        // Only the record's pointer is redirected. The 8 x 4 image of 24-bit pixels needs 96 bytes
        // and fits in the page.
        dest.bitmap.bits = static_cast<uint8_t*>(memory);
        source.Fill(0xFF);
        const DmmDrawMode mode = MakeDrawMode(13, 1, kWhite, kBlack);
        blt(&dest.bitmap, 0, 0, &source.bitmap, 0, 0, 8, 4, Rop(0xCC), nullptr, &mode);
        _exit(0);
    }
    int status = 0;
    // A write to the protected page ends the child by a signal, so WIFEXITED is false. Set-up
    // trouble ends it with status 2, which does not count as success either.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The process's tier choice reaches the deliverable: with KSV_DISABLE
// naming the fast paths it runs the plain path alone.
TEST(DibLibrary, KsvDisableSendsTheSharedLibraryDownThePlainPath) {
    ASSERT_NE(std::getenv("KSV_BUILD_DIR"), nullptr);
    EXPECT_TRUE(CopyOntoReadOnlyBandSucceeds("fast"));
    EXPECT_TRUE(CopyOntoReadOnlyBandSucceeds("avx2 fast"));
    EXPECT_FALSE(CopyOntoReadOnlyBandSucceeds(nullptr)) << "the fast path stores every row";
    // Naming instruction set tiers without the word fast still leaves a fast path that stores the
    // rows.
    EXPECT_FALSE(CopyOntoReadOnlyBandSucceeds("avx2 ssse3"));
}

}  // namespace
