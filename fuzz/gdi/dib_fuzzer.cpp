// Fuzzes StretchDIBits with DIB headers, colour tables, masks, bits and
// run-length streams from the input, each in a buffer exactly as large as the
// call may read by its contract, so that the sanitizers see any read past
// it. Nothing may crash, hang, answer other than 0, GDI_ERROR or the source
// height, or leave objects alive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_testing.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v = (v << 8) | byte();
        }
        return v;
    }
    // Mostly small numbers around the page, now and then anything.
    int32_t coordinate() {
        return byte() < 230 ? static_cast<int32_t>(byte() % 48) - 12 : static_cast<int32_t>(u32());
    }
    size_t left() const { return size - at; }
};

constexpr DWORD kSizes[] = {12, 40, 52, 56, 108, 124};
constexpr WORD kBitCounts[] = {1, 4, 8, 16, 24, 32};
constexpr uint32_t kMasks[] = {0x7C00, 0x03E0, 0x001F, 0xF800, 0x07E0, 0xFF0000, 0xFF00, 0xFF};
// The largest bits buffer the fuzzer makes.
constexpr uint64_t kMaxBits = 1 << 20;

bool known_size(DWORD size) {
    for (DWORD s : kSizes) {
        if (s == size) {
            return true;
        }
    }
    return false;
}

void put(std::vector<uint8_t>& b, size_t offset, const void* value, size_t n) {
    if (b.size() < offset + n) {
        b.resize(offset + n, 0);
    }
    std::memcpy(b.data() + offset, value, n);
}

struct Dib {
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
};

// A header from the input and buffers of the sizes its contract gives: the
// header, the masks after a 40-byte bit-field header, the colour table, and
// stride x rows bytes of bits or the stream of a compressed DIB. False when
// those bits would be too large to make.
bool make_dib(Reader& in, Dib& dib) {
    const DWORD size = in.byte() % 8 < 7 ? kSizes[in.byte() % 6] : in.u32();
    const bool small = in.byte() < 240;
    LONG width = small ? in.byte() % 24 + 1 : static_cast<LONG>(in.u32());
    LONG height = small ? in.byte() % 24 + 1 : static_cast<LONG>(in.u32());
    if (small && in.byte() % 2 == 0) {
        height = -height;
    }
    if (size == 12) {
        // The core header's sizes are 16-bit and unsigned.
        width = static_cast<WORD>(width);
        height = static_cast<WORD>(height);
    }
    const WORD planes = in.byte() % 16 == 0 ? in.byte() : 1;
    const WORD bitCount = in.byte() % 16 != 0 ? kBitCounts[in.byte() % 6] : in.byte();
    const DWORD compression = in.byte() % 16 != 0 ? in.byte() % 7 : in.u32();
    const DWORD used = in.byte() % 4 == 0 ? (in.byte() % 2 == 0 ? in.byte() : in.u32()) : 0;
    const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
    dib.info.assign(known_size(size) ? size : 4, 0);
    put(dib.info, 0, &size, 4);
    if (size == 12) {
        const WORD core[4] = {static_cast<WORD>(width), static_cast<WORD>(height), planes,
                              bitCount};
        put(dib.info, 4, core, sizeof core);
    } else if (known_size(size)) {
        BITMAPINFOHEADER h{size, width, height, planes, bitCount, compression, 0, 0, 0, used, 0};
        std::memcpy(dib.info.data(), &h, sizeof h);
        if (compression == BI_BITFIELDS) {
            for (size_t i = 0; i < 3; ++i) {
                const uint32_t mask = in.byte() % 4 != 0 ? kMasks[in.byte() % 8] : in.u32();
                put(dib.info, 40 + 4 * i, &mask, 4);
            }
        }
    }
    const uint64_t all = bitCount <= 8 ? uint64_t{1} << bitCount : 0;
    const uint64_t entries = size == 12 || used == 0 || used >= all ? all : used;
    const size_t tableAt = dib.info.size();
    dib.info.resize(tableAt + static_cast<size_t>(entries) * (size == 12 ? 3 : 4));
    for (size_t i = tableAt; i < dib.info.size(); ++i) {
        dib.info[i] = in.byte();
    }
    const uint64_t rows = static_cast<uint64_t>(std::llabs(int64_t{height}));
    const uint64_t stride =
        (static_cast<uint64_t>(static_cast<uint32_t>(width)) * bitCount + 31) / 32 * 4;
    if (rle && size != 12 && known_size(size)) {
        // The stream is the rest of the input, or a part of it.
        size_t n = in.left() > 0 && in.byte() % 4 == 0 ? in.byte() % (in.left() + 1) : in.left();
        const DWORD streamBytes = static_cast<DWORD>(n);
        std::memcpy(dib.info.data() + 20, &streamBytes, 4);
        dib.bits.assign(in.data + in.at, in.data + in.at + n);
        in.at += n;
        return true;
    }
    if (rows != 0 && stride > kMaxBits / rows) {
        return false;
    }
    dib.bits.resize(static_cast<size_t>(stride * rows));
    for (uint8_t& b : dib.bits) {
        b = in.byte();
    }
    return true;
}

struct Call {
    int xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight;
    UINT usage;
    DWORD rop;
};

void run(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const DWORD rops[5] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, 0x00BB0226};
    // The calls first: a compressed stream takes the rest of the input.
    Call calls[3];
    for (Call& c : calls) {
        c = {in.coordinate(),
             in.coordinate(),
             in.coordinate(),
             in.coordinate(),
             in.coordinate(),
             in.coordinate(),
             in.coordinate(),
             in.coordinate(),
             in.byte() % 16 == 0 ? DIB_PAL_COLORS : DIB_RGB_COLORS,
             rops[in.byte() % 5]};
    }
    Dib dib;
    if (!make_dib(in, dib)) {
        return;
    }
    BITMAPINFO page{};
    page.bmiHeader = {sizeof(BITMAPINFOHEADER), 23, 17, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateDIBSection(dc, &page, DIB_RGB_COLORS, nullptr, 0, 0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    for (const Call& c : calls) {
        const int result =
            StretchDIBits(dc, c.xDest, c.yDest, c.destWidth, c.destHeight, c.xSrc, c.ySrc,
                          c.srcWidth, c.srcHeight, dib.bits.empty() ? nullptr : dib.bits.data(),
                          reinterpret_cast<const BITMAPINFO*>(dib.info.data()), c.usage, c.rop);
        if (result != 0 && result != GDI_ERROR &&
            result != static_cast<int>(std::llabs(int64_t{c.srcHeight}))) {
            std::abort();
        }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t before = platform::live_gdi_objects();
    run(data, size);
    if (platform::live_gdi_objects() != before) {
        std::abort();
    }
    return 0;
}
