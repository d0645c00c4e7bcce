// Opening of image files by their first bytes, the size limits, and binary
// PNM read row by row.
#include <png.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/rastenc/image_source.h"

namespace rastenc_tool {
namespace {

// Recognises an image file by its first bytes and serves binary PNM as RGB rows. open_image hands
// a PNG to open_png by path, and a P5 or P6 file to open_pnm, which parses the header, checks the
// limits and gives the open file to a PnmRows. The file handle is owned by one File at a time, so
// each early return closes it. Failures come back as null or false with a message in `error`.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Empty when the stream has no error, which callers take to mean that the data was merely short or
// malformed. Call it right after the failed read, while errno still belongs to it.
std::string read_failure(FILE* file) {
    return std::ferror(file) != 0 ? std::string("cannot read: ") + std::strerror(errno)
                                  : std::string();
}

// The file position is the only record of progress, so rows come once, top to bottom. The file
// must arrive positioned on the first pixel byte, with maxval in 1 to 255.
class PnmRows final : public RowSource {
public:
    PnmRows(File file, uint32_t width, uint32_t height, uint32_t maxval, bool colour)
        : RowSource(width, height),
          file_(std::move(file)),
          maxval_(maxval),
          colour_(colour),
          samples_(size_t{width} * (colour ? 3u : 1u)) {}

    bool read_rows(uint8_t* rows, uint32_t count, std::string& error) override {
        for (uint32_t r = 0; r < count; ++r) {
            if (std::fread(samples_.data(), 1, samples_.size(), file_.get()) != samples_.size()) {
                error = read_failure(file_.get());
                if (error.empty()) {
                    error = "PNM pixel data is shorter than its header says";
                }
                return false;
            }
            uint8_t* row = rows + size_t{r} * 3u * width();
            for (size_t i = 0; i < width(); ++i) {
                for (unsigned c = 0; c < 3; ++c) {
                    // A grey sample is used for all three colours. Scaling to 0..255 rounds down:
                    // with maxval 100, a sample of 50 becomes 50 * 255 / 100 = 127.
                    const uint8_t raw = samples_[colour_ ? 3 * i + c : i];
                    // Samples above maxval are out of range; they read as maxval.
                    row[3 * i + c] =
                        static_cast<uint8_t>(std::min<uint32_t>(raw, maxval_) * 255u / maxval_);
                }
            }
        }
        return true;
    }

private:
    File file_;
    uint32_t maxval_;
    bool colour_;
    std::vector<uint8_t> samples_;  // one row as stored
};

// Reads one header number after whitespace and '#' comments, at most ten
// digits; `next` is the character after it (EOF at the end).
bool header_number(FILE* file, uint32_t& value, int& next) {
    int c = std::fgetc(file);
    while (c != EOF && (c == '#' || std::isspace(c) != 0)) {
        if (c == '#') {
            // Stops on the newline itself, which the outer loop then skips as whitespace.
            while (c != EOF && c != '\n') {
                c = std::fgetc(file);
            }
        } else {
            c = std::fgetc(file);
        }
    }
    uint64_t v = 0;
    int digits = 0;
    // Ten digits always fit 64 bits, so the range test below sees the true value: 4294967295
    // passes and 4294967296 is refused.
    while (c != EOF && std::isdigit(c) != 0 && digits < 10) {
        v = v * 10 + static_cast<uint64_t>(c - '0');
        ++digits;
        c = std::fgetc(file);
    }
    next = c;
    if (digits == 0 || v > 0xFFFFFFFFu) {
        return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

// The next header number, starting at the character after the previous one
// (so a number cut at ten digits leaves its eleventh as the next number).
bool next_number(FILE* file, int& next, uint32_t& value) {
    // Putting the character back lets a '#' directly after a number start a comment. On the first
    // call there is nothing to put back.
    if (next != EOF) {
        std::ungetc(next, file);
    }
    return header_number(file, value, next);
}

std::unique_ptr<RowSource> open_pnm(File file, bool colour, std::string& error) {
    uint32_t width = 0, height = 0, maxval = 0;
    int next = EOF;
    // The header's last number must be followed by exactly one whitespace byte.
    if (!next_number(file.get(), next, width) || !next_number(file.get(), next, height) ||
        !next_number(file.get(), next, maxval) || next == EOF || std::isspace(next) == 0) {
        error = read_failure(file.get());
        if (error.empty()) {
            error = "damaged PNM header";
        }
        return nullptr;
    }
    // Zero would be a divisor in read_rows, and above 255 PNM stores two bytes a sample, while
    // PnmRows reads one.
    if (maxval == 0 || maxval > 255) {
        error = "PNM maxval " + std::to_string(maxval) + " is not supported (1 to 255)";
        return nullptr;
    }
    if (!check_size(width, height, error)) {
        return nullptr;
    }
    // The whitespace byte after maxval has been consumed, so the file stands on the first pixel.
    // No more whitespace may be skipped, since a pixel byte can have the same value.
    return std::make_unique<PnmRows>(std::move(file), width, height, maxval, colour);
}

}  // namespace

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
    // Needed besides the two side limits, which together would allow over 1.4 billion pixels. At
    // the full width of 21845, 13733 rows pass and 13734 do not.
    if (uint64_t{width} * height > kMostPixels) {
        error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is above the limit of " + std::to_string(kMostPixels) + " pixels";
        return false;
    }
    return true;
}

std::unique_ptr<RowSource> open_image(const std::string& path, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return nullptr;
    }
    uint8_t magic[8] = {};
    const size_t got = std::fread(magic, 1, sizeof magic, file.get());
    // A file shorter than eight bytes is no error yet; `got` guards the signature tests below.
    error = read_failure(file.get());
    if (!error.empty()) {
        return nullptr;
    }
    if (got == sizeof magic && png_sig_cmp(magic, 0, sizeof magic) == 0) {
        // open_png opens the path anew, so this handle is closed first.
        file.reset();
        return open_png(path, error);
    }
    if (got >= 2 && magic[0] == 'P' && (magic[1] == '5' || magic[1] == '6')) {
        // Goes back to just after "P5" or "P6", because the signature read went past the start of
        // the header. It also clears the end-of-file mark a very short file has set.
        if (std::fseek(file.get(), 2, SEEK_SET) != 0) {
            error = std::string("cannot read: ") + std::strerror(errno);
            return nullptr;
        }
        return open_pnm(std::move(file), magic[1] == '6', error);
    }
    error = "neither a PNG nor a binary PNM (P5/P6) file";
    return nullptr;
}

}  // namespace rastenc_tool
