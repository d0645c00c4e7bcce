// The bitmap renderer: file checks, one block for the whole bitmap, stretch.
#include "wmkdraw/bitmap_watermark.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win32.h"
#include "wmkdraw/box_clip.h"
#include "wmkdraw/record_text.h"

namespace wmk {
namespace {

// Turns a bitmap file into pixels on the page. draw_bitmap_watermark sets the clip, then
// load_bitmap checks the file and reads what follows its file header into one block, which thus
// begins with the information header. locate_bitmap_bits finds the pixels in that block,
// drawn_bitmap_size scales them, and place supplies the position for the stretch. Sizes in the
// file are checked against the block before pixels are used, and a failed step leads to the answer
// 0 after the device context is restored.
inline constexpr WORD kBitmapType = 0x4D42;  // "BM"
inline constexpr DWORD kInfoHeaderSize = 40;
inline constexpr UINT kReadChunk = 32768;
// `drawFlags` value that blends the picture into the page with AND.
inline constexpr BYTE kBlendWithAnd = 0x80;

// The file without its file header in one locked movable block.
struct LoadedBitmap {
    HGLOBAL block = 0;
    BYTE* bytes = nullptr;
    size_t size = 0;
};

// Works on an empty or half-built LoadedBitmap as well, since a zero handle is skipped and the
// fields are cleared afterwards. A second call therefore does nothing.
void free_bitmap(LoadedBitmap& bitmap) {
    if (bitmap.block != 0) {
        GlobalUnlock(bitmap.block);
        GlobalFree(bitmap.block);
    }
    bitmap = {};
}

// A short read and the error value of _lread both differ from the requested count, so one
// comparison catches a truncated file and a failed read.
bool read_exactly(HFILE file, void* buffer, UINT bytes) {
    return _lread(file, buffer, bytes) == bytes;
}

// Checks the headers and reads the rest of the open file into a block.
bool load_bitmap(HFILE file, LoadedBitmap& bitmap) {
    BITMAPFILEHEADER fileHeader{};
    if (!read_exactly(file, &fileHeader, sizeof fileHeader) || fileHeader.bfType != kBitmapType) {
        return false;
    }
    DWORD infoSize = 0;
    bool sized = read_exactly(file, &infoSize, sizeof infoSize);
    _llseek(file, sizeof fileHeader, 0);
    // The block must hold at least the information header it is read as.
    if (!sized || infoSize != kInfoHeaderSize ||
        fileHeader.bfSize < sizeof fileHeader + kInfoHeaderSize) {
        return false;
    }
    // A file shorter than its header claims would fail the read anyway; it
    // must not get the claimed size allocated first.
    const LONG fileBytes = _llseek(file, 0, 2);
    _llseek(file, sizeof fileHeader, 0);
    if (fileBytes < 0 || fileHeader.bfSize > static_cast<DWORD>(fileBytes)) {
        return false;
    }
    DWORD size = fileHeader.bfSize - static_cast<DWORD>(sizeof fileHeader);
    bitmap.block = GlobalAlloc(GMEM_MOVEABLE, size);
    bitmap.bytes = static_cast<BYTE*>(GlobalLock(bitmap.block));
    if (bitmap.bytes == nullptr) {
        free_bitmap(bitmap);
        return false;
    }
    bitmap.size = size;
    for (DWORD done = 0; done < size;) {
        UINT chunk = std::min<DWORD>(kReadChunk, size - done);
        if (!read_exactly(file, bitmap.bytes + done, chunk)) {
            free_bitmap(bitmap);
            return false;
        }
        done += chunk;
    }
    return true;
}

}  // namespace

bool locate_bitmap_bits(const BITMAPINFOHEADER& header, size_t blockSize, size_t& bitsOffset) {
    uint64_t colours = 0;
    if (header.biBitCount < 16) {
        colours = header.biClrUsed != 0 ? header.biClrUsed : uint64_t{1} << header.biBitCount;
    }
    // The red, green and blue masks of a bit-field bitmap come before its bits.
    uint64_t masks = header.biCompression == BI_BITFIELDS ? 12 : 0;
    uint64_t offset = header.biSize + masks + 4 * colours;
    if (header.biWidth < 0 || offset > blockSize) {
        return false;
    }
    if (header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4) {
        // A compressed stream is as long as its header says.
        bitsOffset = static_cast<size_t>(offset);
        return header.biSizeImage <= blockSize - offset;
    }
    uint64_t rowBytes =
        (uint64_t{static_cast<uint32_t>(header.biWidth)} * header.biBitCount + 31) / 32 * 4;
    uint64_t rows = static_cast<uint64_t>(std::llabs(int64_t{header.biHeight}));
    if (rows != 0 && rowBytes > (blockSize - offset) / rows) {
        return false;
    }
    bitsOffset = static_cast<size_t>(offset);
    return true;
}

LONG bitmap_rows(const BITMAPINFOHEADER& header) {
    return static_cast<LONG>(std::llabs(int64_t{header.biHeight}));
}

SIZE drawn_bitmap_size(const BITMAPINFOHEADER& header, uint16_t resolution, WORD scale) {
    auto scaled = [&](LONG pixels) {
        return static_cast<LONG>(
            static_cast<uint64_t>(int64_t{resolution} * pixels / 100 * scale / 100));
    };
    return {scaled(header.biWidth), scaled(bitmap_rows(header))};
}

int32_t draw_bitmap_watermark(HDC hdc, const WMK_INFO& info, uint16_t resolution,
                              PlacementState& state) {
    int saved = SaveDC(hdc);
    HRGN clip = 0;
    if (!clip_to_box(hdc, info, clip)) {
        RestoreDC(hdc, saved);
        return 0;
    }
    LoadedBitmap bitmap;
    int32_t drawn = 0;
    TextString name = text_string(info);
    HFILE file = _lopen(name.bytes, OF_READ | OF_SHARE_DENY_WRITE);
    if (file != HFILE_ERROR) {
        bool loaded = load_bitmap(file, bitmap);
        _lclose(file);
        size_t bitsOffset = 0;
        if (loaded) {
            const auto* bitmapInfo = reinterpret_cast<const BITMAPINFO*>(bitmap.bytes);
            const BITMAPINFOHEADER& header = bitmapInfo->bmiHeader;
            if (locate_bitmap_bits(header, bitmap.size, bitsOffset)) {
                SIZE size = drawn_bitmap_size(header, resolution, info.size);
                SIZE placed = size;
                Placement placement = place(info, state, placed);
                SetStretchBltMode(hdc, COLORONCOLOR);
                StretchDIBits(hdc, placement.origin.x, placement.origin.y, size.cx, size.cy, 0, 0,
                              header.biWidth, bitmap_rows(header), bitmap.bytes + bitsOffset,
                              bitmapInfo, DIB_RGB_COLORS,
                              info.drawFlags == kBlendWithAnd ? SRCAND : SRCCOPY);
                drawn = pack_size(size.cx, size.cy);
            }
        }
    }
    free_bitmap(bitmap);
    RestoreDC(hdc, saved);
    if (clip != 0) {
        DeleteObject(clip);
    }
    return drawn;
}

}  // namespace wmk
