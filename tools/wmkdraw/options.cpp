// Parsing of the wmkdraw command line into a watermark record.
#include "tools/wmkdraw/options.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "tools/common/command_line.h"
#include "tools/wmkdraw/cp932.h"

namespace wmkcli {
namespace {

// Reads the whole text as one number that fits T, and leaves `out` alone on failure. "12px" fails
// because parsing stops before the end, and 300 fails for a BYTE. The limits of T are compared as
// long long, so T must not reach beyond that type: the maximum of an unsigned 64-bit type would
// turn into -1.
template <typename T>
bool number(std::string_view text, T& out, int base = 10) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() ||
        value < static_cast<long long>(std::numeric_limits<T>::min()) ||
        value > static_cast<long long>(std::numeric_limits<T>::max())) {
        return false;
    }
    out = static_cast<T>(value);
    return true;
}

// "A,B,C" or "AxB" split at `separator`.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The index runs one past the last character so that the end closes the final part. "800x600"
    // gives two parts, "1,,2" gives three with an empty middle one, and an empty text gives one
    // empty part. The parts are views into the caller's text and must not outlive it.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The position in `names` is the value stored in the record, so the order of each list matters:
// "circle" in the frame list gives 2. Case must match, and `out` keeps its value when no name
// does.
bool choice(std::string_view text, const std::vector<std::string_view>& names, BYTE& out) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (text == names[i]) {
            out = static_cast<BYTE>(i);
            return true;
        }
    }
    return false;
}

bool colour(std::string_view text, COLORREF& out) {
    uint32_t rgb = 0;
    // The length test refuses short forms such as "FFF", which would otherwise parse as a number.
    if (text.size() != 6 || !number(text, rgb, 16)) {
        return false;
    }
    // The casts keep the low 8 bits of each shift: FF8000 gives red FF, green 80 and blue 00. RGB
    // puts red in the lowest byte, so the stored value is 0x0080FF.
    out = RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
    return true;
}

}  // namespace

// The defaults and ranges named here are plain text; they have to be kept in step with `take`,
// `parse_options` and the A4 page made in `draw`.
const char* usage() {
    return "usage: wmkdraw --out FILE.png (--text TEXT | --bitmap FILE.bmp) [options]\n"
           "  Draws one watermark onto a blank page or a picture and writes a PNG.\n"
           "  --in FILE.png        draw onto this picture instead of a blank page\n"
           "  --page WxH           blank page size (default A4 at --dpi)\n"
           "  --dpi N              resolution argument (default 600 for text, 100 for a bitmap)\n"
           "  --place page|box     placement mode (default page)\n"
           "  --box X,Y,W,H        box; in page mode the area covered (default the page)\n"
           "  --align 0..6         box mode: centre, top l/c/r, bottom l/c/r\n"
           "  --anchor             box mode: start the rotated text at the aligned corner\n"
           "  --angle DEG          counter-clockwise rotation\n"
           "  --size N             points for text, percent for a bitmap (default 72 / 100)\n"
           "  --bold --italic      font style\n"
           "  --frame none|rect|circle|outline\n"
           "  --color RRGGBB       colour (default 808080)\n"
           "  --opaque             opaque drawing (bitmap: copy instead of AND)\n"
           "  --face NAME          font face (default IPAexGothic); a face that is not\n"
           "                       installed is named in a warning with the one used\n"
           "  --help, --version\n"
           "  A watermark larger than its box (box mode) or its page is clipped: a\n"
           "  warning says so.\n"
           "exit status: 0 drawn, 1 nothing drawn or a file failed, 2 usage error\n";
}

namespace {

// The codes start above any single character value, so they cannot be mistaken for a short option
// or getopt's '?'.
enum Option {
    kAnchor = 0x100,
    kBold,
    kItalic,
    kOpaque,
    kText,
    kBitmap,
    kIn,
    kOut,
    kPage,
    kDpi,
    kPlace,
    kBox,
    kAlign,
    kAngle,
    kSize,
    kFrame,
    kColor,
    kFace,
};

// Ties each long name to its code. A new option needs an entry here and a case in `take`; without
// the case its use is reported as a bad value.
tool::CommandLine command_line() {
    return {"wmkdraw",
            usage(),
            {{"anchor", no_argument, nullptr, kAnchor},
             {"bold", no_argument, nullptr, kBold},
             {"italic", no_argument, nullptr, kItalic},
             {"opaque", no_argument, nullptr, kOpaque},
             {"text", required_argument, nullptr, kText},
             {"bitmap", required_argument, nullptr, kBitmap},
             {"in", required_argument, nullptr, kIn},
             {"out", required_argument, nullptr, kOut},
             {"page", required_argument, nullptr, kPage},
             {"dpi", required_argument, nullptr, kDpi},
             {"place", required_argument, nullptr, kPlace},
             {"box", required_argument, nullptr, kBox},
             {"align", required_argument, nullptr, kAlign},
             {"angle", required_argument, nullptr, kAngle},
             {"size", required_argument, nullptr, kSize},
             {"frame", required_argument, nullptr, kFrame},
             {"color", required_argument, nullptr, kColor},
             {"face", required_argument, nullptr, kFace}},
            ""};
}

// Stores one option's value; false when the value does not fit it.
bool take(int code, std::string_view value, Options& options, bool& haveText, bool& opaque,
          bool& sizeGiven) {
    WMK_INFO& info = options.info;
    switch (code) {
        case kAnchor:
            info.anchor = 1;
            return true;
        case kBold:
            // The style bits are added with OR, so --bold and --italic combine in either order.
            info.fontStyle |= kFontBold;
            return true;
        case kItalic:
            info.fontStyle |= kFontItalic;
            return true;
        case kOpaque:
            // Held back in a flag, because the draw flags also depend on --bitmap, which may come
            // later on the command line.
            opaque = true;
            return true;
        case kText: {
            // Set even for an empty text, so `--text ""` counts as given in the check for exactly
            // one source.
            haveText = true;
            auto text = to_cp932(std::string(value));
            // The limit applies to the converted bytes, not to characters: a kanji takes two bytes
            // in code page 932.
            if (!text || text->size() >= sizeof info.text) {
                return false;
            }
            std::memcpy(info.text, text->data(), text->size());
            return true;
        }
        case kBitmap:
            options.bitmap = true;
            // Only the path is kept here; `draw` checks the file and then puts its name into the
            // record's text field.
            options.bitmapPath = value;
            return true;
        case kIn:
            options.input = value;
            return true;
        case kOut:
            options.output = value;
            return true;
        case kPage: {
            auto parts = split(value, 'x');
            // Both sides must be above 0, because a page size of 0 stands for the A4 default.
            return parts.size() == 2 && number(parts[0], options.pageWidth) &&
                   number(parts[1], options.pageHeight) && options.pageWidth > 0 &&
                   options.pageHeight > 0;
        }
        case kDpi:
            // 0 is refused because it marks a resolution that was not given.
            return number(value, options.resolution) && options.resolution > 0;
        case kPlace: {
            BYTE mode = 0;
            const bool ok = choice(value, {"page", "box"}, mode);
            info.placeMode = mode;
            return ok;
        }
        case kBox: {
            auto parts = split(value, ',');
            // Stops `draw` from replacing the box size with the size of the page.
            options.boxGiven = true;
            return parts.size() == 4 && number(parts[0], info.boxX) &&
                   number(parts[1], info.boxY) && number(parts[2], info.boxWidth) &&
                   number(parts[3], info.boxHeight);
        }
        case kAlign:
            // `number` keeps the value within the field's type, and the second test cuts it to the
            // seven alignments.
            return number(value, info.align) && info.align <= 6;
        case kAngle:
            return number(value, info.angle);
        case kSize:
            // A flag of its own, since the size value cannot tell an explicit 0 from a missing
            // option.
            sizeGiven = true;
            return number(value, info.size);
        case kFrame:
            return choice(value, {"none", "rect", "circle", "outline"}, info.frameStyle);
        case kColor:
            return colour(value, info.color);
        case kFace: {
            auto face = to_cp932(std::string(value));
            if (!face || face->size() >= sizeof info.font.lfFaceName) {
                return false;
            }
            // The UTF-8 name is kept for the missing-face warning, while the font record gets the
            // code page 932 bytes.
            options.face = value;
            // Clears the default name first: "Arial" copied over "IPAexGothic" would otherwise
            // read "ArialGothic".
            std::memset(info.font.lfFaceName, 0, sizeof info.font.lfFaceName);
            std::memcpy(info.font.lfFaceName, face->data(), face->size());
            return true;
        }
    }
    return false;
}

}  // namespace

// Works in three steps: fixed defaults, then the options in the order given, then the checks and
// defaults that need to know whether text or a bitmap is drawn. Those last ones cannot move into
// the loop, as the kind is settled only when all options are read.
int parse_options(int argc, char** argv, Options& options) {
    const tool::CommandLine line = command_line();
    WMK_INFO& info = options.info;
    info.size = 0;
    info.color = RGB(0x80, 0x80, 0x80);
    info.font.lfCharSet = SHIFTJIS_CHARSET;
    // `options.face` stays empty for this default, so no warning is given when it is not
    // installed.
    std::strcpy(info.font.lfFaceName, "IPAexGothic");
    bool haveText = false;
    bool opaque = false;
    bool sizeGiven = false;
    for (;;) {
        const tool::Parsed parsed = tool::next_option(line, argc, argv);
        if (parsed.next == tool::Next::exit_now) {
            return parsed.code;
        }
        if (parsed.next == tool::Next::done) {
            break;
        }
        // Options without an argument carry a null pointer, from which a string_view must not be
        // built.
        const std::string_view value = parsed.value != nullptr ? parsed.value : "";
        if (!take(parsed.code, value, options, haveText, opaque, sizeGiven)) {
            std::string name;
            // Finds the option's name again from its code for the error message.
            for (const option& o : line.options) {
                if (o.val == parsed.code) {
                    name = std::string("--") + o.name;
                }
            }
            return tool::usage_error(line, name, "bad value '" + std::string(value) + "'");
        }
    }
    // After the loop `optind` points at the first argument that is not an option; the tool takes
    // none.
    if (optind < argc) {
        return tool::usage_error(line, argv[optind], "is no option");
    }
    // The two are equal when both or neither were given. With both the message names --bitmap,
    // with neither --text.
    if (haveText == options.bitmap) {
        return tool::usage_error(line, haveText ? "--bitmap" : "--text",
                                 "give exactly one of --text and --bitmap");
    }
    if (options.output.empty()) {
        return tool::usage_error(line, "--out", "is required");
    }
    if (options.bitmap) {
        // The bitmap renderer blends with AND only when the flags equal one exact value, so the
        // added 1 switches it to a plain copy.
        info.drawFlags = static_cast<BYTE>(kDrawBitmap | (opaque ? 1 : 0));
    } else {
        info.drawFlags = opaque ? 1 : 0;
    }
    // For a bitmap the size is a percentage, for text it is in points, hence the two defaults.
    if (!sizeGiven) {
        info.size = options.bitmap ? 100 : 72;
    }
    if (options.resolution == 0) {
        options.resolution = options.bitmap ? 100 : 600;
    }
    // Lies outside the exit statuses, which are 0 and above.
    return -1;
}

}  // namespace wmkcli
