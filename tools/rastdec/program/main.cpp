// rastdec: decodes the band streams of one form (as rastenc --out writes
// them) to a binary PPM image.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/output/output_file.h"
#include "platform/output/standard_output.h"
#include "tools/common/command_line.h"
#include "tools/rastdec/band_pixels.h"
#include "tools/rastdec/stream_header.h"

namespace {

// Turns one stream file into one PPM. run collects the options, opens the output, loads the whole
// stream into memory and settles the image's shape, either from the options or from the stream's
// own header. decode then writes the PPM head and hands decode_bands a sink that passes finished
// rows to the same output file, which is committed last. Each step that fails returns an exit
// status straight away, so a later step can rely on the earlier ones.
constexpr char kUsage[] =
    "usage: rastdec --out FILE.ppm [--form mode1|mode2|ls|nls --width W --lines N] STREAM\n"
    "  Decodes STREAM, the bands of one form one after another (line pairs and a\n"
    "  final odd line alone), to a binary PPM (P6) image.\n"
    "  A stream written by 'rastenc --out FILE --header' starts with a header\n"
    "  giving its form, width and lines; a bare stream needs --form, --width and\n"
    "  --lines. LS gives back the exact pixels, NLS approximate pixels, Mode 1\n"
    "  and Mode 2 each block's coded values (Y, U, V as R, G, B).\n"
    "  -o, --out FILE   the PPM to write (opened before decoding starts)\n"
    "  --form NAME      mode1, mode2, ls or nls\n"
    "  --width W        pixels per line, 1..21845\n"
    "  --lines N        lines of the image\n"
    "  --help, --version\n"
    "exit status: 0 decoded, 1 the stream or a file failed, 2 usage error\n";

// Order matters: the index plus one is the form number used in StreamShape and in the header, so
// "ls" at index 2 is form 3.
constexpr const char* kFormNames[] = {"mode1", "mode2", "ls", "nls"};

// The long-only options start at 0x100, above any single-byte character, so they cannot collide
// with a short option such as 'o'.
enum Option { kOut = 'o', kForm = 0x100, kWidth, kLines };

const tool::CommandLine kLine = {"rastdec",
                                 kUsage,
                                 {{"out", required_argument, nullptr, kOut},
                                  {"form", required_argument, nullptr, kForm},
                                  {"width", required_argument, nullptr, kWidth},
                                  {"lines", required_argument, nullptr, kLines}},
                                 "o:"};

// Output file messages name the file already.
int fail(const std::string& message) {
    std::fprintf(stderr, "rastdec: %s\n", message.c_str());
    return tool::kFailed;
}

bool read_file(const char* path, std::vector<uint8_t>& data, std::string& error) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    uint8_t chunk[65536];
    size_t got = 0;
    // fread answers 0 both at the end of the file and on an error; ferror tells the two apart
    // after the loop.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        data.insert(data.end(), chunk, chunk + got);
    }
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int code = errno;
    std::fclose(file);
    if (failed) {
        error = std::strerror(code);
    }
    return !failed;
}

int decode(const char* streamPath, const rastdec::StreamShape& shape, const uint8_t* data,
           size_t bytes, platform::OutputFile& out) {
    // writeError is set only by the sink. After decode_bands fails, a non-empty writeError means
    // the output failed, and an empty one means the stream itself is at fault and is named in the
    // message.
    std::string error, writeError;
    // For 100 pixels by 51 lines this is "P6", "100 51" and "255", each ended by a newline; the
    // raw RGB rows must follow directly.
    const std::string head =
        "P6\n" + std::to_string(shape.width) + " " + std::to_string(shape.lines) + "\n255\n";
    if (!out.write(head.data(), head.size(), error)) {
        return fail(error);
    }
    const auto sink = [&](const uint8_t* rows, size_t size) {
        return out.write(rows, size, writeError);
    };
    if (!rastdec::decode_bands(shape, data, bytes, sink, error)) {
        return writeError.empty() ? tool::failure("rastdec", streamPath, error) : fail(writeError);
    }
    // Reached only after the head and the bands were written; the failures above return without
    // committing.
    if (!out.commit(error)) {
        return fail(error);
    }
    return tool::kSuccess;
}

int run(int argc, char** argv) {
    std::string outPath;
    // Zero stands for "not given", which works because forms count from 1 and the width and lines
    // options refuse anything below 1.
    rastdec::StreamShape given{0, 0, 0};
    long number = 0;
    for (;;) {
        const tool::Parsed parsed = tool::next_option(kLine, argc, argv);
        if (parsed.next == tool::Next::exit_now) {
            return parsed.code;
        }
        if (parsed.next == tool::Next::done) {
            break;
        }
        // code is an option here, but the exit status in the exit_now case above.
        if (parsed.code == kOut) {
            outPath = parsed.value;
        } else if (parsed.code == kForm) {
            for (int i = 0; i < 4; ++i) {
                if (std::strcmp(parsed.value, kFormNames[i]) == 0) {
                    given.form = i + 1;
                }
            }
            if (given.form == 0) {
                return tool::usage_error(kLine, parsed.value, "no such form");
            }
        } else if (parsed.code == kWidth) {
            if (!tool::parse_number(parsed.value, 1, rastdec::kWidestStreamLine, number)) {
                return tool::usage_error(kLine, parsed.value, "width must be 1..21845");
            }
            given.width = static_cast<uint32_t>(number);
        } else if (parsed.code == kLines) {
            if (!tool::parse_number(parsed.value, 1, UINT32_MAX, number)) {
                return tool::usage_error(kLine, parsed.value, "lines must be a positive number");
            }
            given.lines = static_cast<uint32_t>(number);
        }
    }
    // optind is the first argument that is no option, so exactly one stream means it is the last
    // argument. With two streams, argv[optind + 1] is the second and is the one reported.
    if (optind != argc - 1) {
        return tool::usage_error(kLine, optind < argc ? argv[optind + 1] : "STREAM",
                                 optind < argc ? "only one stream is decoded" : "is missing");
    }
    if (outPath.empty()) {
        return tool::usage_error(kLine, "--out", "is missing");
    }
    // One of the three options is enough to make the stream bare, and then all three are required.
    // With only --form and --width given, the message names --lines.
    const bool bare = given.form != 0 || given.width != 0 || given.lines != 0;
    if (bare && (given.form == 0 || given.width == 0 || given.lines == 0)) {
        return tool::usage_error(kLine,
                                 given.form == 0    ? "--form"
                                 : given.width == 0 ? "--width"
                                                    : "--lines",
                                 "a bare stream needs --form, --width and --lines");
    }
    const char* streamPath = argv[optind];
    platform::OutputFile out;
    std::string error;
    if (!out.open(outPath, error)) {
        return fail(error);
    }
    std::vector<uint8_t> data;
    if (!read_file(streamPath, data, error)) {
        return tool::failure("rastdec", streamPath, error);
    }
    rastdec::StreamShape shape = given;
    size_t start = 0;
    if (!bare) {
        if (!rastdec::read_stream_header(data.data(), data.size(), shape, error)) {
            return tool::failure("rastdec", streamPath, error);
        }
        // The header check has made sure of at least this many bytes, so the size passed to decode
        // below cannot wrap.
        start = rastdec::kStreamHeaderBytes;
    }
    return decode(streamPath, shape, data.data() + start, data.size() - start, out);
}

}  // namespace

int main(int argc, char** argv) {
    // run returns instead of exiting, so its output file and buffers are destroyed before
    // finish_standard_output gets the status.
    return platform::finish_standard_output("rastdec", run(argc, argv));
}
