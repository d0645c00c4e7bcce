// Images as the rastenc tool reads and generates them: 8-bit RGB rows taken
// top to bottom a few at a time, so that memory does not grow with the image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace rastenc_tool {

// The widest line the encoders accept: 3 * width must fit their 16-bit
// byte arithmetic.
inline constexpr uint32_t kWidestLine = 21845;
// Rows beyond this are refused from the header alone.
inline constexpr uint32_t kTallestImage = 65535;
// Bounds the work a small file can ask for (a compressed PNG of one colour
// claims gigabytes in a few bytes). The largest papers of the printer's list,
// A3 and ledger, are 278 and 269 million pixels at 1200 dpi.
inline constexpr uint64_t kMostPixels = 300'000'000;

// Checks dimensions against the limits above; false with a message.
bool check_size(uint32_t width, uint32_t height, std::string& error);

class RowSource {
public:
    RowSource(uint32_t width, uint32_t height) : width_(width), height_(height) {}
    virtual ~RowSource() = default;
    RowSource(const RowSource&) = delete;
    RowSource& operator=(const RowSource&) = delete;

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

    // Reads the next `count` rows, 3 * width bytes each (R G B), into `rows`.
    // False with the reason when the data ends early or is damaged.
    virtual bool read_rows(uint8_t* rows, uint32_t count, std::string& error) = 0;

private:
    uint32_t width_;
    uint32_t height_;
};

// Opens a PNG or a binary PNM (P5 grey, P6 colour, maxval up to 255) and
// checks its dimensions before any pixel memory is taken. Null on failure,
// with a message for the user in `error` (the caller names the path).
std::unique_ptr<RowSource> open_image(const std::string& path, std::string& error);

// Opens a PNG whose signature has been seen; as open_image.
std::unique_ptr<RowSource> open_png(const std::string& path, std::string& error);

// A sample printed page: photo-like gradients with noise, text strokes on
// white and flat boxes, from a fixed seed. The size must pass check_size.
std::unique_ptr<RowSource> sample_page(uint32_t width, uint32_t height);

}  // namespace rastenc_tool
