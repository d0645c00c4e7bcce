// Test helper: PNG files of every kind the tools read, written with libpng
// from rows of raw samples, and hand-made files whose header claims more
// than their data holds.
#pragma once

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tooltest {

struct PngKind {
    const char* name;
    int colourType;  // PNG_COLOR_TYPE_*
    int bitDepth;
    bool transparency = false;  // a tRNS chunk
    bool linearGamma = false;   // gAMA 1.0
    bool interlaced = false;
};

// Bytes per raw row as libpng takes them (16-bit big-endian, small depths packed).
inline size_t raw_row_bytes(const PngKind& kind, uint32_t width) {
    const int channels = kind.colourType == PNG_COLOR_TYPE_RGB          ? 3
                         : kind.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : kind.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                        : 1;
    return (size_t{width} * channels * kind.bitDepth + 7) / 8;
}

// Writes a PNG of `kind`; `row(y, bytes)` fills raw row y. Rows are taken
// one at a time, so that tall files need no memory of their height.
inline bool write_png_file(const std::string& path, const PngKind& kind, uint32_t width,
                           uint32_t height,
                           const std::function<void(uint32_t, std::vector<uint8_t>&)>& row) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> bytes(raw_row_bytes(kind, width));
    std::vector<uint8_t> whole;  // an interlaced image is written whole
    std::vector<png_bytep> rows;
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i] = {static_cast<png_byte>(i * 7), static_cast<png_byte>(255 - i),
                      static_cast<png_byte>(i * 13)};
    }
    const png_byte alphas[5] = {0, 60, 128, 200, 255};
    png_color_16 transparent{};
    transparent.gray = 0;
    transparent.red = kind.bitDepth == 16 ? 65535 : 255;
    bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, width, height, kind.bitDepth, kind.colourType,
                     kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
            png_set_PLTE(png, info, palette, 1 << kind.bitDepth);
        }
        if (kind.transparency) {
            png_set_tRNS(png, info, alphas, 5, &transparent);
        }
        if (kind.linearGamma) {
            png_set_gAMA_fixed(png, info, PNG_FP_1);
        }
        png_write_info(png, info);
        if (kind.interlaced) {
            whole.resize(bytes.size() * height);
            for (uint32_t y = 0; y < height; ++y) {
                row(y, bytes);
                std::copy(bytes.begin(), bytes.end(), whole.begin() + y * bytes.size());
                rows.push_back(whole.data() + y * bytes.size());
            }
            png_write_image(png, rows.data());
        } else {
            for (uint32_t y = 0; y < height; ++y) {
                row(y, bytes);
                png_write_row(png, bytes.data());
            }
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

// Random raw rows from a seed, biased toward all-zero and all-one bytes.
inline std::function<void(uint32_t, std::vector<uint8_t>&)> random_rows(uint32_t seed) {
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng](uint32_t, std::vector<uint8_t>& bytes) {
        std::uniform_int_distribution<int> byte(0, 255);
        for (uint8_t& b : bytes) {
            const int p = byte(*rng);
            b = p < 60 ? 0 : p < 120 ? 255 : static_cast<uint8_t>(byte(*rng));
        }
    };
}

inline void put_chunk(std::string& out, const char* type, const std::string& data) {
    auto put_u32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += static_cast<char>(v >> shift);
        }
    };
    put_u32(static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    put_u32(static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// An 8-bit RGB PNG of a few dozen bytes whose header claims width x height
// and whose image data holds one row's worth of zeros at most.
inline std::string claiming_png(uint32_t width, uint32_t height) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    for (uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header += static_cast<char>(v >> shift);
        }
    }
    header += std::string("\x08\x02\x00\x00\x00", 5);
    put_chunk(out, "IHDR", header);
    const uint8_t zeros[10] = {};
    uLongf size = 64;
    Bytef packed[64];
    compress(packed, &size, zeros, sizeof zeros);
    put_chunk(out, "IDAT", std::string(reinterpret_cast<char*>(packed), size));
    put_chunk(out, "IEND", "");
    return out;
}

}  // namespace tooltest
