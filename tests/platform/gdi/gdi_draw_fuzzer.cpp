// Fuzzes the drawing calls: bytes become a sequence of calls with arbitrary
// coordinates, modes, pens and DIB headers on a small page. Nothing may
// crash, hang, read outside its inputs or leave objects alive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_testing.h"

namespace {

// Turns fuzzer bytes into up to 63 drawing calls on a small memory bitmap and aborts if GDI
// objects are left over. Reader hands out the bytes in order, and run uses one to pick each call
// and more for its arguments. The stretch and text helpers build the larger inputs, a bitmap and a
// font with a string. Once the data is used up Reader yields zeros, so a call begun near the end
// still gets all its arguments.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // Bytes 10 and 100 give 100 - 64 = 36, and the small range is -64 to 191. A first byte of 200
    // or more takes the next four bytes, high byte first, as any 32-bit value.
    int32_t value() {
        // Mostly small numbers around the page, now and then anything.
        const uint8_t kind = byte();
        if (kind < 200) {
            return static_cast<int32_t>(byte()) - 64;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v = (v << 8) | byte();
        }
        return static_cast<int32_t>(v);
    }
    // Braced initialisers run left to right, so x is always read before y.
    POINT point() { return {value(), value()}; }
};

// Builds a DIB whose buffers match its header, then draws it with arbitrary rectangles. The header
// stays consistent because the call has no way to learn the real size of the buffers.
void stretch(HDC dc, Reader& in) {
    const int bitCounts[4] = {1, 4, 8, 24};
    const int bitCount = bitCounts[in.byte() % 4];
    const int width = in.byte() % 17 + 1;
    // Height is 1 to 17 rows, and a negative sign means the rows are stored top down.
    const int height = (in.byte() % 17 + 1) * (in.byte() % 2 == 0 ? 1 : -1);
    // Zero stands for a full table at 8 bits or less. Other values may exceed what the depth can
    // index, such as 200 entries at 1 bit.
    const DWORD used = in.byte() % 3 == 0 ? in.byte() : 0;
    // The caller's colour table holds what the header says it uses.
    const size_t table = bitCount <= 8 ? (used != 0 ? used : 1u << bitCount) : 0;
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + table * sizeof(RGBQUAD));
    BITMAPINFOHEADER h{
        sizeof(BITMAPINFOHEADER), width, height, 1, WORD(bitCount), BI_RGB, 0, 0, 0, used, 0};
    std::memcpy(info.data(), &h, sizeof h);
    // Rows are padded to 4 bytes: 17 pixels at 4 bits are 68 bits, which round up to 12 bytes.
    const size_t stride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    std::vector<uint8_t> bits(stride * static_cast<size_t>(std::abs(height)));
    for (uint8_t& b : bits) {
        b = in.byte();
    }
    const DWORD rops[3] = {SRCCOPY, SRCAND, SRCINVERT};
    // The source values run from -19 to 19, so the source rectangle can be negative or reach
    // beyond the bitmap.
    StretchDIBits(dc, in.value(), in.value(), in.value(), in.value(), in.value() % 20,
                  in.value() % 20, in.value() % 20, in.value() % 20, bits.data(),
                  reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS,
                  rops[in.byte() % 3]);
}

// Text of arbitrary code page 932 bytes in a font of any size and turn.
void text(HDC dc, Reader& in) {
    LOGFONTA lf{};
    // Gives even heights from -256 to 254, including 0.
    lf.lfHeight = static_cast<int8_t>(in.byte()) * 2;
    lf.lfEscapement = in.value();
    lf.lfWeight = in.byte() % 2 == 0 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = in.byte() % 2;
    const HFONT font = CreateFontIndirectA(&lf);
    const HGDIOBJ old = SelectObject(dc, font);
    char bytes[8];
    // At most 7 bytes, which fits the array. No terminator is added, because the calls take the
    // length.
    const int n = in.byte() % 8;
    for (int i = 0; i < n; ++i) {
        bytes[i] = static_cast<char>(in.byte());
    }
    SIZE size;
    GetTextExtentPoint32A(dc, bytes, n, &size);
    SetBkMode(dc, in.byte() % 2 == 0 ? OPAQUE : TRANSPARENT);
    TextOutA(dc, in.value(), in.value(), bytes, n);
    // The old font goes back first so that the new one is not selected in the DC when it is
    // deleted.
    SelectObject(dc, old);
    DeleteObject(font);
}

void run(const uint8_t* data, size_t size) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 37, 29, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP page = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, 0, 0);
    const HGDIOBJ oldBitmap = SelectObject(dc, page);
    // Width 0 to 8. The Reader starts at the same byte, so it also picks the first call.
    const HPEN pen = CreatePen(PS_SOLID, size > 0 ? data[0] % 9 : 1, RGB(10, 20, 30));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    // CreateBitmap pads rows to 16 bits, so 8 rows of 8 pixels take 16 bytes.
    static const BYTE screen[16] = {0x7F, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0};
    const HBITMAP mono = CreateBitmap(8, 8, 1, 1, screen);
    const HBRUSH brush = CreatePatternBrush(mono);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    Reader in{data, size};
    int steps = 0;
    // The step limit bounds the running time for long inputs.
    while (in.more() && ++steps < 64) {
        switch (in.byte() % 15) {
            case 0:
                MoveToEx(dc, in.value(), in.value(), nullptr);
                break;
            case 1:
                LineTo(dc, in.value(), in.value());
                break;
            case 2: {
                POINT p[3] = {in.point(), in.point(), in.point()};
                PolyBezierTo(dc, p, 3);
                break;
            }
            case 3:
                Rectangle(dc, in.value(), in.value(), in.value(), in.value());
                break;
            case 4:
                Ellipse(dc, in.value(), in.value(), in.value(), in.value());
                break;
            case 5: {
                POINT p[5] = {in.point(), in.point(), in.point(), in.point(), in.point()};
                // The count runs from 0 to 5: too few points for a polygon are tried, but never
                // more than the array holds.
                Polygon(dc, p, in.byte() % 6);
                break;
            }
            case 6:
                // Path calls come in any order, so a path may be ended before it is begun or left
                // open at the end.
                BeginPath(dc);
                break;
            case 7:
                EndPath(dc);
                break;
            case 8:
                CloseFigure(dc);
                break;
            case 9:
                FillPath(dc);
                break;
            case 10:
                StrokePath(dc);
                break;
            case 11:
                // Valid modes are 1 to 16, so 0 and 17 try a bad value on either side.
                SetROP2(dc, in.byte() % 18);
                break;
            case 12:
                SetPolyFillMode(dc, in.byte() % 3);
                break;
            case 13:
                stretch(dc, in);
                break;
            case 14:
                text(dc, in);
                break;
        }
    }
    // The original objects are selected back before the deletes, so none of those being deleted is
    // still in use by the DC.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBitmap);
    DeleteObject(brush);
    DeleteObject(mono);
    DeleteObject(pen);
    DeleteObject(page);
    DeleteDC(dc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Compares with the count at entry rather than with zero, so objects that were alive before
    // this input do not matter.
    const size_t before = platform::live_gdi_objects();
    run(data, size);
    if (platform::live_gdi_objects() != before) {
        // The abort makes a leak count as a crash, so the fuzzer reports the input that caused it.
        std::abort();
    }
    return 0;
}
