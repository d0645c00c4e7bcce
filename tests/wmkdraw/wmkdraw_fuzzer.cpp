// Fuzzes WMK_Draw32 with arbitrary records and bitmap files on a small page:
// nothing may crash, read out of bounds or leave a GDI object or block alive.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/handles.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_testing.h"
#include "wmkdraw/wmkdraw32.h"

namespace {

struct Fixture {
    HDC dc = 0;
    HBITMAP page = 0;
    std::string file;
    Fixture() {
        char dir[] = "/tmp/wmkdraw-fuzz-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            std::abort();
        }
        setenv("KSVMGR_DRIVE_W", dir, 1);
        file = std::string(dir) + "/f.bmp";
        BITMAPINFO bmi{};
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 64, -48, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        page = CreateDIBSection(0, &bmi, DIB_RGB_COLORS, &bits, 0, 0);
        dc = CreateCompatibleDC(0);
        SelectObject(dc, page);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    if (size < 3) {
        return 0;
    }
    uint32_t resolution = data[0] | (uint32_t{data[1]} << 8);
    data += 2;
    size -= 2;
    // The fixed fields first; the rest is the text or the bitmap file.
    WMK_INFO info{};
    size_t head = size < offsetof(WMK_INFO, text) ? size : offsetof(WMK_INFO, text);
    std::memcpy(&info, data, head);
    const uint8_t* rest = data + head;
    size_t restSize = size - head;
    if ((info.drawFlags & kDrawBitmap) != 0) {
        FILE* out = std::fopen(fixture.file.c_str(), "wb");
        std::fwrite(rest, 1, restSize, out);
        std::fclose(out);
        std::strcpy(info.text, "W:\\f.bmp");
    } else {
        std::memcpy(info.text, rest, restSize < sizeof info.text ? restSize : sizeof info.text);
    }
    size_t objects = platform::live_gdi_objects();
    size_t blocks = platform::live_objects(platform::ObjectKind::Memory);
    int32_t result = 0;
    if (WMK_Draw32(fixture.dc, &info, resolution, &result) != 1 ||
        platform::live_gdi_objects() != objects ||
        platform::live_objects(platform::ObjectKind::Memory) != blocks) {
        std::abort();
    }
    return 0;
}
