// rastenc: encodes a PNG or PNM image band by band in the printer's
// compressed forms and reports size, ratio and speed per form. The image is
// read a window of rows at a time and every form codes the window's bands on
// the page encoder's threads as it comes, so memory does not grow with the
// image.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/output/output_file.h"
#include "platform/output/standard_output.h"
#include "rastenc/page_encoder.h"
#include "tools/rastenc/band_coder.h"
#include "tools/rastenc/image_source.h"
#include "tools/rastenc/ppm_writer.h"

namespace {

using namespace rastenc_tool;

void usage() {
    std::fputs(
        "usage: rastenc [--form mode1|mode2|ls|nls|all] [--variants] [--verify] [--out FILE]\n"
        "               [--threads N] IMAGE\n"
        "       rastenc --sample WIDTH HEIGHT FILE.ppm\n"
        "  IMAGE is a PNG or a binary PNM (P5/P6) of at most 21845 pixels per row.\n"
        "  --variants also measures each form's two-line variant on every row pair and\n"
        "  its last-line variant on every row.\n"
        "  --out writes the band streams of one form, one after another.\n"
        "  --threads codes the bands on N threads (default: one per processor); the\n"
        "  streams are the same for any N.\n",
        stderr);
}

// One form with one banding, summed over the image.
struct Run {
    const FormInfo* form = nullptr;
    Banding banding = Banding::page;
    const char* suffix = "";
    size_t input = 0;    // bytes of pixels coded
    size_t bytes = 0;    // of the stream
    double seconds = 0;  // in the encoder calls
    int worst = 0;       // NLS pixel error
    std::string failure;
};

constexpr unsigned kMostThreads = 1024;

// Rows read and coded at a time: an even number, as many as fit in a
// budget that keeps the tool's memory small whatever the image, and enough
// to give every thread several bands.
constexpr size_t kWindowBytes = 2 << 20;

uint32_t window_rows(uint32_t width, uint32_t height) {
    const size_t fit = kWindowBytes / (3 * size_t{width}) & ~size_t{1};
    return static_cast<uint32_t>(std::clamp<size_t>(fit, 2, std::max<size_t>(2, height)));
}

int fail(const std::string& message) {
    std::fprintf(stderr, "rastenc: %s\n", message.c_str());
    return 1;
}

int sample(int argc, char** argv) {
    if (argc != 5) {
        usage();
        return 2;
    }
    const long width = std::strtol(argv[2], nullptr, 10),
               height = std::strtol(argv[3], nullptr, 10);
    std::string error;
    if (width < 1 || height < 1 ||
        !check_size(static_cast<uint32_t>(std::min<long>(width, UINT32_MAX)),
                    static_cast<uint32_t>(std::min<long>(height, UINT32_MAX)), error)) {
        std::fprintf(stderr, "rastenc: sample size must be 1..%u by 1..%u, at most %llu pixels\n",
                     kWidestLine, kTallestImage, static_cast<unsigned long long>(kMostPixels));
        return 2;
    }
    platform::OutputFile out;
    const auto page = sample_page(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (!out.open(argv[4], error) || !write_ppm(*page, out, error)) {
        return fail(error);
    }
    return 0;
}

// Codes every band of the rows in `window` (`rows` of them from image row
// `row`, an even row) in every run, writing the first run's page stream to
// `out` when open. Windows of an even number of rows, but for the last,
// give every band of the image in order.
bool code_window(std::vector<Run>& runs, bool verify, rastenc::PageEncoder& encoder,
                 const uint8_t* window, uint32_t width, uint32_t row, uint32_t rows,
                 rastenc::EncodedPage& page, platform::OutputFile* out, std::string& error) {
    using Clock = std::chrono::steady_clock;
    for (Run& run : runs) {
        const rastenc::PageBanding banding = page_banding(*run.form, run.banding);
        const auto start = Clock::now();
        encoder.encode(banding, window, width, rows, page);
        run.seconds += std::chrono::duration<double>(Clock::now() - start).count();
        run.bytes += page.bytes.size();
        const uint32_t rowsPerBand = banding.pair != nullptr ? 2 : 1;
        const uint8_t* stream = page.bytes.data();
        for (size_t i = 0; i < page.bandBytes.size(); ++i) {
            const uint32_t first = static_cast<uint32_t>(i) * rowsPerBand;
            const Band band{row + first, rowsPerBand == 2 && first + 1 < rows};
            run.input += (band.pair ? 6u : 3u) * size_t{width};
            if (verify && run.failure.empty() &&
                !verify_band(*run.form, band, window + size_t{first} * 3 * width, width, stream,
                             page.bandBytes[i], run.worst, run.failure)) {
                run.failure = "FAILED: " + run.failure;
            }
            stream += page.bandBytes[i];
        }
        if (out != nullptr && &run == &runs.front() &&
            !out->write(page.bytes.data(), page.bytes.size(), error)) {
            return false;
        }
    }
    return true;
}

void print_table(const std::string& imagePath, uint32_t width, uint32_t height,
                 const std::vector<Run>& runs, bool verify) {
    std::printf("%s: %u x %u pixels, %zu bytes\n", imagePath.c_str(), width, height,
                size_t{width} * height * 3);
    std::printf("%-12s %12s %12s %8s %10s  %s\n", "form", "input", "bytes", "ratio", "MB/s",
                verify ? "check" : "");
    for (const Run& run : runs) {
        const double ratio =
            run.bytes == 0 ? 0.0 : static_cast<double>(run.input) / static_cast<double>(run.bytes);
        const double speed =
            run.seconds > 0 ? static_cast<double>(run.input) / run.seconds / 1e6 : 0.0;
        const std::string check = !verify               ? ""
                                  : run.failure.empty() ? verified_report(*run.form, run.worst)
                                                        : run.failure;
        std::printf("%-12s %12zu %12zu %8.2f %10.1f  %s\n",
                    (std::string(run.form->name) + run.suffix).c_str(), run.input, run.bytes, ratio,
                    speed, check.c_str());
    }
}

int encode(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--sample") == 0) {
        return sample(argc, argv);
    }
    std::string formName = "all", outPath, imagePath;
    bool verify = false, variants = false;
    unsigned threads = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--form" && i + 1 < argc) {
            formName = argv[++i];
        } else if (arg == "--threads" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long n = std::strtoul(argv[++i], &end, 10);
            if (*argv[i] < '0' || *argv[i] > '9' || *end != '\0' || n < 1 || n > kMostThreads) {
                std::fprintf(stderr, "rastenc: --threads must be 1..%u\n", kMostThreads);
                return 2;
            }
            threads = static_cast<unsigned>(n);
        } else if (arg == "--out" && i + 1 < argc) {
            outPath = argv[++i];
        } else if (arg == "--variants") {
            variants = true;
        } else if (arg == "--verify") {
            verify = true;
        } else if (!arg.empty() && arg[0] != '-' && imagePath.empty()) {
            imagePath = arg;
        } else {
            usage();
            return 2;
        }
    }
    std::vector<Run> runs;
    auto add = [&](const FormInfo& form, Banding banding, const char* suffix) {
        runs.emplace_back();
        runs.back().form = &form;
        runs.back().banding = banding;
        runs.back().suffix = suffix;
    };
    for (const FormInfo& form : kForms) {
        if (formName == "all" || formName == form.name) {
            add(form, Banding::page, "");
            if (variants) {
                add(form, Banding::pairs, "/pairs");
                add(form, Banding::lines, "/lines");
            }
        }
    }
    const size_t forms = runs.size() / (variants ? 3 : 1);
    if (imagePath.empty() || forms == 0 || (!outPath.empty() && forms != 1)) {
        if (!outPath.empty() && forms > 1) {
            std::fputs("rastenc: --out needs a single --form\n", stderr);
        }
        usage();
        return 2;
    }
    std::string error;
    const auto image = open_image(imagePath, error);
    if (!image) {
        return fail(imagePath + ": " + error);
    }
    // Opened before the work, so that an output that cannot be written fails at once.
    platform::OutputFile out;
    if (!outPath.empty() && !out.open(outPath, error)) {
        return fail(error);
    }
    const uint32_t width = image->width(), height = image->height();
    const uint32_t windowRows = window_rows(width, height);
    std::vector<uint8_t> window(3 * size_t{width} * windowRows);
    rastenc::PageEncoder encoder(threads);
    rastenc::EncodedPage page;
    for (uint32_t row = 0; row < height; row += windowRows) {
        const uint32_t rows = std::min(windowRows, height - row);
        if (!image->read_rows(window.data(), rows, error)) {
            return fail(imagePath + ": " + error);
        }
        if (!code_window(runs, verify, encoder, window.data(), width, row, rows, page,
                         outPath.empty() ? nullptr : &out, error)) {
            return fail(error);
        }
    }
    if (!outPath.empty() && !out.commit(error)) {
        return fail(error);
    }
    print_table(imagePath, width, height, runs, verify);
    for (const Run& run : runs) {
        if (!run.failure.empty()) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return platform::finish_standard_output("rastenc", encode(argc, argv));
}
