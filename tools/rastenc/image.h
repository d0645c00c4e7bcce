// An 8-bit RGB raster as the rastenc tool reads, generates and encodes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rastenc_tool {

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // rows of 3 * width bytes, R G B
};

// The widest line the encoders accept: 3 * width must fit their 16-bit
// byte arithmetic.
inline constexpr uint32_t kWidestLine = 21845;
// Rows beyond this are refused before any pixel memory is allocated.
inline constexpr uint32_t kTallestImage = 65535;

// Reads a PNG or a binary PNM (P5 grey, P6 colour, maxval up to 255).
// On failure answers false and sets `error` to a message for the user.
bool read_image(const std::string& path, Image& image, std::string& error);

// Writes a binary PPM (P6).
bool write_ppm(const std::string& path, const Image& image, std::string& error);

// A sample printed page: photo-like gradients with noise, text strokes on
// white and flat boxes, from a fixed seed.
Image sample_page(uint32_t width, uint32_t height);

}  // namespace rastenc_tool
