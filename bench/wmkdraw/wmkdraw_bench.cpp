// Speed of text watermarks on a 600 dpi A4 page and on a band, against two
// XOR passes over the page as the floor. A circle frame adds its own two
// passes; the fast path cancels the pair between text and frame.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/base/cpu_tiers.h"
#include "platform/gdi/gdi.h"
#include "wmkdraw/wmkdraw32.h"

namespace {

constexpr int kPageWidth = 4960;
constexpr int kPageHeight = 7016;
constexpr int kBandHeight = 256;

// A white 24-bit page selected into a memory DC.
struct Page {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    Page(int width, int height) {
        BITMAPINFO bmi{};
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap = CreateDIBSection(0, &bmi, DIB_RGB_COLORS, &bits, 0, 0);
        std::memset(bits, 0xFF, static_cast<size_t>((width * 3 + 3) / 4 * 4) * height);
        dc = CreateCompatibleDC(0);
        old = SelectObject(dc, bitmap);
    }
    ~Page() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

WMK_INFO text_watermark(BYTE placeMode, BYTE frameStyle, int16_t angle, WORD size) {
    WMK_INFO info{};
    info.placeMode = placeMode;
    info.frameStyle = frameStyle;
    info.angle = angle;
    info.size = size;
    info.color = RGB(0xC0, 0x30, 0x30);
    info.font.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(info.font.lfFaceName, "IPAexGothic");
    std::strcpy(info.text, "CONFIDENTIAL");
    return info;
}

// state.range(0) 0 runs the plain path: four XOR passes instead of two.
void BM_PageCircleWatermark(benchmark::State& state) {
    const platform::DisabledTiers tiers(state.range(0) != 0 ? 0 : platform::kTierFast);
    Page page(kPageWidth, kPageHeight);
    WMK_INFO info = text_watermark(0, kFrameCircle, 30, 96);
    info.boxWidth = kPageWidth;
    info.boxHeight = kPageHeight;
    for (auto _ : state) {
        int32_t result = 0;
        WMK_Draw32(page.dc, &info, 600, &result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_PageCircleWatermark)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Without a frame: the two XOR passes of the text alone.
void BM_PageTextWatermark(benchmark::State& state) {
    Page page(kPageWidth, kPageHeight);
    WMK_INFO info = text_watermark(0, kFrameNone, 30, 96);
    info.boxWidth = kPageWidth;
    info.boxHeight = kPageHeight;
    for (auto _ : state) {
        int32_t result = 0;
        WMK_Draw32(page.dc, &info, 600, &result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_PageTextWatermark)->Unit(benchmark::kMillisecond);

void BM_BoxBandWatermark(benchmark::State& state) {
    Page page(kPageWidth, kBandHeight);
    WMK_INFO info = text_watermark(kPlaceBox, kFrameRect, 0, 24);
    info.boxX = 100;
    info.boxY = 10;
    info.boxWidth = kPageWidth - 200;
    info.boxHeight = kBandHeight - 20;
    for (auto _ : state) {
        int32_t result = 0;
        WMK_Draw32(page.dc, &info, 600, &result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BoxBandWatermark)->Unit(benchmark::kMillisecond);

// The floor of a page-mode watermark: its two XOR passes over the page.
void BM_TwoXorPassesFloor(benchmark::State& state) {
    Page page(kPageWidth, kPageHeight);
    HBRUSH brush = CreateSolidBrush(RGB(0xC0, 0x30, 0x30));
    HGDIOBJ oldBrush = SelectObject(page.dc, brush);
    HGDIOBJ oldPen = SelectObject(page.dc, GetStockObject(NULL_PEN));
    SetROP2(page.dc, R2_XORPEN);
    for (auto _ : state) {
        Rectangle(page.dc, 0, 0, kPageWidth + 1, kPageHeight + 1);
        Rectangle(page.dc, 0, 0, kPageWidth + 1, kPageHeight + 1);
    }
    SelectObject(page.dc, oldPen);
    SelectObject(page.dc, oldBrush);
    DeleteObject(brush);
}
BENCHMARK(BM_TwoXorPassesFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
