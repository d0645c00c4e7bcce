// The library entry's thunk connection, the thunk table, and the shared
// library itself loaded the way its caller loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/win32.h"
#include "rastenc/thunk16/thunk_table.h"

namespace {

TEST(RastencEntry, ConnectsWithTheThunkNamesForEveryReason) {
    for (DWORD reason :
         {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
        EXPECT_EQ(DllMain(0x10000000u, reason, nullptr), TRUE);
        const platform::ThunkConnectCall call = platform::last_thunk_connect();
        EXPECT_EQ(call.thunkData32, &thk_ThunkData32);
        EXPECT_STREQ(call.thunkData16Name, "thk_ThunkData16");
        EXPECT_STREQ(call.module16, "rastenc16.dll");
        EXPECT_STREQ(call.module32, "rastenc32.dll");
        EXPECT_EQ(call.instance, 0x10000000u);
        EXPECT_EQ(call.reason, reason);
    }
}

TEST(RastencEntry, ThunkTableListsTheTenFunctionsInIndexOrder) {
    std::set<uint16_t> ordinals;
    for (unsigned i = 0; i < thunk::kRastencThunkCount; ++i) {
        const thunk::ThunkEntry& e = thk_ThunkData32.entries[i];
        EXPECT_EQ(e.thunkIndex, i);
        ordinals.insert(e.ordinal);
        // The name prefix picks the expected sizes. An encoder takes two pointers and three 16-bit
        // values: five 4-byte slots make 20 bytes on the 32-bit side, while two 4-byte far
        // pointers and three words make 14 on the 16-bit side.
        const bool curve = std::string(e.exportName).starts_with("Gl32");
        EXPECT_EQ(e.argumentBytes, curve ? 12 : 20) << e.exportName;
        EXPECT_EQ(e.bytes16, curve ? 12 : 14) << e.exportName;
        EXPECT_EQ(e.farPointers, curve ? 3 : 2) << e.exportName;
    }
    // Ten distinct ordinals with minimum 1 and maximum 10 leave no gap, so the numbers 1 to 10
    // each occur once.
    EXPECT_EQ(ordinals.size(), 10u);
    EXPECT_EQ(*ordinals.begin(), 1);
    EXPECT_EQ(*ordinals.rbegin(), 10);
    EXPECT_STREQ(thk_ThunkData32.entries[0].exportName, "Gl32Arc2Bezier");
    EXPECT_EQ(thk_ThunkData32.entries[7].ordinal, 1);
    EXPECT_STREQ(thk_ThunkData32.entries[7].exportName, "CwacsLsEncode");
    EXPECT_STREQ(thk_ThunkData32.entries[9].exportName, "CwacsNlsEncode");
}

TEST(RastencEntry, SharedLibraryLoadsAndEncodes) {
    const char* dir = std::getenv("KSV_BUILD_DIR");
    ASSERT_NE(dir, nullptr);
    const std::string path = std::string(dir) + "/lib/librastenc32.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Encoder = int32_t(WINAPI*)(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
    auto encode = reinterpret_cast<Encoder>(dlsym(library, "CwacsMode1Encode"));
    ASSERT_NE(encode, nullptr);
    const uint8_t zeros[12] = {};
    uint8_t out[4] = {};
    EXPECT_EQ(encode(zeros, 6, out, 0, 2), 4);
    EXPECT_EQ(out[0], 0x3c);
    EXPECT_EQ(dlsym(library, "thk_ThunkData32"), nullptr) << "the thunk data is not an export";
    dlclose(library);
}

}  // namespace
