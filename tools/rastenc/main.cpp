// rastenc: encodes a PNG or PNM image band by band in the printer's
// compressed forms and reports size, ratio and speed per form. The image is
// read a window of rows at a time and every form codes the window's bands on
// the page encoder's threads as it comes, so memory does not grow with the
// image.
#include <strings.h>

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
#include "tools/common/command_line.h"
#include "tools/rastdec/stream_header.h"
#include "tools/rastenc/band_coder.h"
#include "tools/rastenc/image_source.h"
#include "tools/rastenc/ppm_writer.h"

namespace {

using namespace rastenc_tool;

constexpr char kUsage[] =
    "usage: rastenc [--form mode1|mode2|ls|nls|all] [--variants] [--verify]\n"
    "               [--out FILE [--header]] [--threads N] IMAGE\n"
    "       rastenc --sample WIDTH HEIGHT FILE.ppm\n"
    "  IMAGE is a PNG or a binary PNM (P5/P6) of at most 21845 pixels per row.\n"
    "  --variants also measures each form's two-line variant on every row pair and\n"
    "  its last-line variant on every row.\n"
    "  --out writes the band streams of one form, one after another (opened\n"
    "  before the work starts); --header puts the form, width and lines in front\n"
    "  of them, so that rastdec can decode the file alone.\n"
    "  --threads codes the bands on N threads (default: one per processor); the\n"
    "  streams are the same for any N.\n"
    "  --sample writes a sample page as a binary PPM.\n"
    "  --help, --version\n"
    "exit status: 0 done, 1 a file or a check failed, 2 usage error\n";

// The values start above the range of a char, so that the code of a long option cannot coincide
// with a single-character one.
enum Option { kForm = 0x100, kOut, kHeader, kVariants, kVerify, kSample, kThreads };

// --sample is declared without an argument because its width, height and file name stay behind as
// operands, which encode() hands to sample().
const tool::CommandLine kLine = {"rastenc",
                                 kUsage,
                                 {{"form", required_argument, nullptr, kForm},
                                  {"out", required_argument, nullptr, kOut},
                                  {"header", no_argument, nullptr, kHeader},
                                  {"variants", no_argument, nullptr, kVariants},
                                  {"verify", no_argument, nullptr, kVerify},
                                  {"sample", no_argument, nullptr, kSample},
                                  {"threads", required_argument, nullptr, kThreads}},
                                 ""};

// One form with one banding, summed over the image.
struct Run {
    // Points at an entry of kForms, which the run does not own.
    const FormInfo* form = nullptr;
    Banding banding = Banding::page;
    const char* suffix = "";
    // Counts a single row left over at the end as one row, so the sum over an image is its plain
    // pixel size for any banding.
    size_t input = 0;    // bytes of pixels coded
    size_t bytes = 0;    // of the stream
    // Checking and writing the streams are not timed, so --verify and --out do not lower the
    // reported speed.
    double seconds = 0;  // in the encoder calls
    int worst = 0;       // NLS pixel error
    // Empty while no check has failed. The first failure stays here, goes into the table and makes
    // the exit status 1.
    std::string failure;
};

constexpr unsigned kMostThreads = 1024;

// Rows read and coded at a time: an even number, as many as fit in a
// budget that keeps the tool's memory small whatever the image, and enough
// to give every thread several bands.
constexpr size_t kWindowBytes = 2 << 20;

// The count is even wherever another window follows, so no row pair is split between two windows.
// `width` must not be 0. For 2480 pixels a row takes 7440 bytes, 281 rows fit, and clearing the
// lowest bit gives 280; the widest row of 21845 pixels still gets 32.
uint32_t window_rows(uint32_t width, uint32_t height) {
    const size_t fit = kWindowBytes / (3 * size_t{width}) & ~size_t{1};
    // The inner max keeps the upper bound from falling below the lower one for an image of one
    // row. An odd height can come out here, but then a single window holds the whole image.
    return static_cast<uint32_t>(std::clamp<size_t>(fit, 2, std::max<size_t>(2, height)));
}

// Returns the exit status, so that a caller can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "rastenc: %s\n", message.c_str());
    return tool::kFailed;
}

// The comparison ignores case. The length test comes first, as a text shorter than the suffix
// would put the pointer before its start.
bool ends_with(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// Makes all its checks on the operands before it opens the file, so a usage error leaves the
// output path untouched.
int sample(int operands, char** operand) {
    if (operands != 3) {
        return tool::usage_error(kLine, "--sample", "needs WIDTH HEIGHT FILE.ppm");
    }
    long width = 0, height = 0;
    std::string error;
    // The order matters: the casts to 32 bits are reached only when both numbers have passed their
    // range tests.
    if (!tool::parse_number(operand[0], 1, kWidestLine, width) ||
        !tool::parse_number(operand[1], 1, kTallestImage, height) ||
        !check_size(static_cast<uint32_t>(width), static_cast<uint32_t>(height), error)) {
        return tool::usage_error(kLine, std::string(operand[0]) + " " + operand[1],
                                 "sample size must be 1.." + std::to_string(kWidestLine) +
                                     " by 1.." + std::to_string(kTallestImage) + ", at most " +
                                     std::to_string(kMostPixels) + " pixels");
    }
    // The sample is written as PPM only; a PNG name would hide that.
    if (ends_with(operand[2], ".png")) {
        return tool::usage_error(kLine, operand[2], "the sample is written as PPM: name it .ppm");
    }
    platform::OutputFile out;
    if (!out.open(operand[2], error)) {
        return fail(error);
    }
    const auto page = sample_page(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (!write_ppm(*page, out, error)) {
        return fail(error);
    }
    return tool::kSuccess;
}

// Codes every band of the rows in `window` (`rows` of them from image row
// `row`) in every run on the encoder's threads, writing the first run's page
// stream to `out` when open.
bool code_window(std::vector<Run>& runs, bool verify, rastenc::PageEncoder& encoder,
                 const uint8_t* window, uint32_t width, uint32_t row, uint32_t rows,
                 rastenc::EncodedPage& page, platform::OutputFile* out, std::string& error) {
    using Clock = std::chrono::steady_clock;
    // All runs code the same window in turn and share `page`, so a run's stream has to be counted,
    // checked and written before the next run encodes.
    for (Run& run : runs) {
        const rastenc::PageBanding banding = page_banding(*run.form, run.banding);
        const auto start = Clock::now();
        encoder.encode(banding, window, width, rows, page);
        run.seconds += std::chrono::duration<double>(Clock::now() - start).count();
        run.bytes += page.bytes.size();
        // A banding with a pair coder takes two rows per band, any other takes one.
        const uint32_t rowsPerBand = banding.pair != nullptr ? 2 : 1;
        const uint8_t* stream = page.bytes.data();
        for (size_t i = 0; i < page.bandBytes.size(); ++i) {
            // Counted from the top of the window, while Band wants the row in the image: with
            // pairs, band 3 of the window at row 280 has first = 6 and starts at image row 286.
            const uint32_t first = static_cast<uint32_t>(i) * rowsPerBand;
            // With an odd number of rows the last pair band holds one row only. For 5 rows the
            // bands start at 0, 2 and 4, and the last is no pair because row 5 does not exist; the
            // input then grows by 6, 6 and 3 bytes per column.
            const Band band{row + first, rowsPerBand == 2 && first + 1 < rows};
            run.input += (band.pair ? 6u : 3u) * size_t{width};
            // After a run's first failure its later bands are no longer checked, so the message
            // names that failure. Coding goes on, and the size and speed still cover the whole
            // image.
            if (verify && run.failure.empty() &&
                !verify_band(*run.form, band, window + size_t{first} * 3 * width, width, stream,
                             page.bandBytes[i], run.worst, run.failure)) {
                run.failure = "FAILED: " + run.failure;
            }
            // The bands lie back to back in page.bytes, so each one starts where the sizes before
            // it add up to.
            stream += page.bandBytes[i];
        }
        // With --variants the list also holds the variant runs of the same form. The first is the
        // one with page banding, and only its stream belongs in the file.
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
        // The tests for zero here and for the speed keep a run without output or measurable time
        // from dividing by zero. The speed counts input pixels in units of 1,000,000 bytes.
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

// Settles every usage error before it opens the image or the output. The image then passes through
// one window buffer, each run adding up its totals, and the output is committed before the table
// is printed. Returns the exit status.
int encode(int argc, char** argv) {
    std::string formName = "all", outPath;
    bool verify = false, variants = false, header = false, sampling = false;
    // Zero means that --threads was not given; the option itself accepts only 1 and up, so the two
    // cannot be confused.
    unsigned threads = 0;
    for (;;) {
        const tool::Parsed parsed = tool::next_option(kLine, argc, argv);
        if (parsed.next == tool::Next::exit_now) {
            return parsed.code;
        }
        if (parsed.next == tool::Next::done) {
            break;
        }
        switch (parsed.code) {
            case kForm:
                formName = parsed.value;
                break;
            case kOut:
                outPath = parsed.value;
                break;
            case kHeader:
                header = true;
                break;
            case kVariants:
                variants = true;
                break;
            case kVerify:
                verify = true;
                break;
            case kSample:
                sampling = true;
                break;
            case kThreads: {
                long n = 0;
                if (!tool::parse_number(parsed.value, 1, kMostThreads, n)) {
                    return tool::usage_error(kLine, std::string("--threads ") + parsed.value,
                                             "must be 1.." + std::to_string(kMostThreads));
                }
                threads = static_cast<unsigned>(n);
                break;
            }
        }
    }
    // Has to come before the test for a single image, because a sample takes three operands.
    if (sampling) {
        return sample(argc - optind, argv + optind);
    }
    // If an operand is present here there are at least two, so argv[optind + 1] exists and is the
    // first one too many.
    if (optind != argc - 1) {
        return tool::usage_error(kLine, optind < argc ? argv[optind + 1] : "IMAGE",
                                 optind < argc ? "only one image is coded" : "is missing");
    }
    const std::string imagePath = argv[optind];
    if (header && outPath.empty()) {
        return tool::usage_error(kLine, "--header", "goes with --out");
    }
    std::vector<Run> runs;
    // Each form adds its page run first and its variants right after it. code_window() relies on
    // this when it writes the first run, and so does the count of forms below.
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
    // Turns runs back into forms: one form with --variants makes 3 runs, and 3 / 3 = 1 lets --out
    // through. A name that matches no form leaves the list empty and gives 0.
    const size_t forms = runs.size() / (variants ? 3 : 1);
    if (forms == 0) {
        return tool::usage_error(kLine, formName, "no such form");
    }
    if (!outPath.empty() && forms != 1) {
        return tool::usage_error(kLine, "--out", "needs a single --form");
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
    // --header requires --out and --out requires a single form, so the first run's form is the one
    // the file will hold.
    if (header) {
        uint8_t head[rastdec::kStreamHeaderBytes];
        rastdec::write_stream_header({runs.front().form->decoderMode, width, height}, head);
        if (!out.write(head, sizeof head, error)) {
            return fail(error);
        }
    }
    const uint32_t windowRows = window_rows(width, height);
    // Sized for a full window and reused; a shorter last window fills only its beginning.
    std::vector<uint8_t> window(3 * size_t{width} * windowRows);
    rastenc::PageEncoder encoder(threads);
    rastenc::EncodedPage page;
    // The source hands out its rows in order and cannot go back, so each window is read once and
    // coded by all runs before the next. A height of 700 with windows of 280 rows gives 280, 280
    // and 140.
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
    // A failed check does not prevent the commit; it shows in the table and in the exit status.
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
