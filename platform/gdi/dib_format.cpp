// Information headers of DIBs: the known sizes, bit counts, compressions and
// masks, checked before a single pixel is read.
#include "platform/gdi/dib_format.h"

#include <bit>
#include <cstring>

namespace platform::gdi {
namespace {

// Header sizes: the core header, the information header and its versions
// with masks (52), alpha mask (56), colour space (108) and profile (124).
constexpr DWORD kCoreHeader = 12;
constexpr DWORD kInfoHeader = 40;
// Each entry but the first is at least 40 bytes long, so once a size has matched, read_info can
// copy a whole BITMAPINFOHEADER.
constexpr DWORD kKnownSizes[] = {kCoreHeader, kInfoHeader, 52, 56, 108, 124};
// The red, green and blue masks.
constexpr size_t kMaskBytes = 12;
// No 32-bit program holds a larger DIB.
constexpr uint64_t kMaxBitsBytes = UINT32_MAX;

// Copies the value out with memcpy, because a header may start at any address and a direct typed
// load would need alignment. The offset is not checked here; callers take it from a header size
// already matched.
template <typename T>
T field(const uint8_t* bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

bool known_size(DWORD size) {
    for (DWORD known : kKnownSizes) {
        if (size == known) {
            return true;
        }
    }
    return false;
}

// A channel from its mask; false when the mask is empty, not one run of bits
// or reaches past the pixel's bits.
bool channel_of(uint32_t mask, int bitCount, DibChannel& channel) {
    // The shift is evaluated only below 32 bits, since shifting a 32-bit value by 32 is undefined.
    // At 16 bits a mask of 0x1F800 leaves 1 and is refused.
    if (mask == 0 || (bitCount < 32 && (mask >> bitCount) != 0)) {
        return false;
    }
    const int shift = std::countr_zero(mask);
    const uint32_t run = mask >> shift;
    // A single run moved down to bit 0 has the form 2^n - 1, so adding 1 clears all its bits: 0x1F
    // & 0x20 is 0, while 0x1B & 0x1C leaves 0x18. A full 32-bit mask wraps to 0 and passes.
    if ((run & (run + 1)) != 0) {
        return false;
    }
    channel = {mask, shift, std::popcount(mask)};
    return true;
}

// Needs f.bitCount set beforehand. The channels are stored while they are checked, so a false
// result can leave some of them filled in.
bool masks_of(uint32_t red, uint32_t green, uint32_t blue, DibFormat& f) {
    return channel_of(red, f.bitCount, f.red) && channel_of(green, f.bitCount, f.green) &&
           channel_of(blue, f.bitCount, f.blue) && (red & green) == 0 && (red & blue) == 0 &&
           (green & blue) == 0;
}

// Stride and bits size of an uncompressed DIB.
DibFault size_bits(DibFormat& f) {
    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // gives 4 words, so 16 bytes.
    const uint64_t stride =
        (static_cast<uint64_t>(f.width) * static_cast<uint64_t>(f.bitCount) + 31) / 32 * 4;
    // The product cannot wrap: width and height of at most 2^31 - 1 at 32 bits stay just below
    // 2^64. Compressed DIBs are held to the same limit by their unpacked size.
    if (stride * static_cast<uint64_t>(f.height) > kMaxBitsBytes) {
        return DibFault::TooLarge;
    }
    f.stride = static_cast<size_t>(stride);
    // A run-length DIB keeps the byte count that read_info took from biSizeImage.
    if (f.compression == DibCompression::None) {
        f.bitsBytes = static_cast<size_t>(stride * static_cast<uint64_t>(f.height));
    }
    return DibFault::None;
}

// The core header's width and height are unsigned 16-bit fields, so zero is the one bad value. It
// has no compression field and no top-down form, so those members keep their defaults.
DibFault read_core(const uint8_t* bytes, DibFormat& f) {
    BITMAPCOREHEADER h;
    std::memcpy(&h, bytes, sizeof h);
    if (h.bcWidth == 0) {
        return DibFault::Width;
    }
    if (h.bcHeight == 0) {
        return DibFault::Height;
    }
    if (h.bcPlanes != 1) {
        return DibFault::Planes;
    }
    if (h.bcBitCount != 1 && h.bcBitCount != 4 && h.bcBitCount != 8 && h.bcBitCount != 24) {
        return DibFault::BitCount;
    }
    f.width = h.bcWidth;
    f.height = h.bcHeight;
    f.bitCount = h.bcBitCount;
    f.tableOffset = kCoreHeader;
    f.entryBytes = 3;
    if (f.bitCount <= 8) {
        // This header carries no count of used colours, so the table is always full: 2, 16 or 256
        // entries.
        f.tableEntries = size_t{1} << f.bitCount;
    } else {
        // The result needs no test, as these constant masks are separate runs that fit in 24 bits.
        masks_of(0xFF0000, 0xFF00, 0xFF, f);
    }
    return size_bits(f);
}

// Colour-table entries of a 1- to 8-bit DIB: the colours used, at most all
// that its indices can name.
size_t table_entries(const BITMAPINFOHEADER& h) {
    const size_t all = size_t{1} << h.biBitCount;
    // Zero stands for a full table. At 4 bits, a biClrUsed of 0 or 300 gives 16 entries and 10
    // gives 10.
    return h.biClrUsed != 0 && h.biClrUsed < all ? h.biClrUsed : all;
}

DibFault read_info(const uint8_t* bytes, DWORD size, DibFormat& f) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes, sizeof h);
    if (h.biWidth <= 0) {
        return DibFault::Width;
    }
    // INT32_MIN is the one height whose magnitude does not fit 32 signed bits.
    if (h.biHeight == 0 || h.biHeight == INT32_MIN) {
        return DibFault::Height;
    }
    if (h.biPlanes != 1) {
        return DibFault::Planes;
    }
    // Tested ahead of the bit count, which may be 0 for an embedded image and would then be
    // reported as the fault instead.
    if (h.biCompression == BI_JPEG || h.biCompression == BI_PNG) {
        return DibFault::EmbeddedImage;
    }
    const int bc = h.biBitCount;
    if (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32) {
        return DibFault::BitCount;
    }
    f.width = h.biWidth;
    // A negative height marks rows stored from the top down. It is widened before the sign
    // changes, and f.height is positive either way.
    f.height = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
    f.bottomUp = h.biHeight > 0;
    f.bitCount = bc;
    f.tableOffset = size;
    f.entryBytes = 4;
    switch (h.biCompression) {
        case BI_RGB:
            if (bc <= 8) {
                f.tableEntries = table_entries(h);
            } else if (bc == 16) {
                masks_of(0x7C00, 0x03E0, 0x001F, f);
            } else {
                masks_of(0xFF0000, 0xFF00, 0xFF, f);
            }
            break;
        case BI_RLE8:
        case BI_RLE4: {
            const bool rle8 = h.biCompression == BI_RLE8;
            if (bc != (rle8 ? 8 : 4)) {
                return DibFault::Compression;
            }
            if (!f.bottomUp) {
                return DibFault::TopDownRle;
            }
            // The length of a compressed stream cannot be worked out from the dimensions, so the
            // header has to give it.
            if (h.biSizeImage == 0) {
                return DibFault::CompressedSize;
            }
            f.compression = rle8 ? DibCompression::Rle8 : DibCompression::Rle4;
            f.bitsBytes = h.biSizeImage;
            f.tableEntries = table_entries(h);
            break;
        }
        case BI_BITFIELDS: {
            if (bc != 16 && bc != 32) {
                return DibFault::Compression;
            }
            // The masks follow a 40-byte header and sit at the same offset
            // inside the larger ones.
            constexpr size_t at = kInfoHeader;
            // Here the masks lie behind the header, which moves the table offset to 52; the larger
            // headers already contain them.
            if (size == kInfoHeader) {
                f.tableOffset = kInfoHeader + kMaskBytes;
            }
            if (!masks_of(field<uint32_t>(bytes, at), field<uint32_t>(bytes, at + 4),
                          field<uint32_t>(bytes, at + 8), f)) {
                return DibFault::Masks;
            }
            break;
        }
        default:
            return DibFault::Compression;
    }
    return size_bits(f);
}

}  // namespace

// Clears `format` first, so nothing survives from an earlier call. After a fault it may be partly
// filled, so use it only when the result is None. `info` must be readable for the whole header
// that its first four bytes announce.
DibFault read_dib_format(const void* info, DibFormat& format) {
    format = {};
    const auto* bytes = static_cast<const uint8_t*>(info);
    const DWORD size = field<DWORD>(bytes, 0);
    if (!known_size(size)) {
        return DibFault::HeaderSize;
    }
    return size == kCoreHeader ? read_core(bytes, format) : read_info(bytes, size, format);
}

const char* dib_fault_text(DibFault fault) {
    switch (fault) {
        case DibFault::None:
            return "no fault";
        case DibFault::HeaderSize:
            return "information header size not 12, 40, 52, 56, 108 or 124 bytes";
        case DibFault::Width:
            return "width not above 0";
        case DibFault::Height:
            return "height 0 or out of range";
        case DibFault::Planes:
            return "planes not 1";
        case DibFault::BitCount:
            return "bit count not 1, 4, 8, 16, 24 or 32";
        case DibFault::Compression:
            return "compression unknown or not one for its bit count";
        case DibFault::EmbeddedImage:
            return "embedded JPEG or PNG image";
        case DibFault::Masks:
            return "colour masks empty, overlapping, not contiguous or wider than a pixel";
        case DibFault::TopDownRle:
            return "run-length compressed rows given top-down";
        case DibFault::CompressedSize:
            return "compressed image size 0";
        case DibFault::TooLarge:
            return "pixel bits larger than 4 GiB";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above; a new
    // DibFault needs its own case.
    return "unknown fault";
}

}  // namespace platform::gdi
