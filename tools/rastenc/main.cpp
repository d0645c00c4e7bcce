// rastenc: encodes a PNG or PNM image band by band in the printer's
// compressed forms and reports size, ratio and speed per form.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/rastenc/band_coder.h"
#include "tools/rastenc/image.h"

namespace {

using namespace rastenc_tool;

// Reads the command line, loads one image and prints a table row for each chosen form and banding.
// For every row main runs encode_image, then verify_image if asked, then measure, which encodes
// again into its own scratch buffer and leaves the kept result alone. With --sample as the first
// argument, control goes to sample() instead, which generates a page and writes it as PPM. The
// exit code is 2 for wrong arguments, 1 when reading, writing or verifying fails, and 0 otherwise.
void usage() {
    std::fputs(
        "usage: rastenc [--form mode1|mode2|ls|nls|all] [--variants] [--verify] [--out FILE] "
        "IMAGE\n"
        "       rastenc --sample WIDTH HEIGHT FILE.ppm\n"
        "  IMAGE is a PNG or a binary PNM (P5/P6) of at most 21845 pixels per row.\n"
        "  --variants also measures each form's two-line variant on every row pair and\n"
        "  its last-line variant on every row.\n"
        "  --out writes the band streams of one form, one after another.\n",
        stderr);
}

// Encodes repeatedly for at least a tenth of a second; answers MB/s of input.
double measure(const Image& image, const FormInfo& form, Banding banding, size_t inputBytes) {
    using Clock = std::chrono::steady_clock;
    std::vector<uint8_t> scratch(band_capacity(image, form));
    const auto start = Clock::now();
    size_t rounds = 0;
    double seconds = 0;
    // The body runs at least once and ends only at 0.1 seconds or more, so the division below
    // never meets zero.
    do {
        encode_bands(image, form, banding, scratch.data());
        ++rounds;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 0.1);
    // For example, 6,000,000 input bytes encoded 5 times in 0.12 seconds give 250 MB/s.
    return static_cast<double>(inputBytes) * rounds / seconds / 1e6;
}

int sample(int argc, char** argv) {
    if (argc != 5) {
        usage();
        return 2;
    }
    // Text without a leading number reads as 0 and is refused by the range check.
    const long width = std::strtol(argv[2], nullptr, 10),
               height = std::strtol(argv[3], nullptr, 10);
    // The tests against 1 come first, so a negative number is refused before it meets the unsigned
    // limits.
    if (width < 1 || width > kWidestLine || height < 1 || height > kTallestImage) {
        std::fprintf(stderr, "rastenc: sample size must be 1..%u by 1..%u\n", kWidestLine,
                     kTallestImage);
        return 2;
    }
    std::string error;
    if (!write_ppm(argv[4],
                   sample_page(static_cast<uint32_t>(width), static_cast<uint32_t>(height)),
                   error)) {
        std::fprintf(stderr, "rastenc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--sample") == 0) {
        return sample(argc, argv);
    }
    std::string formName = "all", outPath, imagePath;
    bool verify = false, variants = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last fails this test, matches no later branch
        // because of its dash, and ends in the usage text.
        if (arg == "--form" && i + 1 < argc) {
            formName = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            outPath = argv[++i];
        } else if (arg == "--variants") {
            variants = true;
        } else if (arg == "--verify") {
            // The next branch takes just one image path; a second one falls through to the usage
            // text as well.
            verify = true;
        } else if (!arg.empty() && arg[0] != '-' && imagePath.empty()) {
            imagePath = arg;
        } else {
            usage();
            return 2;
        }
    }
    // Pointers into the global kForms table, valid for the whole run. An unknown form name matches
    // nothing and leaves the list empty, which is refused below.
    std::vector<const FormInfo*> forms;
    for (const FormInfo& form : kForms) {
        if (formName == "all" || formName == form.name) {
            forms.push_back(&form);
        }
    }
    // --out allows a single form because each form would otherwise overwrite the same file.
    if (imagePath.empty() || forms.empty() || (!outPath.empty() && forms.size() != 1)) {
        if (!outPath.empty() && forms.size() > 1) {
            std::fputs("rastenc: --out needs a single --form\n", stderr);
        }
        usage();
        return 2;
    }
    Image image;
    std::string error;
    if (!read_image(imagePath, image, error)) {
        std::fprintf(stderr, "rastenc: %s: %s\n", imagePath.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s: %u x %u pixels, %zu bytes\n", imagePath.c_str(), image.width, image.height,
                image.pixels.size());
    std::printf("%-12s %12s %12s %8s %10s  %s\n", "form", "input", "bytes", "ratio", "MB/s",
                verify ? "check" : "");
    const struct {
        Banding banding;
        const char* suffix;
    } runs[] = {{Banding::page, ""}, {Banding::pairs, "/pairs"}, {Banding::lines, "/lines"}};
    int status = 0;
    for (const FormInfo* form : forms) {
        for (const auto& run : runs) {
            // Without --variants only the page banding runs.
            if (run.banding != Banding::page && !variants) {
                continue;
            }
            const EncodedImage encoded = encode_image(image, *form, run.banding);
            // Counts only the rows that were encoded, so the ratio compares like with like: at
            // height 5 the pairs banding covers 4 rows. Each column costs 6 bytes in a pair and 3
            // in a single row.
            size_t input = 0;
            for (const Band& band : encoded.bands) {
                input += (band.pair ? 6u : 3u) * size_t{image.width};
            }
            // The pairs banding of a one-row image has no bands and an empty stream; its ratio is
            // shown as 0 instead of dividing by zero.
            const double ratio =
                encoded.stream.empty() ? 0.0 : static_cast<double>(input) / encoded.stream.size();
            std::string report;
            if (verify && !verify_image(image, *form, encoded, report)) {
                // A failed check marks the exit code but does not stop the remaining rows of the
                // table.
                report = "FAILED: " + report;
                status = 1;
            }
            std::printf("%-12s %12zu %12zu %8.2f %10.1f  %s\n",
                        (std::string(form->name) + run.suffix).c_str(), input,
                        encoded.stream.size(), ratio, measure(image, *form, run.banding, input),
                        report.c_str());
            // Only the page banding is saved, so --variants does not replace the file with a later
            // run.
            if (run.banding == Banding::page && !outPath.empty()) {
                std::ofstream out(outPath, std::ios::binary);
                out.write(reinterpret_cast<const char*>(encoded.stream.data()),
                          static_cast<std::streamsize>(encoded.stream.size()));
                if (!out) {
                    std::fprintf(stderr, "rastenc: cannot write %s\n", outPath.c_str());
                    status = 1;
                }
            }
        }
    }
    return status;
}
