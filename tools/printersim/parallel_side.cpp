// Replies of the simulated printer on the parallel side.
#include "tools/printersim/parallel_side.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "lptbidi/sim_protocol.h"

namespace {

using namespace std::string_view_literals;

enum class ValueKind : uint8_t { Text, Number, Seconds };

struct KeyDefault {
    std::string_view key;
    std::string_view value;  // a healthy printer's answer
    ValueKind kind;
};

constexpr std::array<KeyDefault, 27> kKeys{{
    {"lpt.device-id", "", ValueKind::Text},
    {"lpt.mfg", "TAVRO", ValueKind::Text},
    {"lpt.cmd", "R00,RPS,GL2", ValueKind::Text},
    {"lpt.mdl", "SIMCOLOR 1", ValueKind::Text},
    {"lpt.cls", "PRINTER", ValueKind::Text},
    {"lpt.des", "Simulated colour page printer", ValueKind::Text},
    {"lpt.cid", "SIM0001", ValueKind::Text},
    {"lpt.status", "0", ValueKind::Text},
    {"lpt.sub-status", "0", ValueKind::Text},
    {"lpt.tray", "1", ValueKind::Text},
    {"lpt.duplex", "1", ValueKind::Text},
    {"lpt.memory", "64", ValueKind::Text},
    {"lpt.emulation", "RPS", ValueKind::Text},
    {"lpt.fonts", "CHUMINCYO,GOTHIC", ValueKind::Text},
    {"lpt.trays", "T:6,1:6,2:2", ValueKind::Text},
    {"lpt.tray-levels", "1:3,2:1", ValueKind::Text},
    {"lpt.bins", "1:0,2:1", ValueKind::Text},
    {"lpt.versions", "PROGRAM,1.00,ENGINE,2.10,FONT,3.00", ValueKind::Text},
    {"lpt.options", "D\x01\rH\x01\rB\x00\x10"sv, ValueKind::Text},
    {"lpt.reply", "", ValueKind::Text},
    {"lpt.status-reply", "", ValueKind::Text},
    {"lpt.chunk", "0", ValueKind::Number},
    {"lpt.condition", "0", ValueKind::Number},
    {"lpt.silent", "0", ValueKind::Number},
    {"lpt.stall-after", "", ValueKind::Number},
    {"lpt.stall-seconds", "1", ValueKind::Seconds},
    {"lpt.stall-status", "32", ValueKind::Text},
}};

constexpr char kEsc = '\x1b';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kSpare = '@';  // the uninterpreted byte after each reply letter

const KeyDefault* FindKey(std::string_view key) {
    for (const KeyDefault& entry : kKeys) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

// Whether the scenario sets the key at all by then (an empty value counts).
bool IsSet(const Scenario& scenario, std::string_view key, double seconds) {
    return ScenarioValue(scenario, key, seconds) != nullptr;
}

// A value set in the scenario wins even when it is empty, which is how an empty lpt.tray drops the
// tray line. A key that is in neither place gives an empty string.
std::string Value(const Scenario& scenario, std::string_view key, double seconds) {
    if (const std::string* set = ScenarioValue(scenario, key, seconds)) {
        return *set;
    }
    const KeyDefault* entry = FindKey(key);
    return entry != nullptr ? std::string(entry->value) : std::string();
}

// CheckParallelKeys lets through at most nine digits, so the largest value, 999999999, fits in 32
// bits.
uint32_t Number(const Scenario& scenario, std::string_view key, double seconds) {
    return static_cast<uint32_t>(std::strtoul(Value(scenario, key, seconds).c_str(), nullptr, 10));
}

// "a,b:c" -> lines "a", "b", "c" joined by CR: list items are split at
// commas and pair halves at colons.
std::string Lines(std::string_view list) {
    // Both separators become the same CR, so pairs can be told only by counting lines: the default
    // trays "T:6,1:6,2:2" give six.
    std::string out;
    for (char c : list) {
        out += (c == ',' || c == ':') ? kCr : c;
    }
    return out;
}

// A memory value of "64" becomes six bytes: ESC, 'M', '@', '6', '4', LF.
std::string Reply(char letter, std::string_view body) {
    std::string out{kEsc, letter, kSpare};
    out += body;
    out += kLf;
    return out;
}

double Seconds(const Scenario& scenario, std::string_view key, double seconds) {
    return std::strtod(Value(scenario, key, seconds).c_str(), nullptr);
}

bool IsSeconds(const std::string& text) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && value >= 0 && value < 1e6;
}

std::string StatusLines(std::string_view status, std::string_view subStatus,
                        const Scenario& scenario, double seconds) {
    std::string out{kEsc, 'S', kSpare};
    out += status;
    out += kCr;
    out += subStatus;
    std::string tray = Value(scenario, "lpt.tray", seconds);
    if (!tray.empty()) {
        out += kCr;
        out += tray;
    }
    return out;
}

std::string StatusReply(const Scenario& scenario, double seconds) {
    return StatusLines(Value(scenario, "lpt.status", seconds),
                       Value(scenario, "lpt.sub-status", seconds), scenario, seconds);
}

std::string EndMarker() {
    return std::string{kEsc, ' '};
}

std::string Le32(uint32_t value) {
    uint8_t bytes[4];
    lptsim::PutU32(bytes, value);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The length field is taken from the data itself, so the two cannot disagree. An answer carrying
// one number is 12 bytes: result, length 4 and the number.
std::string Answer(uint32_t result, std::string_view data) {
    return Le32(result) + Le32(static_cast<uint32_t>(data.size())) + std::string(data);
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        // Plain char may be signed, and a byte from 0x80 up would then give a negative index. As
        // unsigned, 0x9f becomes "9f".
        auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

void Log(ParallelPrinter& printer, const std::string& line) {
    if (printer.log == nullptr || printer.logError != 0) {
        return;
    }
    errno = 0;
    if (std::fprintf(printer.log, "%s\n", line.c_str()) < 0 || std::fflush(printer.log) != 0) {
        printer.logError = errno != 0 ? errno : EIO;
    }
}

std::string StallReport(const Scenario& scenario, double seconds) {
    return StatusLines(Value(scenario, "lpt.stall-status", seconds), "1", scenario, seconds) +
           EndMarker();
}

// Opens the job's file at its first byte, under a number no file has yet.
bool OpenJobFile(ParallelPrinter& printer, ParallelJob& job) {
    while (printer.jobCount < 100000) {
        char name[32];
        std::snprintf(name, sizeof name, "/job-%04u.prn", ++printer.jobCount);
        std::string path = printer.jobsDir + name;
        FILE* probe = std::fopen(path.c_str(), "r");
        if (probe != nullptr) {
            std::fclose(probe);
            continue;
        }
        job.path = path;
        job.file = std::fopen((path + ".part").c_str(), "wbx");
        return job.file != nullptr;
    }
    return false;
}

// A write of print data: as much as the printer takes now, kept in the
// job's file. The job's stall begins at its stall-after byte.
bool TakePrintData(ParallelPrinter& printer, ParallelJob& job, std::string_view data,
                   double seconds, std::string& reply) {
    const Scenario& scenario = *printer.scenario;
    size_t take = seconds < printer.stallEnds ? 0 : data.size();
    if (!job.stalled && !Value(scenario, "lpt.stall-after", seconds).empty()) {
        uint64_t stallAfter = Number(scenario, "lpt.stall-after", seconds);
        if (job.bytes + take >= stallAfter && take != 0) {
            take = static_cast<size_t>(stallAfter > job.bytes ? stallAfter - job.bytes : 0);
            job.stalled = true;
            printer.stallEnds = seconds + Seconds(scenario, "lpt.stall-seconds", seconds);
        }
    }
    if (take != 0 && !printer.jobsDir.empty()) {
        if ((job.file == nullptr && !OpenJobFile(printer, job)) ||
            std::fwrite(data.data(), 1, take, job.file) != take || std::fflush(job.file) != 0) {
            return false;
        }
    }
    job.bytes += take;
    reply = Answer(1, Le32(static_cast<uint32_t>(take)));
    return true;
}

}  // namespace

bool CheckParallelKeys(const Scenario& scenario, std::string& error) {
    for (const ScenarioLine& line : scenario.lines) {
        if (ScenarioSide(line.key) != "lpt") {
            continue;
        }
        const KeyDefault* entry = FindKey(line.key);
        if (entry == nullptr) {
            error = "line " + std::to_string(line.lineNumber) + ": unknown key " + line.key;
            return false;
        }
        if (entry->kind == ValueKind::Seconds && !IsSeconds(line.value)) {
            error = "line " + std::to_string(line.lineNumber) + ": " + line.key +
                    " needs a number of seconds";
            return false;
        }
        if (entry->kind == ValueKind::Number &&
            (line.value.empty() ||
             line.value.find_first_not_of("0123456789") != std::string::npos ||
             line.value.size() > 9)) {
            error = "line " + std::to_string(line.lineNumber) + ": " + line.key + " needs a number";
            return false;
        }
    }
    return true;
}

std::string_view ParallelQueryCommand() {
    // The literal is split after some \x1b because a hex escape takes in all hex digits that
    // follow: joined to the next piece, "\x1bF" would be read as one escape. The command is three
    // lead bytes, eight groups of three and a two-byte end, 29 in all.
    static constexpr char kCommand[] =
        "\x12\x14\x12\x1bT\n\x1b"
        "F\n\x1bM\n\x1bV\n\x1b"
        "E\n\x1bZ\n\x1bL\n\x1b"
        "D\n\x1b ";
    return std::string_view(kCommand, sizeof kCommand - 1);
}

std::string ParallelDeviceId(const Scenario& scenario, double seconds) {
    // Setting the key to an empty value gives an empty device ID; it does not bring back the
    // separate fields.
    if (IsSet(scenario, "lpt.device-id", seconds)) {
        return Value(scenario, "lpt.device-id", seconds);
    }
    std::string id;
    for (std::string_view field : {"mfg", "cmd", "mdl", "cls", "des", "cid"}) {
        std::string key = "lpt." + std::string(field);
        for (char c : field) {
            // The shift to upper case works because the field names above are plain lower-case
            // letters. "cls" with its default adds "CLS:PRINTER;".
            id += static_cast<char>(c - 'a' + 'A');
        }
        id += ':' + Value(scenario, key, seconds) + ';';
    }
    return id;
}

std::string ParallelStatusReport(const Scenario& scenario, double seconds) {
    if (IsSet(scenario, "lpt.status-reply", seconds)) {
        return Value(scenario, "lpt.status-reply", seconds);
    }
    return StatusReply(scenario, seconds) + EndMarker();
}

std::string ParallelQueryAnswer(const Scenario& scenario, double seconds) {
    if (IsSet(scenario, "lpt.reply", seconds)) {
        return Value(scenario, "lpt.reply", seconds);
    }
    // The order of the replies is fixed here and is not that of the letters in the query command.
    std::string out = StatusReply(scenario, seconds);
    out += Reply('C', Value(scenario, "lpt.duplex", seconds));
    out += Reply('M', Value(scenario, "lpt.memory", seconds));
    out += Reply('E', Value(scenario, "lpt.emulation", seconds));
    out += Reply('F', Lines(Value(scenario, "lpt.fonts", seconds)));
    out += Reply('T', Lines(Value(scenario, "lpt.trays", seconds)));
    out += Reply('Z', Lines(Value(scenario, "lpt.tray-levels", seconds)));
    out += Reply('L', Lines(Value(scenario, "lpt.bins", seconds)));
    out += Reply('V', Lines(Value(scenario, "lpt.versions", seconds)));
    out += Reply('D', Value(scenario, "lpt.options", seconds));
    return out + EndMarker();
}

void FinishParallelJob(ParallelJob& job) {
    if (job.file == nullptr) {
        return;
    }
    std::fclose(job.file);
    job.file = nullptr;
    std::rename((job.path + ".part").c_str(), job.path.c_str());
}

bool ParallelAnswer(ParallelPrinter& printer, ParallelJob& job, uint8_t type,
                    std::string_view payload, double seconds, std::string& reply) {
    const Scenario& scenario = *printer.scenario;
    switch (type) {
        case lptsim::kRequestDeviceId:
            Log(printer, "I");
            reply = Answer(1, ParallelDeviceId(scenario, seconds));
            return true;
        case lptsim::kRequestWrite:
            Log(printer, "W " + Hex(payload));
            if (payload == ParallelQueryCommand()) {
                printer.queued += ParallelQueryAnswer(scenario, seconds);
                reply = Answer(1, Le32(static_cast<uint32_t>(payload.size())));
                return true;
            }
            return TakePrintData(printer, job, payload, seconds, reply);
        case lptsim::kRequestRead: {
            if (payload.size() != 4) {
                return false;
            }
            uint32_t capacity = lptsim::GetU32(reinterpret_cast<const uint8_t*>(payload.data()));
            Log(printer, "R " + std::to_string(capacity));
            bool silent = Number(scenario, "lpt.silent", seconds) != 0;
            if (silent) {
                printer.queued.clear();
            } else if (printer.queued.empty()) {
                printer.queued = seconds < printer.stallEnds
                                     ? StallReport(scenario, seconds)
                                     : ParallelStatusReport(scenario, seconds);
            }
            size_t take = std::min<size_t>({printer.queued.size(), capacity, lptsim::kMaxPayload});
            uint32_t chunk = Number(scenario, "lpt.chunk", seconds);
            if (chunk != 0) {
                take = std::min<size_t>(take, chunk);
            }
            reply = Answer(1, std::string_view(printer.queued).substr(0, take));
            printer.queued.erase(0, take);
            return true;
        }
        case lptsim::kRequestCondition:
            Log(printer, "S");
            reply = Answer(1, Le32(Number(scenario, "lpt.condition", seconds)));
            return true;
        default:
            return false;
    }
}
