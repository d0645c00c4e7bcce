// StretchDIBits: point-sampled stretching of DIBs of every pixel format,
// uncompressed or run-length compressed, combined with the destination per
// colour byte.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gdi/dib_format.h"
#include "platform/gdi/dib_rle.h"
#include "platform/gdi/dib_rows.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/rop2.h"

using namespace platform;
using namespace platform::gdi;

namespace {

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

// Which DIB pixels the clipped destination samples: the columns x0 + i take
// DIB column xs[i], every one inside the DIB; row y takes DIB memory row
// rows[y - y0] (bottom-up DIBs and compressed streams count from the bottom),
// which may lie outside the DIB.
struct Sampling {
    int64_t x0 = 0;
    std::vector<int64_t> xs;
    int64_t y0 = 0;
    std::vector<int64_t> rows;
};

struct Stretch {
    int mode;
    Surface surface;
    const DibFormat& format;
    DibColours colours;
    const uint8_t* bits;
    Sampling sampling;
};

// Combines pen.size() / 3 pixels into destination row y from column x0.
void combine(const Stretch& s, int64_t y, int64_t x0, const uint8_t* pen, size_t pixels) {
    uint8_t* dest = s.surface.row(static_cast<int>(y)) + x0 * 3;
    rop2_combine(s.mode, dest, pen, pixels * 3);
}

void draw_uncompressed(const Stretch& s) {
    const DibPixelFormat* pixels = dib_pixel_format(s.format.bitCount);
    const std::vector<int64_t>& xs = s.sampling.xs;
    std::vector<uint8_t> pen(xs.size() * 3);
    int64_t penRow = -1;
    for (size_t i = 0; i < s.sampling.rows.size(); ++i) {
        const int64_t r = s.sampling.rows[i];
        if (r < 0 || r >= s.format.height) {
            continue;
        }
        if (r != penRow) {
            pixels->read(s.bits + s.format.stride * static_cast<size_t>(r), xs.data(), xs.size(),
                         s.colours, pen.data());
            penRow = r;
        }
        combine(s, s.sampling.y0 + static_cast<int64_t>(i), s.sampling.x0, pen.data(), xs.size());
    }
}

// A compressed stream arrives row by row from the bottom; each row that some
// destination row samples is gathered into a pen row with a mark per column
// the stream set, then combined into those destination rows where marked.
struct RleRows {
    const Stretch& s;
    std::vector<size_t> byColumn;                    // sampled columns by DIB column
    std::vector<std::pair<int64_t, int64_t>> byRow;  // (DIB row, destination row)
    std::vector<uint8_t> pen;
    std::vector<uint8_t> set;
    int64_t row = -1;
    bool sampled = false;
    bool touched = false;

    explicit RleRows(const Stretch& stretch) : s(stretch) {
        const std::vector<int64_t>& xs = s.sampling.xs;
        byColumn.resize(xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            byColumn[i] = i;
        }
        std::stable_sort(byColumn.begin(), byColumn.end(),
                         [&](size_t a, size_t b) { return xs[a] < xs[b]; });
        for (size_t i = 0; i < s.sampling.rows.size(); ++i) {
            const int64_t r = s.sampling.rows[i];
            if (r >= 0 && r < s.format.height) {
                byRow.emplace_back(r, s.sampling.y0 + static_cast<int64_t>(i));
            }
        }
        std::sort(byRow.begin(), byRow.end());
        pen.resize(xs.size() * 3);
        set.resize(xs.size());
    }

    void flush() {
        if (!touched) {
            return;
        }
        auto first = std::lower_bound(byRow.begin(), byRow.end(), std::pair{row, INT64_MIN});
        for (auto it = first; it != byRow.end() && it->first == row; ++it) {
            for (size_t i = 0; i < set.size();) {
                if (set[i] == 0) {
                    ++i;
                    continue;
                }
                size_t end = i;
                while (end < set.size() && set[end] != 0) {
                    ++end;
                }
                combine(s, it->second, s.sampling.x0 + static_cast<int64_t>(i), &pen[i * 3],
                        end - i);
                i = end;
            }
        }
        std::fill(set.begin(), set.end(), uint8_t{0});
        touched = false;
    }

    void span(const RleSpan& span) {
        if (span.row != row) {
            flush();
            row = span.row;
            auto at = std::lower_bound(byRow.begin(), byRow.end(), std::pair{row, INT64_MIN});
            sampled = at != byRow.end() && at->first == row;
        }
        if (!sampled) {
            return;
        }
        const std::vector<int64_t>& xs = s.sampling.xs;
        auto from = std::lower_bound(byColumn.begin(), byColumn.end(), span.x,
                                     [&](size_t i, int64_t x) { return xs[i] < x; });
        const int64_t end = span.x + static_cast<int64_t>(span.count);
        for (auto it = from; it != byColumn.end() && xs[*it] < end; ++it) {
            dib_index_colour(s.colours, span.indices[xs[*it] - span.x], &pen[*it * 3]);
            set[*it] = 1;
            touched = true;
        }
    }

    static void sink(void* context, const RleSpan& span) {
        static_cast<RleRows*>(context)->span(span);
    }
};

void draw_compressed(const Stretch& s) {
    RleRows rows(s);
    const int bitsPerPixel = s.format.compression == DibCompression::Rle8 ? 8 : 4;
    decode_rle(s.bits, s.format.bitsBytes, bitsPerPixel, s.format.width, s.format.height,
               RleRows::sink, &rows);
    rows.flush();
}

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
    DibFormat format;
    const DibFault fault = read_dib_format(info, format);
    if (fault == DibFault::EmbeddedImage) {
        return GDI_ERROR;
    }
    if (fault != DibFault::None) {
        return 0;
    }
    const Target target = target_of(*dc);
    if (target.surface.top == nullptr) {
        return 0;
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
    Stretch s{
        mode, target.surface, format, dib_colours(format, info), static_cast<const uint8_t*>(bits),
        {}};
    // Columns that sample outside the DIB are left alone; being monotonic,
    // the others are one run.
    for (int64_t x = cx0; x < cx1; ++x) {
        const int64_t dibX = sx0 + sample(x - dx0, dw, sw, mirrorX);
        if (dibX >= 0 && dibX < format.width) {
            if (s.sampling.xs.empty()) {
                s.sampling.x0 = x;
            }
            s.sampling.xs.push_back(dibX);
        }
    }
    if (s.sampling.xs.empty()) {
        return static_cast<int>(sh);
    }
    s.sampling.y0 = cy0;
    for (int64_t y = cy0; y < cy1; ++y) {
        // Source rows count down from the rectangle's top; a bottom-up DIB
        // numbers them from its bottom row, which is also its first in memory.
        const int64_t fromTop = sample(y - dy0, dh, sh, mirrorY);
        s.sampling.rows.push_back(format.bottomUp ? sy0 + sh - 1 - fromTop : sy0 + fromTop);
    }
    if (format.compression == DibCompression::None) {
        draw_uncompressed(s);
    } else {
        draw_compressed(s);
    }
    return static_cast<int>(sh);
}
