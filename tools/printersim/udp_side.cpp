// The network side of the printer simulator: a printer on UDP port 8450 of
// a loopback address, answering item requests and short requests.
//
// Scenario keys of this side (defaults make a healthy printer):
//
//   net.model TEXT          model name            net.version TEXT   version text
//   net.status N            status number         net.sub-status N   sub-status
//   net.emulations A,B,...  emulation names       net.emulation-version TEXT
//   net.current-emulation N                       net.current-tray N
//   net.trays NAME:PAPER:CONDITION,...            tray name, paper name, condition number
//   net.bins NAME:STATUS,...                      net.fonts A,B,...
//   net.options TEXT        options text          net.memory N       bytes of memory
//   net.printing 0|1        data byte of the notification item FD
// Encodings:
//   net.number-width N      bytes of every number (0: the least of 1, 2, 4 that holds it)
//   net.text-pad N          blanks before each text's NUL
//   net.block-items N       items per reply block (replies over 2048 bytes take more datagrams)
//   net.raw BYTES           the whole answer to every item request
// Faults, each a list of request numbers (the first datagram received is 1);
// an entry N/K stands for N and every K-th request after it (3/10: 3, 13, 23 ...):
//   net.drop LIST           no answer             net.skip-status LIST  status item left out
//   net.malformed LIST      a datagram whose value runs past its end
//   net.garbage LIST        bytes of no reply form, some over 2048 (the same for the same number)
//   net.delay LIST          answer after net.delay-ms (default 300) milliseconds
//
// Replies go to the sender's address and the port named in the request's
// first two bytes, as the protocol asks.
#include "tools/printersim/udp_side.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kPrinterPort = 8450;
constexpr size_t kMaxDatagram = 2048;
// Larger than the 65507 bytes a UDP datagram over IPv4 can carry, so recvfrom does not cut a
// request short.
constexpr size_t kReceiveBuffer = 65536;
// The array ends in a NUL that is not part of the head; kBlockHeadBytes leaves it out and has to
// change together with the text.
constexpr char kBlockHead[] = "vqk\x04\x02";
constexpr size_t kBlockHeadBytes = 5;

// The three tables decide how CheckNetKeys treats a key: values here must pass ParseNumber, those
// of kListKeys must be lists of N or N/K, and those of kTextKeys are taken as they are. A net key
// in none of them makes start_udp_side fail, so a newly read key has to be added to one.
constexpr std::string_view kNumberKeys[] = {
    "net.status",   "net.sub-status",   "net.current-emulation", "net.current-tray", "net.memory",
    "net.printing", "net.number-width", "net.text-pad",          "net.block-items",  "net.delay-ms",
};
constexpr std::string_view kListKeys[] = {"net.drop", "net.skip-status", "net.malformed",
                                          "net.garbage", "net.delay"};
constexpr std::string_view kTextKeys[] = {
    "net.model", "net.version", "net.emulations", "net.emulation-version", "net.trays", "net.bins",
    "net.fonts", "net.options", "net.raw"};

struct UdpSide {
    // Borrowed from the caller of start_udp_side and read again for each request, so it has to
    // outlive the socket's use; the same holds for polls when that is not null.
    const Scenario* scenario = nullptr;
    PollLog* polls = nullptr;
    Clock::time_point start;
    uint32_t requests = 0;
};

// One state for the whole process: a second successful start_udp_side replaces the scenario and
// restarts the count for an earlier socket too. It has no lock; the delayed threads in Answer work
// from copies and do not touch it.
UdpSide side;

double Elapsed() {
    return std::chrono::duration<double>(Clock::now() - side.start).count();
}

// Looks the key up anew with the current elapsed time on each call and returns a copy.
// side.scenario is dereferenced, so start_udp_side has to succeed first.
std::string Text(std::string_view key, const char* fallback) {
    const std::string* value = ScenarioValue(*side.scenario, key, Elapsed());
    return value != nullptr ? *value : std::string(fallback);
}

std::optional<uint32_t> ParseNumber(const std::string& text) {
    char* end = nullptr;
    // Base 0 takes decimal, 0x hexadecimal and leading-0 octal: "0x200" gives 512 and "010" gives
    // 8.
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    // Empty text needs its own test, since strtoull leaves *end at the NUL as if all had been
    // read. On overflow strtoull returns its maximum, which the 32-bit limit refuses too.
    if (text.empty() || *end != '\0' || value > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

uint32_t Number(std::string_view key, uint32_t fallback) {
    const std::string* value = ScenarioValue(*side.scenario, key, Elapsed());
    return value != nullptr ? ParseNumber(*value).value_or(fallback) : fallback;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    // Without this an empty list would count as one empty entry. Separators elsewhere do produce
    // empty parts: "A,,B" gives three and "A," gives two.
    if (text.empty()) {
        return parts;
    }
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1) {
        parts.push_back(text.substr(from, at - from));
    }
    parts.push_back(text.substr(from));
    return parts;
}

// One entry of a fault list: request `first`, and with `every` also each
// `every`-th request after it.
struct ListEntry {
    uint32_t first;
    uint32_t every;  // 0: `first` only
};

std::optional<ListEntry> ParseListEntry(const std::string& text) {
    const size_t slash = text.find('/');
    const std::optional<uint32_t> first = ParseNumber(text.substr(0, slash));
    if (!first) {
        return std::nullopt;
    }
    // Has to come before the step is read: npos + 1 wraps to 0, and "7" would be taken as 7/7.
    if (slash == std::string::npos) {
        return ListEntry{*first, 0};
    }
    const std::optional<uint32_t> every = ParseNumber(text.substr(slash + 1));
    if (!every || *every == 0) {
        return std::nullopt;
    }
    return ListEntry{*first, *every};
}

bool InList(std::string_view key, uint32_t request) {
    for (const std::string& part : Split(Text(key, ""), ',')) {
        const std::optional<ListEntry> entry = ParseListEntry(part);
        // For 3/10, request 23 matches because 20 % 10 is 0. Requiring a greater request keeps the
        // unsigned difference from wrapping: with 3/5, request 2 would give 4294967295, which is
        // divisible by 5. Testing `every` first avoids a division by zero.
        if (entry && (request == entry->first || (entry->every != 0 && request > entry->first &&
                                                  (request - entry->first) % entry->every == 0))) {
            return true;
        }
    }
    return false;
}

// The part'th ':' field of entry `index` (1-based) of a list key.
std::optional<std::string> Field(std::string_view key, const char* fallback, uint32_t index,
                                 size_t part) {
    const std::vector<std::string> entries = Split(Text(key, fallback), ',');
    // The index comes straight from a request byte, so 0 and numbers past the list can occur; they
    // yield nothing, which leaves the item out of the reply.
    if (index < 1 || index > entries.size()) {
        return std::nullopt;
    }
    const std::vector<std::string> fields = Split(entries[index - 1], ':');
    // With the default trays, entry 2 is Tray2:A3R:0x200 and its part 2 is "0x200". An entry with
    // fewer fields yields nothing for the missing ones.
    return part < fields.size() ? std::optional(fields[part]) : std::nullopt;
}

size_t Count(std::string_view key, const char* fallback) {
    return Split(Text(key, fallback), ',').size();
}

std::string EncodeText(const std::string& text) {
    // The NUL belongs to the value and to its length: "A3R" without padding becomes 00 04 41 33 52
    // 00.
    std::string value = text + std::string(Number("net.text-pad", 0), ' ') + '\0';
    const size_t size = value.size() & 0x0FFF;
    std::string out;
    out += static_cast<char>(size >> 8);
    out += static_cast<char>(size & 0xFF);
    return out + value.substr(0, size);
}

std::string EncodeNumber(uint32_t value) {
    uint32_t width = Number("net.number-width", 0);
    if (width == 0) {
        // 255 takes one byte, 512 takes two and is sent as 00 02 02 00, and 65536 takes four.
        width = value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : 4;
    }
    width = width > 8 ? 8 : width;
    std::string out;
    out += static_cast<char>(0);
    out += static_cast<char>(width);
    // Most significant byte first. Widths above 4 get leading zeros, as shifting a 32-bit value by
    // 32 or more is undefined; a width too small keeps the low bytes, so 300 in one byte is 2C.
    for (uint32_t i = width; i-- > 0;) {
        out += static_cast<char>(i < 4 ? (value >> (8 * i)) & 0xFF : 0);
    }
    return out;
}

std::optional<std::string> TextOf(const std::optional<std::string>& text) {
    return text ? std::optional(EncodeText(*text)) : std::nullopt;
}

std::optional<std::string> NumberOf(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    // CheckNetKeys does not look inside net.trays and net.bins, so a condition or status that is
    // no number gets this far and is sent as 0.
    return EncodeNumber(ParseNumber(*text).value_or(0));
}

// The encoded value of one requested identifier (length byte and bytes),
// or nothing for identifiers this printer does not know.
std::optional<std::string> ValueOf(std::string_view id) {
    using std::string_view_literals::operator""sv;
    const auto ii = [&](size_t at) { return static_cast<uint8_t>(id[at]); };
    // Matches an identifier with one free byte at `at`, which must equal head.size(); ii() then
    // reads that byte as the entry's index. The length test comes first because substr throws when
    // it starts past the end.
    const auto is = [&](std::string_view head, size_t at, std::string_view tail) {
        return id.size() == head.size() + 1 + tail.size() && id.substr(0, head.size()) == head &&
               id.substr(at + 1) == tail;
    };
    constexpr const char* kEmulations = "R00,RPS";
    constexpr const char* kTrays = "Tray1:A4:0x1,Tray2:A3R:0x200";
    constexpr const char* kBins = "Standard:0";
    constexpr const char* kFonts = "GOTHIC,CHUMINCYO";
    if (id == "\x03\x01\x01\x01"sv)
        return EncodeText(Text("net.model", "NET PRINTER"));
    if (id == "\x03\x01\x01\x02"sv)
        return EncodeText(Text("net.version", "1.00"));
    if (id == "\x03\x02\x06\x04"sv)
        return EncodeNumber(Number("net.status", 0));
    if (id == "\x03\x02\x06\x05"sv)
        return EncodeNumber(Number("net.sub-status", 0));
    // Counts use the same key and default as the indexed items below, so the count and the valid
    // indexes stay in step.
    if (id == "\x02\x02\x0B"sv)
        return EncodeNumber(Count("net.emulations", kEmulations));
    if (id == "\x02\x02\x07"sv)
        return EncodeNumber(Count("net.trays", kTrays));
    if (id == "\x02\x02\x08"sv)
        return EncodeNumber(Number("net.current-tray", 1));
    if (id == "\x03\x02\x13\x01"sv)
        return EncodeText(Text("net.options", "DuplexUnit,Stapler"));
    if (id == "\x02\x02\x0C"sv)
        return EncodeNumber(Number("net.current-emulation", 1));
    if (id == "\x03\x02\x12\x01"sv)
        return EncodeNumber(Number("net.memory", 16777216));
    if (id == "\x02\x02\x09"sv)
        return EncodeNumber(Count("net.bins", kBins));
    if (id == "\x02\x02\x14"sv)
        return EncodeNumber(Count("net.fonts", kFonts));
    if (is("\x04\x02\x0B"sv, 3, "\x01"sv))
        return TextOf(Field("net.emulations", kEmulations, ii(3), 0));
    if (is("\x04\x02\x0B"sv, 3, "\x03"sv)) {
        // The field is looked up just to see that the emulation exists; the version is one text
        // shared by the whole list.
        return Field("net.emulations", kEmulations, ii(3), 0)
                   ? std::optional(EncodeText(Text("net.emulation-version", "V1.00")))
                   : std::nullopt;
    }
    // The sv literals matter here: the head contains a 00 byte, at which a plain C string would
    // end.
    if (is("\x05\x02\x07\x00"sv, 4, "\x01"sv))
        return TextOf(Field("net.trays", kTrays, ii(4), 0));
    if (is("\x06\x02\x07\x00"sv, 4, "\x04\x01"sv))
        return TextOf(Field("net.trays", kTrays, ii(4), 1));
    // Traced with the defaults: 05 02 07 00 02 03 asks for index 2, Field gives "0x200", and the
    // value is 00 02 02 00.
    if (is("\x05\x02\x07\x00"sv, 4, "\x03"sv))
        return NumberOf(Field("net.trays", kTrays, ii(4), 2));
    if (is("\x05\x02\x09\x00"sv, 4, "\x01"sv))
        return TextOf(Field("net.bins", kBins, ii(4), 0));
    if (is("\x05\x02\x09\x00"sv, 4, "\x03"sv))
        return NumberOf(Field("net.bins", kBins, ii(4), 1));
    if (is("\x05\x02\x14\x00"sv, 4, "\x01"sv))
        return TextOf(Field("net.fonts", kFonts, ii(4), 0));
    return std::nullopt;
}

// The answers to an item request's identifiers, packed into blocks and
// datagrams of at most 2048 bytes.
std::vector<std::string> ItemReply(const uint8_t* data, size_t length, uint32_t request) {
    const std::string* raw = ScenarioValue(*side.scenario, "net.raw", Elapsed());
    // Returned before any identifier is read, so net.skip-status and net.block-items have no
    // effect on it.
    if (raw != nullptr) {
        return {*raw};
    }
    const bool skipStatus = InList("net.skip-status", request);
    std::vector<std::string> items;
    // Byte 6 is the number of identifiers and they start at byte 7, each a length byte followed by
    // that many bytes. Answer has checked that byte 6 exists.
    size_t pos = 7;
    for (uint32_t i = 0; i < data[6] && pos < length; ++i) {
        const uint8_t idLength = data[pos];
        // After a bad length the next identifier cannot be found, so reading stops, but those
        // before it are still answered.
        if (idLength < 1 || idLength > 6 || pos + 1 + idLength > length) {
            break;
        }
        const std::string id(reinterpret_cast<const char*>(data + pos), 1u + idLength);
        pos += 1u + idLength;
        if (skipStatus && id == std::string_view("\x03\x02\x06\x04", 4)) {
            continue;
        }
        // An unknown identifier is passed over without a mark, so the reply can hold fewer items
        // than were asked for.
        if (std::optional<std::string> value = ValueOf(id)) {
            items.push_back(id + *value);
        }
    }

    const uint32_t perBlock =
        Number("net.block-items", 6) == 0 ? 255 : Number("net.block-items", 6);
    std::vector<std::string> datagrams;
    std::string datagram, block;
    uint32_t inBlock = 0;
    const auto closeBlock = [&] {
        datagram += std::string(kBlockHead, kBlockHeadBytes) + static_cast<char>(inBlock) + block;
        block.clear();
        inBlock = 0;
    };
    for (const std::string& item : items) {
        // Eight items at the default limit of 6 make a block of six and a block of two. The test
        // for 255 covers higher limits, since the count is a single byte.
        if (inBlock == perBlock || inBlock == 255) {
            closeBlock();
        }
        if (inBlock > 0 &&
            datagram.size() + kBlockHeadBytes + 1 + block.size() + item.size() > kMaxDatagram) {
            closeBlock();
            datagrams.push_back(datagram);
            datagram.clear();
        }
        block += item;
        ++inBlock;
    }
    // Runs even when nothing was collected, so a request with no known identifier is answered by a
    // block with count 0 and not by silence.
    closeBlock();
    datagrams.push_back(datagram);
    return datagrams;
}

void Send(int fd, const std::vector<std::string>& datagrams, sockaddr_in to) {
    for (const std::string& datagram : datagrams) {
        ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof to);
    }
}

// Request layout as read here: bytes 0 and 1 the reply port, 2 to 4 "HBM", 5 the kind, and for
// item requests 6 the count. Faults are tried in the order drop, malformed, garbage; a delay can
// be added to whatever answer was picked.
void Answer(int fd, const uint8_t* data, size_t length, sockaddr_in from) {
    if (length < 6 || std::memcmp(data + 2, "HBM", 3) != 0) {
        return;
    }
    // Counted after the form check, so stray datagrams do not shift the numbers in the fault
    // lists. Dropped requests and kinds not handled below do use up a number.
    const uint32_t request = ++side.requests;
    const auto note = [request](const char* answer) {
        if (side.polls != nullptr) {
            WritePoll(*side.polls, "N " + std::to_string(request) + " " + answer);
        }
    };
    if (InList("net.drop", request)) {
        note("drop");
        return;
    }
    std::vector<std::string> reply;
    const char* answer = "items";
    if (InList("net.malformed", request)) {
        // Three items promised; the status value claims more bytes than follow.
        reply = {std::string(kBlockHead, kBlockHeadBytes) + "\x03\x03\x02\x06\x04\x00\xFF\x01"};
        answer = "malformed";
    } else if (InList("net.garbage", request)) {
        reply = {GarbageReply(request)};
        answer = "garbage";
    } else if (data[5] == 0x01) {
        reply = {std::string("hbm\xFD\x01", 5) + static_cast<char>(Number("net.printing", 0) != 0) +
                 '\0'};
        answer = "short";
    } else if (data[5] == 0x04 && length >= 7) {
        reply = ItemReply(data, length, request);
    } else {
        // Other kinds, and an item request that ends before its count, get neither an answer nor a
        // poll line.
        return;
    }
    // The port arrives in network order, which is also what sin_port holds, so the bytes are
    // copied without conversion.
    std::memcpy(&from.sin_port, data, sizeof from.sin_port);
    const bool late = InList("net.delay", request);
    // Written on receipt, before a late answer is sent, so the lines keep the order of the
    // requests, as in "N 3 items late".
    note((std::string(answer) + (late ? " late" : "")).c_str());
    if (late) {
        const uint32_t delayMs = Number("net.delay-ms", 300);
        // The thread holds copies of the datagrams and the address, because this call may have
        // returned when it wakes; the poll loop goes on with other requests meanwhile.
        std::thread([fd, reply, from, delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            Send(fd, reply, from);
        }).detach();
        return;
    }
    Send(fd, reply, from);
}

bool CheckNetKeys(const Scenario& scenario, std::string& error) {
    for (const ScenarioLine& line : scenario.lines) {
        if (ScenarioSide(line.key) != "net") {
            continue;
        }
        const auto in = [&](const auto& keys) {
            for (std::string_view key : keys) {
                if (key == line.key) {
                    return true;
                }
            }
            return false;
        };
        // Stays false for a key in none of the tables, so a misspelt net key is reported instead
        // of ignored.
        bool good = in(kTextKeys);
        if (in(kNumberKeys)) {
            good = ParseNumber(line.value).has_value();
        } else if (in(kListKeys)) {
            good = true;
            for (const std::string& part : Split(line.value, ',')) {
                good = good && ParseListEntry(part).has_value();
            }
        }
        if (!good) {
            error = "line " + std::to_string(line.lineNumber) + ": bad network key or value " +
                    line.key;
            return false;
        }
    }
    return true;
}

}  // namespace

std::string GarbageReply(uint32_t request) {
    // The C++ standard fixes this engine's sequence for a given seed, so equal request numbers
    // give equal bytes. Adding or reordering random() calls changes which bytes a number stands
    // for.
    std::mt19937 random(request);
    std::string out;
    size_t length = 0;
    switch (random() % 4) {
        case 0:
            length = 1 + random() % kMaxDatagram;
            break;
        case 1:
            out.assign(kBlockHead, kBlockHeadBytes);
            // At least one random byte follows the five of the head, for a total of 6 to 2048.
            length = out.size() + 1 + random() % (kMaxDatagram - out.size());
            break;
        case 2:
            out = "hbm";
            length = out.size() + 1 + random() % (kMaxDatagram - out.size());
            break;
        default:
            length = kMaxDatagram + 1 + random() % kMaxDatagram;
            break;
    }
    while (out.size() < length) {
        out += static_cast<char>(random() & 0xFF);
    }
    return out;
}

int start_udp_side(const Scenario& scenario, const std::string& address, PollLog* polls) {
    std::string error;
    if (!CheckNetKeys(scenario, error)) {
        std::fprintf(stderr, "printersim: %s\n", ScenarioFileError(scenario.path, error).c_str());
        return -1;
    }
    in_addr parsed{};
    // s_addr is in network order; after ntohl the first part of the dotted address is the top
    // byte.
    if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1 ||
        (ntohl(parsed.s_addr) >> 24) != 127) {
        std::fprintf(stderr, "printersim: --udp needs a loopback address (127.x.y.z)\n");
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in name{};
    name.sin_family = AF_INET;
    name.sin_port = htons(kPrinterPort);
    name.sin_addr = parsed;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&name), sizeof name) != 0) {
        // The message is built before close, which could overwrite errno.
        std::fprintf(stderr, "printersim: cannot bind %s:%u: %s\n", address.c_str(), kPrinterPort,
                     std::strerror(errno));
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    // Set once the socket is bound, so a failed start leaves an earlier state as it was.
    side.scenario = &scenario;
    side.polls = polls;
    side.start = Clock::now();
    side.requests = 0;
    return fd;
}

void on_udp_readable(int fd) {
    std::vector<uint8_t> buffer(kReceiveBuffer);
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received = ::recvfrom(fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr*>(&from), &fromLength);
        // With MSG_DONTWAIT this is negative once no datagram is waiting, and on errors as well.
        // An empty datagram gives 0 and goes on to Answer, which ignores it.
        if (received < 0) {
            return;
        }
        Answer(fd, buffer.data(), static_cast<size_t>(received), from);
    }
}
