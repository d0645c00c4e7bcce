// Drives the service's request handling in process: sequences of requests,
// mostly of the contract's codes, with port keys, parameters and mappings
// of every size around their records' (missing, too small, exact, larger),
// sent to the service window as a client sends them, each from a fresh
// service. Now and then a second client thread changes a mapping under the
// request: flips its bytes, moves a name's end, cuts and regrows its object.
// Nothing may crash, write past a mapping, answer outside the request's
// results, or leave a mapping, port, socket, file or event alive.
//
// Only names that are no address or are loopback addresses ("127." first,
// which no change of the later bytes can leave) and log paths inside the
// fuzzer's own folders are ever sent, so nothing leaves this machine and
// nothing is written outside the fuzzer's folders.
//
// Input: requests, each: the request (a row of the contract's table, or
// above 224 any message near the requests), the port key, the parameter,
// for each mapping of the row a size choice (a text mapping's name and
// whether it ends with a NUL with it), then each present mapping's
// sentinel and contents (a capacity, log settings or record bytes), and
// the race choice (192 and above: a racing client, with its
// seed). fuzz/make_seeds.py writes inputs of this form.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "fuzz/service/mapping_racer.h"
#include "fuzz/service/service_sandbox.h"
#include "ksv/requests.h"
#include "platform/base/handles.h"
#include "platform/win32.h"
#include "service/ports/port_table.h"
#include "service/service_state.h"

namespace {

using fuzzsvc::MappingRacer;
using fuzzsvc::Race;
using fuzzsvc::ServiceSandbox;

constexpr KsvRequest kRows[] = {KSV_REQUEST_ROWS(KSV_REQUEST_ROW)};
constexpr size_t kMaxRequests = 32;
constexpr size_t kPageBytes = 4096;
// Names that keep every request's paths quick: no wait for a printer.
const char* const kNames[] = {
    "LPT1",      "LPT1:",      "LPT2",  "LPT3:", "LPT", "lpt1",   "COM1", "FILE:", "127.0.0.1",
    "127.0.0.2", "127.0.0.1:", "127.1", "",      ":",   "LPT1::", "NUL",  "PRN",   "LPT9",
};
// Log and backup paths under the fuzzer's drive C, its data folder or its
// working folder.
const char* const kLogPaths[] = {
    "",
    "C:\\LOGS\\PORT.LOG",
    "C:\\LOGS\\PORT",
    "C:\\LOGS\\PORT.BAK",
    "C:\\MISSING\\PORT.LOG",
    "D:\\PORT.LOG",
    "PORT.LOG",
    "C:\\LOGS\\A.B.C",
    "\\LOGS\\ROOTED.LOG",
};
constexpr uint32_t kParameters[] = {0,    1,    2,     3,      4,      5,      6,       8,
                                    9,    10,   12,    13,     14,     52,     100,     500,
                                    1000, 3000, 60000, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0xFFFFFFFF};

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= uint32_t{byte()} << (8 * i);
        }
        return v;
    }
};

void fail(const char* what, UINT message) {
    std::fprintf(stderr, "request fuzzer: %s (message WM_USER+%u)\n", what,
                 static_cast<unsigned>(message - WM_USER));
    std::abort();
}

// A name, with a letter first when it is made up so that it never reads
// as an address.
std::string pick_name(Reader& in) {
    const uint8_t choice = in.byte();
    if (choice < 200) {
        return kNames[choice % std::size(kNames)];
    }
    size_t length = in.byte();
    if (choice >= 250) {
        length = 500 + in.byte() % 40;  // around the 519-byte limit
    }
    std::string name(1, static_cast<char>('A' + in.byte() % 26));
    while (name.size() < length) {
        const char c = static_cast<char>(in.byte());
        name += c == '\0' ? 'x' : c;
    }
    return name;
}

// One mapping of a request as the client makes it.
struct ClientMapping {
    const KsvMapping* row = nullptr;
    bool present = false;
    size_t bytes = 0;
    HANDLE handle = 0;
    uint8_t* view = nullptr;
    std::string name;  // a text mapping's name
    bool terminated = false;
    size_t nameEnd = 0;         // the NUL of a name put in, else `bytes`
    bool namesOrPaths = false;  // changed only to letters and digits when raced

    void release() {
        if (view != nullptr) {
            UnmapViewOfFile(view);
        }
        if (handle != 0) {
            CloseHandle(handle);
        }
        view = nullptr;
        handle = 0;
    }
};

bool is_text(const KsvMapping& m) {
    return (m.flags & (KSV_MAPPING_TEXT | KSV_MAPPING_TEXT_BUFFER)) != 0;
}

bool is_capacity(const KsvMapping& m) {
    return (m.flags & KSV_MAPPING_IN) != 0 && !is_text(m) && m.minBytes == 4;
}

// Sizes around the least the contents take (a name and its NUL, or the
// row's record), and now and then anything up to 64 KiB.
size_t pick_size(Reader& in, uint8_t choice, size_t least, bool& present) {
    present = choice % 8 != 0;
    least = least == 0 ? 1 : least;
    switch (choice % 8) {
        case 1:
            return least > 1 ? least - 1 : 1;
        case 5:
            return least + in.byte();
        case 6:
            return (least + kPageBytes - 1) / kPageBytes * kPageBytes + (in.byte() % 2);
        case 7:
            return 1 + (in.byte() | size_t{in.byte()} << 8);
        default:
            return least;
    }
}

void put_text(ClientMapping& m, const std::string& text, bool terminate) {
    const size_t n = std::min(text.size(), m.bytes);
    std::memcpy(m.view, text.data(), n);
    if (terminate && n < m.bytes) {
        m.view[n] = 0;
        m.nameEnd = n;
    }
}

void fill_log_settings(ClientMapping& m, Reader& in) {
    KsvLogSettings settings{};
    const uint8_t log = in.byte(), backup = in.byte();
    std::strcpy(settings.logPath, kLogPaths[log % std::size(kLogPaths)]);
    std::strcpy(settings.backupPath, kLogPaths[backup % std::size(kLogPaths)]);
    if (log >= 240) {
        // A path of the whole field: 519 bytes and the NUL, or no NUL.
        std::memset(settings.logPath, 'A', sizeof settings.logPath);
        std::memcpy(settings.logPath, "C:\\LOGS\\", 8);
        settings.logPath[sizeof settings.logPath - 1] = log % 2 == 0 ? 'A' : '\0';
    }
    settings.sizeLimit = in.byte() < 128 ? in.byte() * 16u : in.u32();
    settings.fileHandle = in.byte() < 240 ? 0 : in.u32();
    std::memcpy(m.view, &settings, std::min(sizeof settings, m.bytes));
    m.namesOrPaths = true;
}

// Fills a mapping the way its row says the client does. `other` is the
// request's other mapping, whose size a capacity names.
void fill(ClientMapping& m, const ClientMapping& other, Reader& in) {
    const KsvMapping& row = *m.row;
    const uint8_t sentinel = in.byte();
    std::memset(m.view, sentinel, m.bytes);
    m.nameEnd = m.bytes;
    if (is_text(row)) {
        put_text(m, m.name, m.terminated);
        m.namesOrPaths = true;
    } else if (is_capacity(row)) {
        const uint32_t room = static_cast<uint32_t>(other.present ? other.bytes : 0);
        const uint8_t choice = in.byte();
        const uint32_t capacity = choice % 8 == 0   ? 0
                                  : choice % 8 == 1 ? room - 1
                                  : choice % 8 == 2 ? room + 1
                                  : choice % 8 == 3 ? in.u32()
                                                    : room;
        std::memcpy(m.view, &capacity, std::min(sizeof capacity, m.bytes));
    } else if (std::strcmp(row.name, KSV_MAP_SETLOG_L) == 0) {
        fill_log_settings(m, in);
    } else if ((row.flags & KSV_MAPPING_IN) != 0) {
        for (size_t i = 0; i < m.bytes && i < 64; ++i) {
            m.view[i] = in.byte();
        }
    }
}

bool make(ClientMapping& m) {
    SetLastError(0);
    m.handle = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                  static_cast<DWORD>(m.bytes), m.row->name);
    if (m.handle == 0 || GetLastError() == ERROR_ALREADY_EXISTS) {
        return false;
    }
    m.view = static_cast<uint8_t*>(MapViewOfFile(m.handle, FILE_MAP_WRITE, 0, 0, 0));
    return m.view != nullptr;
}

// The bytes after a mapping's end on its last page belong to no one: the
// service wrote past its view when they are not zero.
bool untouched_past_end(const ClientMapping& m) {
    const size_t end = (m.bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
    for (size_t i = m.bytes; i < end; ++i) {
        if (m.view[i] != 0) {
            return false;
        }
    }
    return true;
}

WPARAM pick_key(Reader& in) {
    const uint8_t choice = in.byte();
    const uint32_t id = choice & 31u;
    switch (choice >> 5) {
        case 4:
            return id | 0x00030000u;
        case 5:
            return KSV_MANUAL_PORT;
        case 6:
            return in.u32();
        case 7:
            return id | uint32_t{in.byte()} << 16;
        default:
            return id;
    }
}

LPARAM pick_parameter(Reader& in) {
    const uint8_t choice = in.byte();
    return choice < 200 ? kParameters[choice % std::size(kParameters)] : in.u32();
}

// Checks a run leaves out while the faults they find are open, named in
// KSV_FUZZ_SKIP (comma-separated): "flips" (no byte flips under a request),
// "resizes" (no resizing of a mapping's object), "event-leaks" (events
// alive after a run are not counted), "socket-leaks" (the shared socket may
// outlive the ports' closes).
struct Skips {
    bool flips = false;
    bool resizes = false;
    fuzzsvc::LeakChecks leaks;
};

Skips skips_from_environment() {
    Skips skips;
    const char* value = std::getenv("KSV_FUZZ_SKIP");
    std::string list = value != nullptr ? value : "";
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string item = list.substr(0, comma);
        list = comma == std::string::npos ? "" : list.substr(comma + 1);
        if (item == "flips") {
            skips.flips = true;
        } else if (item == "resizes") {
            skips.resizes = true;
        } else if (item == "event-leaks") {
            skips.leaks.events = false;
        } else if (item == "socket-leaks") {
            skips.leaks.sharedSocket = false;
        } else if (!item.empty()) {
            std::fprintf(stderr, "request fuzzer: unknown KSV_FUZZ_SKIP item '%s'\n", item.c_str());
            std::exit(2);
        }
    }
    return skips;
}

// The port table as every request must leave it: linked in order, as many
// contexts as counted, each on its own slot, each name ending inside its
// field.
bool table_sound() {
    PortTable& table = Service().ports;
    uint32_t seen = 0;
    for (PortContext* c = NextPort(table, nullptr); c != nullptr; c = NextPort(table, c)) {
        if (++seen > kMaxPorts || c->portId >= kMaxPorts || !table.slotUsed[c->portId] ||
            std::memchr(c->portName, 0, sizeof c->portName) == nullptr) {
            return false;
        }
    }
    return seen == table.count;
}

struct Fuzzer {
    ServiceSandbox sandbox;
    MappingRacer racer;
    Skips skips = skips_from_environment();
};

Fuzzer* fuzzer = nullptr;

// One request: its mappings made and filled, the message sent (with a
// racing client now and then), the results checked, the mappings released.
void one_request(Reader& in) {
    const uint8_t code = in.byte();
    const KsvRequest* row = code < 225 ? &kRows[code % std::size(kRows)] : nullptr;
    const UINT message = row != nullptr ? row->message : WM_USER + code % 48;
    const WPARAM wParam = pick_key(in);
    const LPARAM lParam = pick_parameter(in);
    std::array<ClientMapping, 2> mappings;
    bool made = true;
    if (row != nullptr) {
        for (size_t i = 0; i < 2; ++i) {
            ClientMapping& m = mappings[i];
            m.row = &row->mappings[i];
            if (m.row->name != nullptr) {
                const uint8_t sizeChoice = in.byte();
                size_t least = m.row->minBytes;
                if (is_text(*m.row)) {
                    m.name = pick_name(in);
                    m.terminated = in.byte() % 16 != 0;
                    least = std::max(least, m.name.size() + 1);
                }
                m.bytes = pick_size(in, sizeChoice, least, m.present);
            }
        }
        for (size_t i = 0; i < 2 && made; ++i) {
            ClientMapping& m = mappings[i];
            if (m.present) {
                made = make(m);
                if (made) {
                    fill(m, mappings[1 - i], in);
                }
            }
        }
    }
    const size_t ownMappings = platform::live_objects(platform::ObjectKind::Mapping);
    const uint8_t raceChoice = in.byte();
    const uint32_t raceSeed = raceChoice >= 192 ? in.u32() : 0;
    ClientMapping* raced = nullptr;
    const uint8_t how = raceChoice >> 1;
    const bool flipBytes = how % 3 != 1 && !fuzzer->skips.flips;
    const bool resize = how % 3 != 0 && !fuzzer->skips.resizes;
    if (made && raceChoice >= 192 && mappings[raceChoice % 2].present && (flipBytes || resize)) {
        raced = &mappings[raceChoice % 2];
        // A name keeps its first four bytes, so that a loopback address
        // stays one.
        const bool text = is_text(*raced->row);
        fuzzer->racer.start(Race{.view = raced->view,
                                 .bytes = raced->bytes,
                                 .file = fuzzer->sandbox.mapping_file(raced->row->name),
                                 .nameEnd = raced->nameEnd,
                                 .flipBytes = flipBytes,
                                 .resize = resize,
                                 .safeBytes = raced->namesOrPaths,
                                 .zeros = !text,
                                 .fixedPrefix = text ? 4u : 0u,
                                 .seed = raceSeed});
    }
    const LRESULT result =
        made ? SendMessageA(fuzzer->sandbox.window(), message, wParam, lParam) : 0;
    if (raced != nullptr) {
        fuzzer->racer.stop();
    }
    if (row != nullptr && row->message != KSV_REQ_MANGETERROR && (result < -1 || result > 1)) {
        fail("a result outside 1, 0 and -1", message);
    }
    if (!table_sound()) {
        fail("the port table is damaged", message);
    }
    if (platform::live_objects(platform::ObjectKind::Mapping) != ownMappings ||
        platform::live_objects(platform::ObjectKind::View) != ownMappings) {
        fail("the service kept a mapping", message);
    }
    for (ClientMapping& m : mappings) {
        if (m.view != nullptr && raced == nullptr && !untouched_past_end(m)) {
            fail("the service wrote past a mapping's end", message);
        }
        m.release();
    }
}

}  // namespace

// The service runs in the fuzzer's own working folder: corpus folders and
// the artifact prefix are given as absolute paths.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzer = new Fuzzer;
    std::atexit([] { delete fuzzer; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    for (size_t i = 0; i < kMaxRequests && in.more(); ++i) {
        one_request(in);
    }
    // Here rather than before the next input, so that a leak is charged to
    // the input that made it.
    fuzzer->sandbox.fresh_service(fuzzer->skips.leaks);
    return 0;
}
