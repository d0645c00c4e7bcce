// Parsing the printer's status reply.
#include "backend/status_report.h"

#include <charconv>
#include <string>

#include "ksv/status_codes.h"

namespace ksvbackend {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kCr = '\r';
constexpr std::string_view kStatusHead = "\x1bS@";
constexpr size_t kMaxListCodes = 32;  // the record's statusList holds no more

std::optional<uint32_t> Number(std::string_view text) {
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Tray texts of the parallel port and their codes.
uint32_t TrayCode(std::string_view text) {
    struct Row {
        std::string_view text;
        uint32_t code;
    };
    static constexpr Row kTrays[] = {{"T", 1}, {"M", 2}, {"1", 3}, {"2", 4},
                                     {"3", 5}, {"4", 6}, {"5", 7}, {"7", 7}};
    for (const Row& row : kTrays) {
        if (row.text == text) {
            return row.code;
        }
    }
    return 0;
}

std::optional<PrinterState> ParseBody(std::string_view body) {
    std::vector<std::string_view> lines;
    size_t from = 0;
    for (size_t at; (at = body.find(kCr, from)) != std::string_view::npos; from = at + 1) {
        lines.push_back(body.substr(from, at - from));
    }
    lines.push_back(body.substr(from));
    if (lines.size() < 2 || lines.size() > 3) {
        return std::nullopt;
    }
    PrinterState state;
    std::string_view list = lines[0];
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        std::optional<uint32_t> code = Number(list.substr(start, comma - start));
        if (!code || state.codes.size() == kMaxListCodes) {
            return std::nullopt;
        }
        state.codes.push_back(*code);
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    std::optional<uint32_t> sub = Number(lines[1]);
    if (!sub) {
        return std::nullopt;
    }
    state.subStatus = *sub;
    state.paperSource = lines.size() == 3 ? TrayCode(lines[2]) : 0;
    return state;
}

}  // namespace

std::optional<PrinterState> ParseStatusReport(std::string_view bytes) {
    std::optional<PrinterState> last;
    for (size_t at = bytes.find(kStatusHead); at != std::string_view::npos;
         at = bytes.find(kStatusHead, at + 1)) {
        size_t begin = at + kStatusHead.size();
        size_t end = bytes.find(kEsc, begin);
        if (end == std::string_view::npos) {
            break;  // not complete yet
        }
        if (std::optional<PrinterState> state = ParseBody(bytes.substr(begin, end - begin))) {
            last = state;
        }
    }
    return last;
}

uint32_t StatusValue(const PrinterState& state) {
    if (state.codes.size() == 1) {
        return state.codes[0];
    }
    uint32_t sum = 0;
    for (uint32_t code : state.codes) {
        sum += code;
    }
    return KSV_LIST_STATUS + ((sum & 0xFFFFu) << 16);
}

}  // namespace ksvbackend
