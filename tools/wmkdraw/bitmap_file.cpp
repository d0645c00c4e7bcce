// Bitmap files for the tool: the checks the watermark library makes as it
// reads a file, then those of StretchDIBits and of a compressed stream, each
// failure with its reason. The library itself draws nothing from such a file
// and says only that.
#include "tools/wmkdraw/bitmap_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/gdi/dib_format.h"
#include "platform/gdi/dib_rle.h"
#include "wmkdraw/bitmap_watermark.h"

namespace wmkcli {
namespace {

using platform::gdi::DibCompression;
using platform::gdi::DibFault;
using platform::gdi::DibFormat;

// The bytes 0x42 and 0x4D at the start of the file, read as a little-endian number.
constexpr uint16_t kBitmapType = 0x4D42;  // "BM"
// The size test in bitmap_file_problem() covers the copy of a BITMAPFILEHEADER only while that
// structure is exactly this long.
constexpr uint32_t kFileHeader = 14;
constexpr uint32_t kInfoHeader = 40;

std::string bytes(uint64_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// The decoder reports its spans to a callback; here only how the stream ends matters.
void ignore_span(void*, const platform::gdi::RleSpan&) {}

// Decodes the stream without drawing it and judges it by its end; an empty result means no
// problem. Whatever is not Rle8 is taken as 4 bits, so uncompressed formats must not come here.
std::string stream_problem(const uint8_t* stream, const DibFormat& format) {
    const int bits = format.compression == DibCompression::Rle8 ? 8 : 4;
    const auto result = platform::gdi::decode_rle(stream, format.bitsBytes, bits, format.width,
                                                  format.height, ignore_span, nullptr);
    switch (result.end) {
        case platform::gdi::RleEnd::EndOfBitmap:
            return "";
        case platform::gdi::RleEnd::DataEnded:
            return "compressed pixel data of " + bytes(format.bitsBytes) +
                   " ends without an end-of-bitmap code";
        // Leaves the switch for the message below, which names the byte where the code breaks off.
        case platform::gdi::RleEnd::CutShort:
            break;
    }
    return "compressed pixel data of " + bytes(format.bitsBytes) +
           " is cut short in the code at byte " + std::to_string(result.offset);
}

// Reads the whole regular file at `path` into `content`; else the reason.
std::string read_file(const std::string& path, std::vector<uint8_t>& content) {
    // Not blocking, so that a FIFO is refused rather than waited on.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::string("cannot read: ") + std::strerror(errno);
    }
    // From here on a failure is only noted in `problem`, which skips or ends the loop, so that
    // every path reaches the one close().
    struct stat st {};
    std::string problem;
    if (fstat(fd, &st) != 0) {
        problem = std::string("cannot read: ") + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        problem = "cannot read: not a regular file";
    }
    uint8_t buffer[65536];
    while (problem.empty()) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A signal interrupted the call before any data came, so the read is simply repeated.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            problem = std::string("cannot read: ") + std::strerror(errno);
        } else if (n == 0) {
            break;
        } else {
            content.insert(content.end(), buffer, buffer + n);
        }
    }
    close(fd);
    return problem;
}

}  // namespace

// Returns the first problem found, or an empty string. The order of the tests is binding, as each
// one makes sure that the bytes the next one reads are there.
std::string bitmap_file_problem(const std::string& path) {
    std::vector<uint8_t> content;
    const std::string unread = read_file(path, content);
    if (!unread.empty()) {
        return unread;
    }
    const uint8_t* data = content.data();
    const size_t size = content.size();
    BITMAPFILEHEADER fileHeader{};
    if (size < kFileHeader) {
        return "not a bitmap file: " + bytes(size) + ", shorter than a file header";
    }
    std::memcpy(&fileHeader, data, sizeof fileHeader);
    if (fileHeader.bfType != kBitmapType) {
        return "not a bitmap file: no \"BM\" at its start";
    }
    // Stays 0 when the file ends before this field: a file of 16 bytes is reported with an
    // information header of 0 bytes.
    uint32_t infoSize = 0;
    if (size >= kFileHeader + sizeof infoSize) {
        std::memcpy(&infoSize, data + kFileHeader, sizeof infoSize);
    }
    if (size < kFileHeader + sizeof infoSize || infoSize != kInfoHeader) {
        return "information header of " + bytes(infoSize) +
               "; only bitmaps with the 40-byte header are drawn";
    }
    // Keeps the subtraction for blockSize from wrapping around. Together with the next test it
    // also guarantees that both headers, 54 bytes in all, are in memory.
    if (fileHeader.bfSize < kFileHeader + kInfoHeader) {
        return "file header gives a file size of " + bytes(fileHeader.bfSize) +
               ", smaller than the headers";
    }
    // A longer file is accepted, and what follows the size in the header is ignored.
    if (size < fileHeader.bfSize) {
        return "file of " + bytes(size) + " is shorter than the " + bytes(fileHeader.bfSize) +
               " its header gives";
    }
    const uint8_t* block = data + kFileHeader;
    // Bounded by the header's size, not by the file's length: a bfSize of 1078 leaves a block of
    // 1064 bytes.
    const size_t blockSize = fileHeader.bfSize - kFileHeader;
    DibFormat format;
    // Gets no length, so the whole information header must be known to be present by now.
    const DibFault fault = platform::gdi::read_dib_format(block, format);
    if (fault != DibFault::None) {
        return std::string("cannot be drawn: ") + platform::gdi::dib_fault_text(fault);
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    size_t bitsOffset = 0;
    // The offset counts from the start of the block, not of the file.
    if (!wmk::locate_bitmap_bits(header, blockSize, bitsOffset)) {
        return "colour table or pixel data runs past the " + bytes(fileHeader.bfSize) +
               " the file header gives";
    }
    // Uncompressed pixels need no further test, but a compressed stream can still end early or
    // break off inside a code.
    if (format.compression != DibCompression::None) {
        return stream_problem(block + bitsOffset, format);
    }
    return "";
}

}  // namespace wmkcli
