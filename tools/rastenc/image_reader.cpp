// PNG and PNM reading, PPM writing, with clear refusals of bad files.
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "tools/rastenc/image.h"

namespace rastenc_tool {
namespace {

// Loads a PNG or binary PNM into the packed RGB rows of an Image, and writes an Image as PPM.
// read_image wraps read_image_file and turns a failed allocation into an error text;
// read_image_file picks the format from the leading bytes, not from the file name, and hands over
// to read_png or read_pnm. Both put the claimed size through check_size before reserving pixel
// memory. After a failure the Image may already hold a new size, so callers should use it only
// when the answer is true.
bool check_size(uint32_t width, uint32_t height, std::string& error) {
    if (width > kWidestLine) {
        error = "image width " + std::to_string(width) + " is above the encoders' limit of " +
                std::to_string(kWidestLine) + " pixels";
        return false;
    }
    if (height > kTallestImage) {
        error = "image height " + std::to_string(height) + " is above " +
                std::to_string(kTallestImage) + " rows";
        return false;
    }
    return true;
}

bool read_png(const std::string& path, Image& image, std::string& error) {
    png_image png;
    // libpng's simplified interface expects a zeroed structure with only the version set before
    // reading begins.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        error = std::string("not a readable PNG: ") + png.message;
        return false;
    }
    if (!check_size(png.width, png.height, error)) {
        // The read state begun above hangs on `png`, which has no destructor, so each early way
        // out has to free it.
        png_image_free(&png);
        return false;
    }
    // Makes libpng convert grey, palette, alpha and 16-bit files to three bytes per pixel. It must
    // be set before PNG_IMAGE_SIZE, which computes from this field.
    png.format = PNG_FORMAT_RGB;
    image.width = png.width;
    image.height = png.height;
    try {
        image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    } catch (const std::bad_alloc&) {
        png_image_free(&png);
        throw;
    }
    // A row stride of 0 means tightly packed rows, as Image wants them. With no background given,
    // transparent pixels are blended onto the buffer's contents, which are zero, hence black.
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        error = std::string("damaged PNG: ") + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

// Reads one header number after whitespace and '#' comments.
bool header_number(const std::string& data, size_t& pos, uint32_t& value) {
    while (pos < data.size()) {
        if (data[pos] == '#') {
            // Stops on the newline itself, which the outer loop then skips as whitespace, so
            // several comment lines in a row work.
            while (pos < data.size() && data[pos] != '\n') {
                ++pos;
            }
        } else if (std::isspace(static_cast<unsigned char>(data[pos])) != 0) {
            ++pos;
        } else {
            break;
        }
    }
    uint64_t v = 0;
    const size_t start = pos;
    // At most ten digits are taken, so the 64-bit value cannot overflow before the 32-bit check;
    // 4294967296 is read in full and refused.
    while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])) != 0 &&
           pos - start < 10) {
        v = v * 10 + static_cast<uint64_t>(data[pos] - '0');
        ++pos;
    }
    if (pos == start || v > 0xFFFFFFFFu) {
        return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

// Expects the caller to have checked the two magic bytes; only the digit is looked at again here.
bool read_pnm(const std::string& data, Image& image, std::string& error) {
    const bool colour = data[1] == '6';
    size_t pos = 2;
    uint32_t width = 0, height = 0, maxval = 0;
    if (!header_number(data, pos, width) || !header_number(data, pos, height) ||
        !header_number(data, pos, maxval) || pos >= data.size() ||
        std::isspace(static_cast<unsigned char>(data[pos])) == 0) {
        error = "damaged PNM header";
        return false;
    }
    // Exactly one whitespace byte ends the header. Skipping more could swallow pixels whose value
    // happens to be a whitespace code.
    ++pos;
    if (maxval == 0 || maxval > 255) {
        error = "PNM maxval " + std::to_string(maxval) + " is not supported (1 to 255)";
        return false;
    }
    if (!check_size(width, height, error)) {
        return false;
    }
    const uint64_t samples = uint64_t{width} * height * (colour ? 3u : 1u);
    // `pos` is at most data.size() here, so the subtraction cannot wrap. Extra bytes after the
    // pixels are ignored.
    if (data.size() - pos < samples) {
        error = "PNM pixel data is shorter than its header says";
        return false;
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(uint64_t{width} * height * 3u);
    // Grey files repeat their one sample in all three channels. Samples are stretched to 0..255:
    // with maxval 15, a 7 becomes 7 * 255 / 15 = 119.
    for (uint64_t i = 0; i < uint64_t{width} * height; ++i) {
        for (unsigned c = 0; c < 3; ++c) {
            const auto raw = static_cast<uint8_t>(data[pos + (colour ? 3 * i + c : i)]);
            // Samples above maxval are out of range; they read as maxval.
            image.pixels[3 * i + c] =
                static_cast<uint8_t>(std::min<uint32_t>(raw, maxval) * 255u / maxval);
        }
    }
    return true;
}

// Reads the file; any allocation failure is left to read_image().
bool read_image_file(const std::string& path, Image& image, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    char magic[8] = {};
    file.read(magic, sizeof magic);
    if (file.gcount() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(magic), 0, 8) == 0) {
        file.close();
        return read_png(path, image, error);
    }
    if (file.gcount() >= 2 && magic[0] == 'P' && (magic[1] == '5' || magic[1] == '6')) {
        // A file shorter than eight bytes has set the stream's end and fail bits, and without
        // clearing them the rewind would fail.
        file.clear();
        file.seekg(0);
        const std::string data((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        return read_pnm(data, image, error);
    }
    error = path + " is neither a PNG nor a binary PNM (P5/P6) file";
    return false;
}

}  // namespace

bool read_image(const std::string& path, Image& image, std::string& error) {
    try {
        return read_image_file(path, image, error);
    } catch (const std::bad_alloc&) {
        error = "image too large for the memory available";
        return false;
    }
}

bool write_ppm(const std::string& path, const Image& image, std::string& error) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << image.width << ' ' << image.height << "\n255\n";
    file.write(reinterpret_cast<const char*>(image.pixels.data()),
               static_cast<std::streamsize>(image.pixels.size()));
    // A file that did not open also ends up here, since writing to it leaves the stream failed.
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace rastenc_tool
