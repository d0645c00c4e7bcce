// A synthetic printed page for demonstrations and measurements, made a row
// at a time.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>

#include "tools/rastenc/image_source.h"

namespace rastenc_tool {
namespace {

// Rows must be read in order: the grain comes from one random sequence.
class SamplePage final : public RowSource {
public:
    SamplePage(uint32_t width, uint32_t height)
        : RowSource(width, height),
          photoTop_(height / 20),
          photoBottom_(height / 3),
          lineHeight_(std::max<uint32_t>(12, height / 60)),
          left_(width / 12),
          right_(width - width / 12) {}

    bool read_rows(uint8_t* rows, uint32_t count, std::string&) override {
        for (uint32_t r = 0; r < count; ++r) {
            make_row(next_++, rows + size_t{r} * 3 * width());
        }
        return true;
    }

private:
    static void put(uint8_t* row, uint32_t x, int r, int g, int b) {
        uint8_t* p = row + size_t{x} * 3;
        p[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
        p[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
        p[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
    }

    void make_row(uint32_t y, uint8_t* row) {
        std::memset(row, 255, size_t{width()} * 3);
        // Upper third: a photo-like picture, smooth colour ramps with grain.
        if (y >= photoTop_ && y < photoBottom_) {
            for (uint32_t x = left_; x < right_; ++x) {
                const int r = static_cast<int>(255 * x / width()),
                          g = static_cast<int>(255 * y / height());
                // The grain of blue, green and red is drawn in that order.
                const int blue = noise_(rng_), green = noise_(rng_), red = noise_(rng_);
                put(row, x, r + red, 3 * g + green, 200 - r / 2 + blue);
            }
            return;
        }
        // Below: lines of "text" (short dark strokes on white) and flat boxes,
        // each over the upper two thirds of its line.
        const uint32_t first = photoBottom_ + lineHeight_;
        if (y < first) {
            return;
        }
        const uint32_t top = first + (y - first) / lineHeight_ * lineHeight_;
        if (top + lineHeight_ >= height() || y >= top + lineHeight_ * 2 / 3) {
            return;
        }
        const bool box = (top / lineHeight_) % 7 == 3;
        for (uint32_t x = left_; x < right_; ++x) {
            if (box) {
                put(row, x, 40, 90, 200);
            } else if ((x / 3 + (y - top) / 4) % 5 == 0 && (x / 40) % 6 != 5) {
                put(row, x, 20, 20, 20);
            }
        }
    }

    uint32_t photoTop_, photoBottom_, lineHeight_, left_, right_;
    uint32_t next_ = 0;
    std::mt19937 rng_{1998};
    std::uniform_int_distribution<int> noise_{-6, 6};
};

}  // namespace

std::unique_ptr<RowSource> sample_page(uint32_t width, uint32_t height) {
    return std::make_unique<SamplePage>(width, height);
}

}  // namespace rastenc_tool
