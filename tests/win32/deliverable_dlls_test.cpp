// The three DLLs as their 16-bit callers meet them: the export tables, the
// load rule (under Wine no 16-bit partner answers ThunkConnect32, so a plain
// load is refused), and the exports called once a stand-in for the thunk
// services has connected the library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dibops/dibops32.h"
#include "tests/win32/dll_image.h"
#include "wmkdraw/wmkdraw32.h"

namespace {

using win32test::DllImage;
using win32test::ExportTable;

// `module16` and `module32` are the names the library must pass when it connects. They are
// separate from `file` because their spelling differs from it.
struct Library {
    const char* file;
    const char* module16;
    const char* module32;
    ExportTable exports;
};

// Names are compared with case, so the mixed forms such as dibops16.DLL matter. The number after @
// is the size of the stdcall arguments in bytes: _WMK_Draw32@16 takes four of four bytes each.
const Library kLibraries[] = {
    {"RASTENC32.DLL",
     "rastenc16.dll",
     "rastenc32.dll",
     {{1, "_CwacsLsEncode@20"},
      {2, "_CwacsLsEncodeLastLine@20"},
      {3, "_CwacsMode1Encode@20"},
      {4, "_CwacsMode1EncodeLastLine@20"},
      {5, "_CwacsMode2Encode@20"},
      {6, "_CwacsMode2EncodeLastLine@20"},
      {7, "_CwacsNlsEncode@20"},
      {8, "_CwacsNlsEncodeLastLine@20"},
      {9, "_Gl32Arc2Bezier@12"},
      {10, "_Gl32Ellipse2Bezier@12"},
      {11, "thk_ThunkData32"}}},
    {"DIBOPS32.DLL",
     "dibops16.DLL",
     "dibops32.DLL",
     {{1, "_DMM32_BitBlt@44"},
      {2, "_DMM32_OutputBrush@28"},
      {3, "_DMM32_OutputPen@28"},
      {4, "_DMM32_StretchDIB@36"},
      {5, "_DMM32_TextBackFill@12"},
      {6, "_DMM32_TextBitBlt@32"},
      {7, "thk_ThunkData32"}}},
    {"WMKDRAW32.DLL",
     "wmkdraw16.dll",
     "wmkdraw32.dll",
     {{1, "_WMK_Draw32@16"}, {2, "thk_ThunkData32"}}},
};

// What the stand-in for ThunkConnect32 was asked, and what it answers.
struct ConnectCall {
    // Kept as an address, because the test compares it with the exported symbol. The names are
    // copied into strings, so a record stays valid after the call returns.
    const void* thunkData32;
    std::string thunkData16Name, module16, module32;
    HINSTANCE instance;
    DWORD reason;
};
std::vector<ConnectCall> connectCalls;
BOOL connectAnswer = TRUE;

BOOL WINAPI StandInThunkConnect32(const void* thunkData32, const char* thunkData16Name,
                                  const char* module16, const char* module32, HINSTANCE instance,
                                  DWORD reason) {
    connectCalls.push_back({thunkData32, thunkData16Name, module16, module32, instance, reason});
    return connectAnswer;
}

std::string PathOf(const char* file) {
    // Joined without a separator, so the folder has to end in one.
    return win32test::program_folder() + file;
}

class DeliverableDll : public testing::TestWithParam<Library> {};

// The entry point is not started here: the export table can be read without any connection.
TEST_P(DeliverableDll, ExportsExactlyItsNamesAtTheirOrdinals) {
    DllImage image(PathOf(GetParam().file));
    ASSERT_NE(image.module(), nullptr);
    EXPECT_EQ(image.exports(), GetParam().exports);
}

TEST_P(DeliverableDll, LoadIsRefusedWhenTheThunkConnectionFails) {
    // Clears the error left by earlier calls, so that the code read below comes from this load.
    SetLastError(0);
    HMODULE module = LoadLibraryA(PathOf(GetParam().file).c_str());
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    // Reached only when the load wrongly succeeds; releasing the module keeps it from staying
    // loaded during later tests.
    if (module != nullptr) {
        FreeLibrary(module);
    }
}

TEST_P(DeliverableDll, EntryConnectsItsThunkDataAndFollowsTheAnswer) {
    DllImage image(PathOf(GetParam().file));
    ASSERT_NE(image.module(), nullptr);
    // Must come before start, since the entry point calls ThunkConnect32 through the import bound
    // here.
    ASSERT_TRUE(image.bind_imports(&StandInThunkConnect32));
    // A refused attach is undone by the C runtime with a detach, which
    // reaches the connection too.
    for (BOOL answer : {FALSE, TRUE}) {
        connectAnswer = answer;
        connectCalls.clear();
        EXPECT_EQ(image.start(DLL_PROCESS_ATTACH), answer);
        // Only an accepted attach is detached by hand. With FALSE the runtime has already done it,
        // so both rounds end with two calls, attach and then detach.
        if (answer == TRUE) {
            EXPECT_EQ(image.start(DLL_PROCESS_DETACH), TRUE);
        }
        // Stops the test on a wrong count, because the entries 0 and 1 are read below.
        ASSERT_EQ(connectCalls.size(), 2u);
        for (const ConnectCall& call : connectCalls) {
            EXPECT_EQ(call.thunkData32, image.find("thk_ThunkData32"));
            EXPECT_NE(call.thunkData32, nullptr);
            EXPECT_EQ(call.thunkData16Name, "thk_ThunkData16");
            EXPECT_EQ(call.module16, GetParam().module16);
            EXPECT_EQ(call.module32, GetParam().module32);
            EXPECT_EQ(call.instance, reinterpret_cast<HINSTANCE>(image.module()));
        }
        EXPECT_EQ(connectCalls[0].reason, static_cast<DWORD>(DLL_PROCESS_ATTACH));
        EXPECT_EQ(connectCalls[1].reason, static_cast<DWORD>(DLL_PROCESS_DETACH));
    }
}

INSTANTIATE_TEST_SUITE_P(Win32, DeliverableDll, testing::ValuesIn(kLibraries),
                         [](const testing::TestParamInfo<Library>& param) {
                             // Test names may not contain a dot, so RASTENC32.DLL becomes
                             // RASTENC32.
                             std::string name = param.param.file;
                             return name.substr(0, name.find('.'));
                         });

// A started image, connected through the stand-in.
class StartedDll {
public:
    explicit StartedDll(const char* file) : image_(PathOf(file)) {
        // Set again because a test that stopped early in its FALSE round would leave the refusal
        // in place, and the attach would then fail.
        connectAnswer = TRUE;
        // The order matters and stops at the first failure: the image must be there, its imports
        // bound, and only then its entry run.
        started_ = image_.module() != nullptr && image_.bind_imports(&StandInThunkConnect32) &&
                   image_.start(DLL_PROCESS_ATTACH) == TRUE;
    }
    ~StartedDll() {
        // A failed attach must not be followed by another detach. `image_` is destroyed after this
        // body, so the code is still mapped while the detach runs.
        if (started_) {
            image_.start(DLL_PROCESS_DETACH);
        }
    }
    bool started() const { return started_; }
    template <class Fn>
    Fn get(const char* name) const {
        // The type is not checked: `Fn` must match the export's arguments and calling convention.
        // A missing name stays null, which callers test for, and the pointer is usable only while
        // this object lives.
        return reinterpret_cast<Fn>(reinterpret_cast<uintptr_t>(image_.find(name)));
    }

private:
    DllImage image_;
    bool started_ = false;
};

TEST(DeliverableCalls, RastencEncodesThroughItsDecoratedExport) {
    StartedDll dll("RASTENC32.DLL");
    ASSERT_TRUE(dll.started());
    using Encoder = int32_t(WINAPI*)(const uint8_t*, uint16_t, uint8_t*, uint16_t, uint16_t);
    // Five arguments make the 20 of the name: in a 32-bit stdcall each uint16_t still takes a
    // four-byte slot.
    const auto encode = dll.get<Encoder>("_CwacsMode1Encode@20");
    ASSERT_NE(encode, nullptr);
    const uint8_t zeros[12] = {};
    uint8_t out[4] = {};
    EXPECT_EQ(encode(zeros, 6, out, 0, 2), 4);
    EXPECT_EQ(out[0], 0x3c);
}

TEST(DeliverableCalls, DibopsBlockTransferPaintsThroughItsDecoratedExport) {
    StartedDll dll("DIBOPS32.DLL");
    ASSERT_TRUE(dll.started());
    using BitBlt =
        int32_t(WINAPI*)(const DmmBitmap*, int16_t, int16_t, const DmmBitmap*, int16_t, int16_t,
                         int16_t, int16_t, uint32_t, const DmmBrush*, const DmmDrawMode*);
    const auto blt = dll.get<BitBlt>("_DMM32_BitBlt@44");
    ASSERT_NE(blt, nullptr);
    // Two rows of two 24-bit pixels, 2 x 3 = 6 bytes each, with no padding between them, as
    // `widthBytes` says.
    uint8_t bits[2 * 6] = {};
    DmmBitmap band{};
    band.width = 2;
    band.height = 2;
    band.widthBytes = 6;
    band.planes = 1;
    band.bitsPixel = 24;
    band.bits = bits;
    const DmmDrawMode copyPen{13, 1, {}, {}};
    constexpr uint32_t kWhiteness = 0x00FF0062;
    // WHITENESS uses neither source nor brush, so both may be null. The height is 1, so only the
    // first row may change.
    EXPECT_EQ(blt(&band, 0, 0, nullptr, 0, 0, 2, 1, kWhiteness, nullptr, &copyPen), 1);
    for (size_t i = 0; i < sizeof bits; ++i) {
        // Bytes 0 to 5 are the painted row; bytes 6 to 11 must still be zero, which catches
        // painting past the requested height.
        EXPECT_EQ(bits[i], i < 6 ? 0xFF : 0x00) << i;
    }
}

TEST(DeliverableCalls, WmkdrawDrawsTextThroughWineGdi) {
    StartedDll dll("WMKDRAW32.DLL");
    ASSERT_TRUE(dll.started());
    using Draw = int32_t(WINAPI*)(HDC, const WMK_INFO*, uint32_t, int32_t*);
    const auto draw = dll.get<Draw>("_WMK_Draw32@16");
    ASSERT_NE(draw, nullptr);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen and not from `dc`: a new memory DC holds a monochrome bitmap, and a
    // page made from it would be monochrome too.
    HBITMAP page = CreateCompatibleBitmap(screen, 400, 200);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, page);
    // A new bitmap's contents are not defined, so the page is whitened first; black pixels found
    // later then come from the drawing.
    PatBlt(dc, 0, 0, 400, 200, WHITENESS);
    WMK_INFO info{};
    info.placeMode = 1;
    info.frameStyle = 1;
    info.size = 24;
    info.boxWidth = 400;
    info.boxHeight = 200;
    std::strcpy(info.font.lfFaceName, "Tahoma");
    std::strcpy(info.text, "KSV");
    int32_t result = 0;
    EXPECT_EQ(draw(dc, &info, 96, &result), 1);
    // `result` carries two 16-bit values, and each half must be above zero.
    EXPECT_GT(result & 0xFFFF, 0);
    EXPECT_GT(result >> 16, 0);
    int black = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 400; ++x) {
            // Only pure black counts, so smoothed grey edges are left out. One such pixel is
            // enough, which keeps the test independent of the font's exact shapes.
            black += GetPixel(dc, x, y) == RGB(0, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(black, 0);
    // The old bitmap goes back first, because a bitmap should not be deleted while it is selected
    // into a DC.
    SelectObject(dc, old);
    DeleteObject(page);
    DeleteDC(dc);
}

}  // namespace
