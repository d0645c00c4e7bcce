// PNG read a band of rows at a time. libpng's simplified reader gives the
// pixels this tool has always encoded (alpha composed on black in linear
// light, 16-bit samples taken as linear, gamma to sRGB), but only for a whole
// image; so the raw rows are read with the row-by-row reader, and each band
// of them goes to the simplified reader as a small PNG of its own, with the
// file's colour chunks. The conversion is per pixel, so the result is the
// same as for the whole image while memory stays that of one band.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/rastenc/image_source.h"

namespace rastenc_tool {
namespace {

// Interlaced rows are complete only after the last of seven passes over the
// whole image, so such an image is decoded whole, up to this size (an A4
// page at 600 dpi takes 104 MB).
constexpr size_t kWholeImageBytes = 128u << 20;
// Pixels converted at a time, and at least this many times the colour
// chunks, so that repeating them costs at most a quarter more per band.
constexpr size_t kBandBytes = 256u << 10;
constexpr size_t kBandBytesPerChunkByte = 4;
// The chunks that can change the converted pixels, kept for every band; their
// total is bounded because each band carries them again (colour profiles are
// rarely above a few hundred kilobytes).
constexpr size_t kMostColourChunkBytes = 4u << 20;
constexpr const char* kColourChunks[] = {"PLTE", "tRNS", "gAMA", "cHRM",
                                         "sRGB", "iCCP", "sBIT", "bKGD"};

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t get_u32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    out.insert(out.end(), bytes, bytes + 4);
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    put_u32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    put_u32(out, static_cast<uint32_t>(
                     crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

bool is_colour_chunk(const uint8_t* type) {
    return std::any_of(std::begin(kColourChunks), std::end(kColourChunks),
                       [&](const char* name) { return std::memcmp(type, name, 4) == 0; });
}

// Copies the colour chunks before the first IDAT, whole with their CRCs.
// A file that ends or breaks early is left for libpng to report.
bool colour_chunks(FILE* file, std::vector<uint8_t>& chunks, std::string& error) {
    if (std::fseek(file, 8, SEEK_SET) != 0) {
        return true;
    }
    uint8_t head[8];
    while (std::fread(head, 1, sizeof head, file) == sizeof head) {
        const uint32_t length = get_u32(head);
        if (std::memcmp(head + 4, "IDAT", 4) == 0 || length > PNG_UINT_31_MAX) {
            break;
        }
        if (!is_colour_chunk(head + 4)) {
            if (std::fseek(file, static_cast<long>(length) + 4, SEEK_CUR) != 0) {
                break;
            }
            continue;
        }
        if (chunks.size() + length + 12 > kMostColourChunkBytes) {
            error = "colour chunks (palette, transparency, gamma, profile) above " +
                    std::to_string(kMostColourChunkBytes) + " bytes";
            return false;
        }
        const size_t start = chunks.size();
        chunks.insert(chunks.end(), head, head + sizeof head);
        chunks.resize(start + sizeof head + length + 4);
        if (std::fread(chunks.data() + start + sizeof head, 1, length + 4, file) != length + 4) {
            chunks.resize(start);
            break;
        }
    }
    return true;
}

// The row-by-row reader of one file; its errors jump back into the function
// that called it, with the message here.
struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    char message[200] = "";

    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() {
        png_destroy_read_struct(&png, &info, nullptr);
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};

void on_error(png_structp png, png_const_charp message) {
    auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

bool read_info(Reader& reader) {
    if (setjmp(png_jmpbuf(reader.png)) != 0) {
        return false;
    }
    // The size limits are this tool's, checked with a clearer message.
    png_set_user_limits(reader.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_init_io(reader.png, reader.file);
    png_read_info(reader.png, reader.info);
    return true;
}

bool read_row(Reader& reader, uint8_t* row) {
    if (setjmp(png_jmpbuf(reader.png)) != 0) {
        return false;
    }
    png_read_row(reader.png, row, nullptr);
    return true;
}

// Converts a whole PNG in memory to RGB rows at `rgb` with the simplified
// reader, composing onto black as onto the fresh buffer it always had.
bool convert(const std::vector<uint8_t>& file, uint8_t* rgb, size_t bytes, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
        error = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::memset(rgb, 0, bytes);
    if (png_image_finish_read(&image, nullptr, rgb, 0, nullptr) == 0) {
        error = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

class PngRows final : public RowSource {
public:
    PngRows(std::unique_ptr<Reader> reader, std::vector<uint8_t> chunks)
        : RowSource(png_get_image_width(reader->png, reader->info),
                    png_get_image_height(reader->png, reader->info)),
          reader_(std::move(reader)),
          chunks_(std::move(chunks)),
          rawBytes_(png_get_rowbytes(reader_->png, reader_->info)),
          bandRows_(static_cast<uint32_t>(std::clamp<size_t>(
              std::max(kBandBytes, kBandBytesPerChunkByte * chunks_.size()) / (3 * size_t{width()}),
              1, height()))),
          rgb_(size_t{bandRows_} * 3 * width()) {}

    bool read_rows(uint8_t* rows, uint32_t count, std::string& error) override {
        const size_t rowBytes = 3 * size_t{width()};
        for (uint32_t r = 0; r < count; ++r) {
            if (next_ == converted_ && !convert_band(error)) {
                return false;
            }
            std::memcpy(rows + r * rowBytes, rgb_.data() + next_ * rowBytes, rowBytes);
            ++next_;
        }
        return true;
    }

private:
    // Reads the next band's raw rows and converts them into rgb_.
    bool convert_band(std::string& error) {
        const uint32_t rows = std::min(bandRows_, height() - rowsRead_);
        if (rows == 0) {
            error = "no rows left";
            return false;
        }
        raw_.resize(rows * (rawBytes_ + 1));
        for (uint32_t r = 0; r < rows; ++r) {
            uint8_t* row = raw_.data() + r * (rawBytes_ + 1);
            row[0] = PNG_FILTER_VALUE_NONE;
            if (!read_row(*reader_, row + 1)) {
                error = std::string("damaged PNG: ") + reader_->message;
                return false;
            }
        }
        rowsRead_ += rows;
        std::vector<uint8_t> header;
        put_u32(header, width());
        put_u32(header, rows);
        header.push_back(png_get_bit_depth(reader_->png, reader_->info));
        header.push_back(png_get_color_type(reader_->png, reader_->info));
        header.insert(header.end(), {0, 0, 0});  // deflate, adaptive filters, not interlaced
        band_.assign(std::begin(kSignature), std::end(kSignature));
        put_chunk(band_, "IHDR", header.data(), header.size());
        band_.insert(band_.end(), chunks_.begin(), chunks_.end());
        uLongf packed = compressBound(static_cast<uLong>(raw_.size()));
        deflated_.resize(packed);
        if (compress2(deflated_.data(), &packed, raw_.data(), static_cast<uLong>(raw_.size()),
                      Z_NO_COMPRESSION) != Z_OK) {
            error = "cannot repack PNG rows";
            return false;
        }
        put_chunk(band_, "IDAT", deflated_.data(), packed);
        put_chunk(band_, "IEND", nullptr, 0);
        if (!convert(band_, rgb_.data(), size_t{rows} * 3 * width(), error)) {
            return false;
        }
        converted_ = rows;
        next_ = 0;
        return true;
    }

    std::unique_ptr<Reader> reader_;
    std::vector<uint8_t> chunks_;
    size_t rawBytes_;
    uint32_t bandRows_;
    std::vector<uint8_t> raw_;       // filter byte and raw samples per row
    std::vector<uint8_t> deflated_;  // raw_ as stored deflate blocks
    std::vector<uint8_t> band_;      // the band as a PNG
    std::vector<uint8_t> rgb_;       // the band converted
    uint32_t rowsRead_ = 0;
    size_t converted_ = 0;
    size_t next_ = 0;
};

class WholeRows final : public RowSource {
public:
    WholeRows(uint32_t width, uint32_t height, std::vector<uint8_t> pixels)
        : RowSource(width, height), pixels_(std::move(pixels)) {}

    bool read_rows(uint8_t* rows, uint32_t count, std::string& error) override {
        const size_t bytes = size_t{count} * 3 * width();
        if (bytes > pixels_.size() - next_) {
            error = "no rows left";
            return false;
        }
        std::memcpy(rows, pixels_.data() + next_, bytes);
        next_ += bytes;
        return true;
    }

private:
    std::vector<uint8_t> pixels_;
    size_t next_ = 0;
};

std::unique_ptr<RowSource> open_interlaced(const std::string& path, uint32_t width, uint32_t height,
                                           std::string& error) {
    if (size_t{width} * height * 3 > kWholeImageBytes) {
        error = "interlaced PNG of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is above the " + std::to_string(kWholeImageBytes >> 20) +
                " MiB an interlaced image may take; save it without interlacing";
        return nullptr;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        error = std::string("not a readable PNG: ") + image.message;
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image), 0);
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        error = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        return nullptr;
    }
    return std::make_unique<WholeRows>(width, height, std::move(pixels));
}

}  // namespace

std::unique_ptr<RowSource> open_png(const std::string& path, std::string& error) {
    auto reader = std::make_unique<Reader>();
    reader->file = std::fopen(path.c_str(), "rb");
    if (reader->file == nullptr) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return nullptr;
    }
    std::vector<uint8_t> chunks;
    if (!colour_chunks(reader->file, chunks, error)) {
        return nullptr;
    }
    if (std::fseek(reader->file, 0, SEEK_SET) != 0) {
        error = std::string("cannot read: ") + std::strerror(errno);
        return nullptr;
    }
    reader->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader.get(), on_error, on_warning);
    reader->info = reader->png != nullptr ? png_create_info_struct(reader->png) : nullptr;
    if (reader->info == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    if (!read_info(*reader)) {
        error = std::string("not a readable PNG: ") + reader->message;
        return nullptr;
    }
    const uint32_t width = png_get_image_width(reader->png, reader->info);
    const uint32_t height = png_get_image_height(reader->png, reader->info);
    if (!check_size(width, height, error)) {
        return nullptr;
    }
    if (png_get_interlace_type(reader->png, reader->info) != PNG_INTERLACE_NONE) {
        reader.reset();
        return open_interlaced(path, width, height, error);
    }
    return std::make_unique<PngRows>(std::move(reader), std::move(chunks));
}

}  // namespace rastenc_tool
