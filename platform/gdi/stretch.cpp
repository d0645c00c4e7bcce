// StretchDIBits: point-sampled stretching of 1-, 4-, 8- and 24-bit DIBs,
// combined with the destination per colour byte.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/gdi/rop2.h"

using namespace platform;
using namespace platform::gdi;

namespace {

constexpr DWORD kLargestInfoHeader = 124;

// The ROP2 mode that does to each colour byte what a source raster
// operation does (the source takes the pen's place).
int rop2_of(DWORD rop) {
    switch (rop) {
        case SRCCOPY:
            return R2_COPYPEN;
        case SRCAND:
            return R2_MASKPEN;
        case SRCPAINT:
            return R2_MERGEPEN;
        case SRCINVERT:
            return R2_XORPEN;
        default:
            return 0;
    }
}

// The source offset in [0, src) that destination pixel j of `dest` samples:
// the source pixel under its centre, mirrored on request. With both sizes
// below 2^31 the product stays below 2^63.
int64_t sample(int64_t j, int64_t dest, int64_t src, bool mirrored) {
    const int64_t s = (2 * j + 1) * src / (2 * dest);
    return mirrored ? src - 1 - s : s;
}

struct Dib {
    const uint8_t* bits;
    int width;
    int height;
    bool bottomUp;
    int bitCount;
    size_t stride;
    const RGBQUAD* colors;
    size_t colorCount;

    // Blue, green, red of pixel x of memory row r.
    void pixel(int x, int r, uint8_t* out) const {
        const uint8_t* row = bits + stride * static_cast<size_t>(r);
        if (bitCount == 24) {
            out[0] = row[3 * x];
            out[1] = row[3 * x + 1];
            out[2] = row[3 * x + 2];
            return;
        }
        const int perByte = 8 / bitCount;
        const int shift = (perByte - 1 - x % perByte) * bitCount;
        const size_t index = (row[x / perByte] >> shift) & ((1u << bitCount) - 1);
        if (index >= colorCount) {
            out[0] = out[1] = out[2] = 0;
            return;
        }
        out[0] = colors[index].rgbBlue;
        out[1] = colors[index].rgbGreen;
        out[2] = colors[index].rgbRed;
    }
};

}  // namespace

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
    auto dc = find_dc(hdc);
    const int mode = rop2_of(rop);
    if (!dc || bits == nullptr || info == nullptr || usage != DIB_RGB_COLORS || mode == 0 ||
        destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0) {
        return 0;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bc = h.biBitCount;
    // Header sizes run from the 40-byte header to the 124-byte fifth version;
    // the colour table follows the header.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > kLargestInfoHeader || h.biPlanes != 1 ||
        h.biCompression != BI_RGB || (bc != 1 && bc != 4 && bc != 8 && bc != 24) ||
        h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
        return 0;
    }
    const Target target = target_of(*dc);
    if (target.surface.top == nullptr) {
        return 0;
    }
    Dib dib{static_cast<const uint8_t*>(bits),
            h.biWidth,
            std::abs(h.biHeight),
            h.biHeight > 0,
            bc,
            (static_cast<size_t>(h.biWidth) * static_cast<size_t>(bc) + 31) / 32 * 4,
            reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize),
            0};
    if (bc <= 8) {
        dib.colorCount =
            h.biClrUsed != 0 ? std::min<size_t>(h.biClrUsed, size_t{1} << bc) : size_t{1} << bc;
    }
    // Rectangles as origin and positive size; opposite signs mirror.
    const int64_t dx0 = std::min<int64_t>(xDest, int64_t{xDest} + destWidth);
    const int64_t dy0 = std::min<int64_t>(yDest, int64_t{yDest} + destHeight);
    const int64_t sx0 = std::min<int64_t>(xSrc, int64_t{xSrc} + srcWidth);
    const int64_t sy0 = std::min<int64_t>(ySrc, int64_t{ySrc} + srcHeight);
    const int64_t dw = std::llabs(destWidth), dh = std::llabs(destHeight);
    const int64_t sw = std::llabs(srcWidth), sh = std::llabs(srcHeight);
    const RECT& clip = target.clip;
    const int64_t cx0 = std::max<int64_t>(dx0, clip.left),
                  cx1 = std::min<int64_t>(dx0 + dw, clip.right);
    const int64_t cy0 = std::max<int64_t>(dy0, clip.top),
                  cy1 = std::min<int64_t>(dy0 + dh, clip.bottom);
    if (cx0 >= cx1 || cy0 >= cy1) {
        return static_cast<int>(sh);
    }
    const bool mirrorX = (destWidth < 0) != (srcWidth < 0);
    const bool mirrorY = (destHeight < 0) != (srcHeight < 0);
    std::vector<int64_t> xs(static_cast<size_t>(cx1 - cx0));
    for (int64_t x = cx0; x < cx1; ++x) {
        xs[static_cast<size_t>(x - cx0)] = sx0 + sample(x - dx0, dw, sw, mirrorX);
    }
    std::vector<uint8_t> pen(static_cast<size_t>(cx1 - cx0) * 3);
    for (int64_t y = cy0; y < cy1; ++y) {
        // Source rows count down from the rectangle's top; a bottom-up DIB
        // numbers them from its bottom row, which is also its first in memory.
        const int64_t fromTop = sample(y - dy0, dh, sh, mirrorY);
        const int64_t dibY = dib.bottomUp ? sy0 + sh - 1 - fromTop : sy0 + fromTop;
        if (dibY < 0 || dibY >= dib.height) {
            continue;
        }
        int64_t runStart = -1;
        uint8_t* dest = target.surface.row(static_cast<int>(y));
        auto flush = [&](int64_t end) {
            if (runStart >= 0) {
                const size_t off = static_cast<size_t>(runStart - cx0) * 3;
                rop2_combine(mode, dest + runStart * 3, pen.data() + off,
                             static_cast<size_t>(end - runStart) * 3);
                runStart = -1;
            }
        };
        for (int64_t x = cx0; x < cx1; ++x) {
            const int64_t dibX = xs[static_cast<size_t>(x - cx0)];
            if (dibX < 0 || dibX >= dib.width) {
                flush(x);
                continue;
            }
            dib.pixel(static_cast<int>(dibX), static_cast<int>(dibY),
                      pen.data() + static_cast<size_t>(x - cx0) * 3);
            if (runStart < 0) {
                runStart = x;
            }
        }
        flush(cx1);
    }
    return static_cast<int>(sh);
}
