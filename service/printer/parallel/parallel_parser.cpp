// Framing and decoding of the printer's escape-introduced replies.
#include "service/printer/parallel/parallel_parser.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "service/printer/status/vocabulary.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr size_t kBodyOffset = 3;  // ESC, letter, the uninterpreted byte
constexpr uint32_t kListStatusBase = 107;

struct Line {
    std::string_view text;
    char end;  // CR, LF, or 0 at the end of the body
};

// Takes the next line (up to CR or LF) off the front of `rest`.
Line NextLine(std::string_view& rest) {
    size_t stop = rest.find_first_of("\r\n");
    if (stop == std::string_view::npos) {
        Line line{rest, 0};
        rest = {};
        return line;
    }
    Line line{rest.substr(0, stop), rest[stop]};
    rest.remove_prefix(stop + 1);
    return line;
}

// Unsigned decimal digits from the start, up to the first non-digit.
uint32_t Number(std::string_view text) {
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value;
}

void CopyText(char* field, size_t size, std::string_view text) {
    size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// Number or comma list of the status reply's first line.
void DecodeStatusLine(PrinterStatus& info, std::string_view line) {
    size_t listEnd = line.find_first_not_of("0123456789,");
    std::string_view list = line.substr(0, listEnd);
    if (list.find(',') == std::string_view::npos) {
        info.status = Number(line);
        return;
    }
    uint32_t sum = 0;
    uint32_t count = 0;
    while (true) {
        size_t comma = list.find(',');
        uint32_t value = Number(list.substr(0, comma));
        sum += value;
        if (count < PrinterStatus::kStatusList) {
            info.statusList[count++] = value;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        list.remove_prefix(comma + 1);
    }
    info.statusListCount = count;
    info.status = kListStatusBase + (sum << 16);
}

// Line 1 to CR: the status; line 2 to CR or the body's end: the
// sub-status; line 3, only after a CR, to the body's end: the tray.
void DecodeStatus(PrinterStatus& info, std::string_view body) {
    size_t cr = body.find(kCr);
    DecodeStatusLine(info, body.substr(0, cr));
    if (cr == std::string_view::npos) {
        return;
    }
    body.remove_prefix(cr + 1);
    cr = body.find(kCr);
    info.subStatus = Number(body.substr(0, cr));
    if (cr == std::string_view::npos) {
        return;
    }
    info.paperSource = ParallelCode(Vocabulary::Tray, body.substr(cr + 1));
}

void DecodeFonts(PrinterStatus& info, std::string_view body) {
    uint32_t count = 0;
    Line line{};
    do {
        line = NextLine(body);
        if (!line.text.empty() && count < PrinterStatus::kFonts) {
            info.fonts[count++] = ParallelCode(Vocabulary::Font, line.text);
        }
    } while (line.end == kCr);
    info.fontCount = count;
}

// Pair lists: a key line, then its value line; the count grows with each
// value line, entries are written while it is below the limit.
template <typename Entry, typename SetKey, typename SetValue>
void DecodePairs(Entry* entries, size_t limit, uint32_t& count, std::string_view body,
                 SetKey setKey, SetValue setValue) {
    count = 0;
    bool haveKey = false;
    Line line{};
    do {
        line = NextLine(body);
        if (line.text.empty()) {
            continue;
        }
        if (count < limit) {
            if (haveKey) {
                setValue(entries[count], line.text);
            } else {
                setKey(entries[count], line.text);
            }
        }
        if (haveKey && count < limit) {
            ++count;
        }
        haveKey = !haveKey;
    } while (line.end == kCr);
}

void DecodeTrays(PrinterStatus& info, std::string_view body) {
    DecodePairs(
        info.trays, PrinterStatus::kTrays, info.trayCount, body,
        [](TrayEntry& e, std::string_view t) { e.trayCode = ParallelCode(Vocabulary::Tray, t); },
        [](TrayEntry& e, std::string_view t) {
            e.paperSize = ParallelCode(Vocabulary::PaperSize, t);
        });
}

void DecodeTrayLevels(PrinterStatus& info, std::string_view body) {
    DecodePairs(
        info.trayLevels, PrinterStatus::kTrayLevels, info.trayLevelCount, body,
        [](TrayLevel& e, std::string_view t) { e.trayCode = ParallelCode(Vocabulary::Tray, t); },
        [](TrayLevel& e, std::string_view t) { e.level = Number(t); });
}

void DecodeBins(PrinterStatus& info, std::string_view body) {
    DecodePairs(
        info.bins, PrinterStatus::kBins, info.binCount, body,
        [](BinEntry& e, std::string_view t) { e.binCode = ParallelCode(Vocabulary::Bin, t); },
        [](BinEntry& e, std::string_view t) { e.binStatus = Number(t); });
}

// CR-separated lines; lines 2, 4 and 6 are the version texts.
void DecodeVersions(PrinterStatus& info, std::string_view body) {
    char* texts[] = {info.versionText1, info.versionText2, info.versionText3};
    for (char* text : texts) {
        text[0] = '\0';
    }
    Line line{};
    int number = 0;
    do {
        line = NextLine(body);
        ++number;
        if (number % 2 == 0 && number <= 6) {
            CopyText(texts[number / 2 - 1], PrinterStatus::kVersionText, line.text);
        }
    } while (line.end == kCr);
}

// Option letters open groups; each later byte is shifted into the group's
// value; a CR after at least one value byte closes the group.
void DecodeOptions(PrinterStatus& info, std::string_view body) {
    struct Option {
        char letter;
        uint32_t PrinterStatus::*word;
        bool presence;  // the word becomes 1 instead of the value
    };
    static constexpr Option kOptions[] = {
        {'D', &PrinterStatus::optDuplex, false},    {'H', &PrinterStatus::optHardDisk, true},
        {'M', &PrinterStatus::optMemorySort, true}, {'A', &PrinterStatus::optA, true},
        {'O', &PrinterStatus::optO, false},         {'B', &PrinterStatus::optSorter, false},
        {'F', &PrinterStatus::optFinisher, false},
    };
    for (const Option& option : kOptions) {
        info.*option.word = 0;
    }
    const Option* group = nullptr;
    uint32_t value = 0;
    uint32_t valueBytes = 0;
    for (char c : body.substr(0, body.find(kLf))) {
        if (group == nullptr) {
            for (const Option& option : kOptions) {
                if (option.letter == c) {
                    group = &option;
                    value = 0;
                    valueBytes = 0;
                }
            }
            continue;
        }
        if (c == kCr && valueBytes > 0) {
            group = nullptr;
            continue;
        }
        value = value * 256 + static_cast<uint8_t>(c);
        ++valueBytes;
        info.*group->word = group->presence ? 1 : value;
        if (group->letter == 'D') {
            info.duplexUnit = 1;
        }
    }
}

void Decode(PrinterStatus& info, char letter, std::string_view body) {
    std::string_view text = body.substr(0, body.find(kLf));
    switch (letter) {
        case 'S':
            DecodeStatus(info, body);
            break;
        case 'C':
            info.duplexUnit = Number(text);
            break;
        case 'M':
            info.memorySize = Number(text);
            break;
        case 'E':
            info.activeEmulation = ParallelCode(Vocabulary::Emulation, text);
            break;
        case 'F':
            DecodeFonts(info, body);
            break;
        case 'T':
            DecodeTrays(info, body);
            break;
        case 'Z':
            DecodeTrayLevels(info, body);
            break;
        case 'L':
            DecodeBins(info, body);
            break;
        case 'V':
            DecodeVersions(info, body);
            break;
        case 'D':
            DecodeOptions(info, body);
            break;
        default:
            break;
    }
}

// Length of the reply whose ESC is at `at`, 0 while it is not complete.
size_t ReplyLength(const uint8_t* bytes, size_t at, size_t end) {
    if (at + 1 >= end) {
        return 0;
    }
    if (bytes[at + 1] == ' ') {
        return 2;
    }
    size_t body = at + kBodyOffset;
    if (body > end) {
        return 0;
    }
    const uint8_t* from = bytes + body;
    const uint8_t* stop = bytes + end;
    if (bytes[at + 1] == 'S') {
        return static_cast<size_t>(std::find(from, stop, kEsc) - bytes) - at;
    }
    const uint8_t* lf = std::find(from, stop, static_cast<uint8_t>(kLf));
    return lf == stop ? 0 : static_cast<size_t>(lf - bytes) + 1 - at;
}

}  // namespace

bool ParseReplies(uint8_t* bytes, uint32_t& length, PrinterStatus& info) {
    if (length == 0) {
        return false;
    }
    size_t at = 0;
    while (at < length) {
        if (bytes[at] != kEsc) {
            ++at;
            continue;
        }
        size_t replyLength = ReplyLength(bytes, at, length);
        if (replyLength == 0) {
            return false;
        }
        char letter = static_cast<char>(bytes[at + 1]);
        if (letter == ' ') {
            size_t rest = length - (at + replyLength);
            std::memmove(bytes, bytes + at + replyLength, rest);
            length = static_cast<uint32_t>(rest);
            at = 0;
            continue;
        }
        std::string_view body(reinterpret_cast<const char*>(bytes) + at + kBodyOffset,
                              replyLength - kBodyOffset);
        Decode(info, letter, body);
        at += replyLength;
    }
    return length == 0;
}
