// Parsing of the wmkdraw command line into a watermark record.
#include "tools/wmkdraw/options.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "tools/wmkdraw/cp932.h"

namespace wmkcli {
namespace {

// Turns the command line into Options, writing most values straight into its WMK_INFO record.
// parse_options sets defaults, walks the arguments once, then checks how they combine. The helpers
// number, choice and colour store a value only when the whole text is valid and answer false
// otherwise, which parse_options reports as a bad value. number also checks the range of its
// target, so 300 is refused for an 8-bit field. Flags, size and resolution that depend on text or
// bitmap are settled after the walk, because options may come in any order.
template <typename T>
bool number(std::string_view text, T& out, int base = 10) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The number must use up the whole text: 12x stops at the x and is refused, as is an empty
    // text.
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
    // Runs one step past the end so that the last part is stored too. Empty parts are kept: "1,,2"
    // gives three, and the empty one later fails in number(). The parts point into `text` and must
    // not outlive it.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The position in `names` is the stored code, so the order of each list at the call matters: "box"
// in {"page", "box"} gives 1.
bool choice(std::string_view text, const std::vector<std::string_view>& names, BYTE& out) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (text == names[i]) {
            out = static_cast<BYTE>(i);
            return true;
        }
    }
    return false;
}

// Needs exactly six characters, so short forms are refused. FF8000 splits into red FF, green 80
// and blue 00; a COLORREF keeps red in its lowest byte, giving 0x0080FF.
bool colour(std::string_view text, COLORREF& out) {
    uint32_t rgb = 0;
    if (text.size() != 6 || !number(text, rgb, 16)) {
        return false;
    }
    out = RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
    return true;
}

}  // namespace

// The defaults named in this text are set separately in parse_options, so a change to one needs
// the same change in the other.
const char* usage() {
    return "usage: wmkdraw --out FILE.png (--text TEXT | --bitmap FILE.bmp) [options]\n"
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
           "  --face NAME          font face (default IPAexGothic)\n";
}

// On failure `error` names the option or the missing combination, and `options` may be partly
// filled.
bool parse_options(int argc, char** argv, Options& options, std::string& error) {
    WMK_INFO& info = options.info;
    info.size = 0;
    info.color = RGB(0x80, 0x80, 0x80);
    info.font.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(info.font.lfFaceName, "IPAexGothic");
    bool haveText = false;
    bool opaque = false;
    bool sizeGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view name = argv[i];
        auto flag = [&](std::string_view f) { return name == f; };
        // Options without a value are handled first and continue; whatever gets past them takes
        // the next argument as its value.
        if (flag("--anchor")) {
            info.anchor = 1;
            continue;
        }
        if (flag("--bold")) {
            info.fontStyle |= kFontBold;
            continue;
        }
        if (flag("--italic")) {
            info.fontStyle |= kFontItalic;
            continue;
        }
        if (flag("--opaque")) {
            opaque = true;
            continue;
        }
        // In last place an unknown name and a known one without its value look the same here,
        // hence the joint message.
        if (i + 1 >= argc) {
            error = std::string(name) + ": unknown option or missing value";
            return false;
        }
        // The value is taken before the name is known and whatever it looks like: --text --bold
        // draws the text "--bold".
        std::string_view value = argv[++i];
        bool ok = true;
        if (flag("--text")) {
            auto text = to_cp932(std::string(value));
            // Counted in code page 932 bytes, not characters, and strictly smaller so that a zero
            // byte still fits behind the text.
            ok = text && text->size() < sizeof info.text;
            if (ok) {
                std::memcpy(info.text, text->data(), text->size());
            }
            haveText = true;
        } else if (flag("--bitmap")) {
            options.bitmap = true;
            options.bitmapPath = value;
        } else if (flag("--in")) {
            options.input = value;
        } else if (flag("--out")) {
            options.output = value;
        } else if (flag("--page")) {
            auto parts = split(value, 'x');
            // The count is tested first, so parts[1] is read only when it exists. "100x200"
            // passes; "100" and "0x200" do not.
            ok = parts.size() == 2 && number(parts[0], options.pageWidth) &&
                 number(parts[1], options.pageHeight) && options.pageWidth > 0 &&
                 options.pageHeight > 0;
        } else if (flag("--dpi")) {
            ok = number(value, options.resolution) && options.resolution > 0;
        } else if (flag("--place")) {
            BYTE mode = 0;
            ok = choice(value, {"page", "box"}, mode);
            info.placeMode = mode;
        } else if (flag("--box")) {
            auto parts = split(value, ',');
            ok = parts.size() == 4 && number(parts[0], info.boxX) && number(parts[1], info.boxY) &&
                 number(parts[2], info.boxWidth) && number(parts[3], info.boxHeight);
            options.boxGiven = true;
        } else if (flag("--align")) {
            // The range check matters here because number() only guards the limits of the field's
            // type.
            ok = number(value, info.align) && info.align <= 6;
        } else if (flag("--angle")) {
            ok = number(value, info.angle);
        } else if (flag("--size")) {
            ok = number(value, info.size);
            sizeGiven = true;
        } else if (flag("--frame")) {
            ok = choice(value, {"none", "rect", "circle", "outline"}, info.frameStyle);
        } else if (flag("--color")) {
            ok = colour(value, info.color);
        } else if (flag("--face")) {
            auto face = to_cp932(std::string(value));
            ok = face && face->size() < sizeof info.font.lfFaceName;
            if (ok) {
                // The default name is already there and must be cleared first: "Arial" copied over
                // "IPAexGothic" would read "ArialGothic".
                std::memset(info.font.lfFaceName, 0, sizeof info.font.lfFaceName);
                std::memcpy(info.font.lfFaceName, face->data(), face->size());
            }
        } else {
            error = std::string(name) + ": unknown option";
            return false;
        }
        if (!ok) {
            error = std::string(name) + ": bad value '" + std::string(value) + "'";
            return false;
        }
    }
    // Equal means both were given or neither was; each is refused.
    if (haveText == options.bitmap) {
        error = "give exactly one of --text and --bitmap";
        return false;
    }
    if (options.output.empty()) {
        error = "--out is required";
        return false;
    }
    if (options.bitmap) {
        // The lowest bit carries --opaque for text and bitmap alike; kDrawBitmap is added for a
        // bitmap.
        info.drawFlags = static_cast<BYTE>(kDrawBitmap | (opaque ? 1 : 0));
    } else {
        info.drawFlags = opaque ? 1 : 0;
    }
    // A flag is needed here because --size accepts 0, so the value alone cannot tell whether the
    // option was given.
    if (!sizeGiven) {
        info.size = options.bitmap ? 100 : 72;
    }
    // Zero can stand for "not given" here, since --dpi refuses 0.
    if (options.resolution == 0) {
        options.resolution = options.bitmap ? 100 : 600;
    }
    return true;
}

}  // namespace wmkcli
