// The 16-bit record widened byte for byte, and the entry's thunk connection.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "wmkdraw/thunk16/thunk_table.h"
#include "wmkdraw/thunk16/wmk_info16.h"

namespace {

// Compares a widened record with an image built by hand, then calls the entry point directly and
// reads back the connection the platform recorded, and last loads the built library and draws
// through its exported function. The first two tests use code linked into the test program; the
// third needs KSV_BUILD_DIR in the environment.
TEST(WmkInfo16, WidensByteForByte) {
    std::vector<BYTE> from(sizeof(thunk::WMK_INFO16));
    for (size_t i = 0; i < from.size(); ++i) {
        // Neighbouring bytes differ, so a field copied from a wrong offset shows up in the
        // comparison.
        from[i] = static_cast<BYTE>(i * 7 + 1);
    }
    // Box values: -2, 0x7FFF, 0x8000 (-32768), 5.
    const BYTE box[8] = {0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x05, 0x00};
    std::memcpy(from.data() + 18, box, sizeof box);

    // The wide image: bytes 0 to 13 as they are, two zero bytes, 14 to 17, the box values at 18 to
    // 25 sign-extended to 32 bits (FE FF becomes FE FF FF FF), then the rest. It is 2 + 8 = 10
    // bytes longer than the narrow record.
    std::vector<BYTE> expected;
    expected.insert(expected.end(), from.begin(), from.begin() + 14);
    expected.insert(expected.end(), {0, 0});
    expected.insert(expected.end(), from.begin() + 14, from.begin() + 18);
    const BYTE wide[16] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00,
                           0x00, 0x80, 0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00};
    expected.insert(expected.end(), wide, wide + sizeof wide);
    expected.insert(expected.end(), from.begin() + 26, from.end());
    ASSERT_EQ(expected.size(), sizeof(WMK_INFO));

    thunk::WMK_INFO16 in;
    std::memcpy(&in, from.data(), sizeof in);
    // The 0xCC fill exposes bytes that widening leaves unwritten, the two zero bytes at 14
    // included.
    std::vector<BYTE> out(sizeof(WMK_INFO), 0xCC);
    thunk::widen_wmk_info(in, *reinterpret_cast<WMK_INFO*>(out.data()));
    EXPECT_EQ(out, expected);
}

TEST(WmkdrawEntry, ConnectsWithBothPartnersNames) {
    EXPECT_EQ(DllMain(0x1230, DLL_THREAD_ATTACH, nullptr), TRUE);
    platform::ThunkConnectCall call = platform::last_thunk_connect();
    EXPECT_EQ(call.thunkData32, thunk::thk_ThunkData32);
    EXPECT_STREQ(call.thunkData16Name, "thk_ThunkData16");
    EXPECT_STREQ(call.module16, "wmkdraw16.dll");
    EXPECT_STREQ(call.module32, "wmkdraw32.dll");
    EXPECT_EQ(call.instance, 0x1230u);
    EXPECT_EQ(call.reason, DLL_THREAD_ATTACH);
}

// The deliverable loads, connects on attach and answers through its export.
TEST(WmkdrawLibrary, LoadsAndDrawsNothingForAMissingBitmap) {
    const char* build = std::getenv("KSV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    std::string path = std::string(build) + "/lib/libwmkdraw32.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Draw = int32_t(WINAPI*)(HDC, const WMK_INFO*, uint32_t, int32_t*);
    auto draw = reinterpret_cast<Draw>(dlsym(library, "WMK_Draw32"));
    ASSERT_NE(draw, nullptr);
    WMK_INFO info{};
    info.drawFlags = kDrawBitmap;
    std::strcpy(info.text, "no-such-watermark.bmp");
    // A start value other than 0 proves that the call itself stores the 0.
    int32_t result = 12345;
    EXPECT_EQ(draw(0, &info, 100, &result), 1);
    EXPECT_EQ(result, 0);
    // Stays loaded: the platform layer inside keeps process-lifetime tables.
}

}  // namespace
