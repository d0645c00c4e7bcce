// Watching ports through the friendly client calls, the status list and
// the log reader.
#include "tools/ksvctl/watch.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/ksvclient/ksv_client.h"
#include "tools/ksvctl/client.h"
#include "tools/ksvctl/console.h"
#include "tools/ksvctl/exit_codes.h"
#include "tools/ksvctl/status_gloss.h"

namespace ksvctl {
namespace {

// Where the service writes a port's log when its settings name none.
constexpr const char* kDefaultLog = "C:\\WINDOWS\\SYSTEM\\TAVWRDEX.LOG";
// The wait given to the first read of each port; later rounds wait the watch interval instead.
constexpr uint32_t kFirstStatusMs = 5000;
constexpr int kBarCells = 10;
// Status asks for the ids 0 to 31, one after the other.
constexpr uint32_t kMaxPortIds = 32;

// A field may fill its whole array with no terminating zero, so the length is bounded by `size`
// before the text is converted.
std::string text_field(const char* bytes, size_t size) {
    return ToUtf8(std::string(bytes, strnlen(bytes, size)));
}

// Gives the number, the built-in text and the English gloss, as in "36 ... (cover open)". A null
// text is replaced by an empty one, since a std::string must not be built from null.
std::string status_words(uint32_t status) {
    const char* text = ksv_status_text(status);
    return std::to_string(status) + " " + ToUtf8(text != nullptr ? text : "") + " (" +
           StatusGloss(status) + ")";
}

// Rounds down to whole cells: 57 gives 57 * 10 / 100 = 5, so "[#####-----] 57". A level above 100
// is drawn as a full bar but printed as it came, so 130 ends in "] 130". Without the cap, the
// count of "-" cells would go below zero.
std::string bar(uint32_t level) {
    const uint32_t percent = level > 100 ? 100 : level;
    const int filled = static_cast<int>(percent * kBarCells / 100);
    return "[" + std::string(filled, '#') + std::string(kBarCells - filled, '-') + "] " +
           std::to_string(level);
}

// A handle of 0 means the port is not open. `status` and `changed` mean something only once
// `known` is set.
struct WatchedPort {
    std::string name;
    uint32_t handle = 0;
    bool known = false;  // a status has been read
    KsvPrinterStatus status{};
    time_t changed = 0;
    bool fresh = false;  // changed since it was last shown
};

// The parts of the record that watching shows; a change of any is shown.
bool same_view(const KsvPrinterStatus& a, const KsvPrinterStatus& b) {
    // The arrays are compared whole, not just up to their counts, so a difference in an entry past
    // a count is a change too.
    return a.status == b.status && a.subStatus == b.subStatus && a.paperSource == b.paperSource &&
           a.trayCount == b.trayCount && a.trayLevelCount == b.trayLevelCount &&
           a.binCount == b.binCount && std::memcmp(a.trays, b.trays, sizeof a.trays) == 0 &&
           std::memcmp(a.trayLevels, b.trayLevels, sizeof a.trayLevels) == 0 &&
           std::memcmp(a.bins, b.bins, sizeof a.bins) == 0 &&
           std::memcmp(a.modelName, b.modelName, sizeof a.modelName) == 0;
}

// The block of one port on a terminal.
std::string port_block(const WatchedPort& p) {
    std::ostringstream out;
    const KsvPrinterStatus& s = p.status;
    out << p.name << "  " << text_field(s.modelName, sizeof s.modelName) << "  (last change "
        << (p.known ? ClockText(p.changed) : std::string("-")) << ")\n";
    // Until a read succeeds the record is all zeros, which would otherwise be shown as status 0,
    // "ready, no error".
    if (!p.known) {
        out << "  no status yet\n";
        return out.str();
    }
    out << "  status " << status_words(s.status) << ", sub-status " << s.subStatus
        << ", paper source " << s.paperSource << "\n";
    // The counts come from the record itself, so they are capped at the array sizes before they
    // serve as loop limits.
    const uint32_t trays = s.trayCount < KSV_PRINTER_TRAYS ? s.trayCount : KSV_PRINTER_TRAYS;
    const uint32_t levels =
        s.trayLevelCount < KSV_PRINTER_TRAY_LEVELS ? s.trayLevelCount : KSV_PRINTER_TRAY_LEVELS;
    for (uint32_t i = 0; i < trays; ++i) {
        out << "  tray " << s.trays[i].trayCode << ": paper " << s.trays[i].paperSize;
        for (uint32_t j = 0; j < levels; ++j) {
            // Levels belong to trays by tray code, not by position; a tray with no matching level
            // shows its paper alone.
            if (s.trayLevels[j].trayCode == s.trays[i].trayCode) {
                // Only a network printer's levels are percentages.
                out << "  "
                    << (s.portIsLocal != 0
                            ? "level " + std::to_string(s.trayLevels[j].level) + " (as reported)"
                            : bar(s.trayLevels[j].level));
            }
        }
        out << "\n";
    }
    const uint32_t bins = s.binCount < KSV_PRINTER_BINS ? s.binCount : KSV_PRINTER_BINS;
    for (uint32_t i = 0; i < bins; ++i) {
        out << "  bin " << s.bins[i].binCode << ": status " << s.bins[i].binStatus << "\n";
    }
    return out.str();
}

// The line of one change when the output is not a terminal.
std::string change_line(const WatchedPort& p) {
    // Must be called only for a port whose status has been read, as the time and the status are
    // printed without looking at `known`. Watch ensures this by way of `fresh`, which refresh sets
    // together with `known`.
    const KsvPrinterStatus& s = p.status;
    std::ostringstream out;
    out << ClockText(p.changed) << " " << p.name << " status " << status_words(s.status)
        << " sub-status " << s.subStatus << " model " << text_field(s.modelName, sizeof s.modelName)
        << " trays " << s.trayCount << " bins " << s.binCount << "\n";
    return out.str();
}

// Passes over ports that never got a handle and sets the others to 0, so a second call closes
// nothing twice.
void close_all(KsvClient& client, std::vector<WatchedPort>& ports) {
    for (WatchedPort& p : ports) {
        if (p.handle != 0) {
            ksv_close_port(&client, p.handle);
            p.handle = 0;
        }
    }
}

// Reads each port's status; true when any changed.
bool refresh(KsvClient& client, std::vector<WatchedPort>& ports, uint32_t waitMs) {
    bool changed = false;
    for (WatchedPort& p : ports) {
        KsvPrinterStatus now{};
        // A failed read leaves the last status and its time in place and does not count as a
        // change.
        if (ksv_read_status(&client, p.handle, waitMs, &now) != KSV_OK) {
            continue;
        }
        // `known` is tested first so that a first status counts as a change even when it equals
        // the zeroed record.
        if (!p.known || !same_view(now, p.status)) {
            p.status = now;
            p.known = true;
            // The time is when the change was noticed here, not a time the printer reports.
            p.changed = std::time(nullptr);
            p.fresh = true;
            changed = true;
        }
    }
    return changed;
}

}  // namespace

// Connects, then adds, opens and watches the ports in the order given, and gives up at the first
// that fails, closing those already open. After one long first read it either prints once or
// loops: refresh marks what changed, and the loop shows it.
int Watch(const std::vector<std::string>& names, const WatchOptions& options) {
    KsvClient client{};
    if (const KsvResult r = ksv_connect(&client, 1); r != KSV_OK) {
        std::fprintf(stderr, "ksvctl: %s\n", ksv_result_text(r));
        return kExitNoService;
    }
    // Comes before the first port is opened, so that a signal ends the loop below through
    // StopRequested and close_all still runs.
    StopOnSignals();
    std::vector<WatchedPort> ports;
    for (const std::string& name : names) {
        WatchedPort p;
        p.name = name;
        KsvResult r = ksv_add_port(&client, name.c_str());
        if (r == KSV_OK) {
            r = ksv_open_port(&client, name.c_str(), &p.handle);
        }
        if (r == KSV_OK) {
            r = ksv_watch_port(&client, p.handle, options.intervalMs);
        }
        // Stored before the result is looked at, so that close_all also closes a port that was
        // opened but could not be watched.
        ports.push_back(p);
        if (r != KSV_OK) {
            // Read before close_all, while the port's handle is still open.
            const uint32_t code = ksv_port_error(&client, p.handle);
            std::fprintf(stderr, "ksvctl: cannot watch %s: %s (error %u: %s)\n", name.c_str(),
                         ksv_result_text(r), code, ksv_error_text(code));
            close_all(client, ports);
            return r == KSV_NOT_ASKED ? kExitNotAsked : kExitFailed;
        }
    }
    const bool terminal = OutputIsTerminal();
    // The result is not needed: the loop below shows its first pass whether or not a status came.
    refresh(client, ports, kFirstStatusMs);
    if (options.once) {
        std::string text;
        for (const WatchedPort& p : ports) {
            text += port_block(p);
        }
        std::fputs(text.c_str(), stdout);
        close_all(client, ports);
        // The blocks are printed even for silent ports, but a single port without a status makes
        // the exit status a failure.
        for (const WatchedPort& p : ports) {
            if (!p.known) {
                return kExitFailed;
            }
        }
        return kExitOk;
    }
    for (bool first = true; !StopRequested(); first = false) {
        // The first pass skips refresh, as the statuses were read just above. On a terminal it
        // draws every port, including those with no status yet.
        const bool changed = first || refresh(client, ports, options.intervalMs);
        if (terminal && changed) {
            // Moves the cursor to the top left and clears from there down, so the new blocks take
            // the place of the old ones.
            std::string screen = "\x1b[H\x1b[J";
            for (const WatchedPort& p : ports) {
                screen += port_block(p);
            }
            screen +=
                "\n(watching every " + std::to_string(options.intervalMs) + " ms; Ctrl-C ends)\n";
            std::fputs(screen.c_str(), stdout);
        } else if (changed) {
            for (WatchedPort& p : ports) {
                // One changed port brings us here, so the flag picks out which ports to print.
                // Clearing it keeps an unchanged port from being printed again in the next round.
                if (p.fresh) {
                    std::fputs(change_line(p).c_str(), stdout);
                    p.fresh = false;
                }
            }
        }
        // Output to a pipe or file is buffered in blocks, so without this a reader would see
        // changes late.
        std::fflush(stdout);
        SleepMs(options.intervalMs);
    }
    close_all(client, ports);
    return kExitOk;
}

// Asks the service for each port id in turn and opens no port itself. Names are compared without
// regard to case. An empty `name` takes every port, and finding none is then no error.
int Status(HWND service, const std::string& name) {
    bool any = false;
    for (uint32_t id = 0; id < kMaxPortIds; ++id) {
        std::vector<uint8_t> bytes;
        // A reply shorter than the record is passed over, as the copy below would read past its
        // end.
        if (GetPortInfo(service, id, bytes) != 1 || bytes.size() < sizeof(KsvPortContext)) {
            continue;
        }
        KsvPortContext c;
        std::memcpy(&c, bytes.data(), sizeof c);
        const std::string portName = text_field(c.portName, sizeof c.portName);
        if (!name.empty() && strcasecmp(portName.c_str(), name.c_str()) != 0) {
            continue;
        }
        any = true;
        // The strings built inside the arguments live until printf returns, so their c_str()
        // pointers hold for the call.
        std::printf("%u %s: %s, watch %s, status %s, error %u (%s)\n", c.portId, portName.c_str(),
                    c.openCount > 0 ? ("open " + std::to_string(c.openCount)).c_str() : "closed",
                    c.watchTimer != 0 ? (std::to_string(c.watchInterval) + " ms").c_str() : "off",
                    c.statusValid != 0 ? status_words(c.printerStatus.status).c_str() : "none yet",
                    c.lastError, ksv_error_text(c.lastError));
    }
    if (!any && !name.empty()) {
        std::fprintf(stderr, "ksvctl: the service knows no port %s\n", name.c_str());
        return kExitFailed;
    }
    return kExitOk;
}

// Settles the path first, then prints the file in passes: a single one without `follow`, or one
// every 200 ms until a stop is requested.
int Log(HWND service, uint32_t key, bool follow) {
    std::string windowsPath = kDefaultLog;
    std::vector<uint8_t> bytes;
    if (service != 0 && GetLog(service, key, bytes) == 1 &&
        bytes.size() >= sizeof(KsvLogSettings)) {
        KsvLogSettings settings;
        std::memcpy(&settings, bytes.data(), sizeof settings);
        const std::string named(settings.logPath,
                                strnlen(settings.logPath, sizeof settings.logPath));
        // An empty path in the settings leaves the default in force.
        if (!named.empty()) {
            windowsPath = named;
        }
    }
    const std::string path = LogFileOf(windowsPath);
    // Binary, so that the bytes arrive unchanged and the line ends are converted below.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "ksvctl: cannot open the log %s (%s): %s\n", windowsPath.c_str(),
                     path.c_str(), std::strerror(errno));
        return kExitFailed;
    }
    StopOnSignals();
    std::string pending;
    for (;;) {
        // The file stays open, so each pass takes up only what was added since the one before.
        pending.append(std::istreambuf_iterator<char>(file), {});
        file.clear();
        // Whole lines only, so that a line being written is shown once.
        const size_t end = follow ? pending.rfind('\n') : pending.size();
        if (end != std::string::npos && end > 0) {
            // When following, "ab\ncd" has its last newline at 2, so "ab\n" is shown and "cd"
            // stays pending. Cutting at a newline also keeps a two-byte character from being split
            // between two conversions.
            std::string lines = pending.substr(0, follow ? end + 1 : end);
            pending.erase(0, lines.size());
            std::string unix;
            for (size_t i = 0; i < lines.size(); ++i) {
                // Drops a carriage return only right before a newline; one standing alone is kept.
                if (!(lines[i] == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n')) {
                    unix += lines[i];
                }
            }
            // A log read in the middle of a line would otherwise leave the terminal's prompt on
            // that line.
            if (!follow && !unix.empty() && unix.back() != '\n') {
                unix += '\n';
            }
            std::fputs(ToUtf8(unix).c_str(), stdout);
            std::fflush(stdout);
        }
        // Checked after the output, so what was read before a stop is still shown.
        if (!follow || StopRequested()) {
            break;
        }
        SleepMs(200);
    }
    return kExitOk;
}

}  // namespace ksvctl
