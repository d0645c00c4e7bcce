// Printers for the monitoring tests: a simulated parallel printer behind
// LPT1 and simulated network printers on private loopback addresses, each a
// printersim process; the service's log and records as a test reads them.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "service/printer/status/printer_status.h"
#include "tests/lptbidi/sim_process.h"
#include "tests/service/ksvmgr/service_process.h"

namespace monitor_test {

// The WIN.INI that puts `ports` (e.g. "LPT1") on the simulated printer and
// makes `defaultPort` the default printer's port when given.
inline std::string WinIniFor(const SimPrinter& printer, const std::vector<std::string>& ports,
                             const std::string& defaultPort = "") {
    std::string text;
    if (!defaultPort.empty()) {
        text += "[windows]\r\ndevice=Color Laser,TAVDRV," + defaultPort + "\r\n";
    }
    text += "[lptbidi]\r\n";
    for (const std::string& port : ports) {
        text += port + "=sim:" + printer.socket() + "\r\n";
    }
    return text;
}

// True once a UDP socket is bound to port 8450 of the dotted address.
inline bool UdpBound(const std::string& address) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    std::sscanf(address.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "%02X%02X%02X%02X:2102", d, c, b, a);
    std::ifstream table("/proc/net/udp");
    for (std::string line; std::getline(table, line);) {
        if (line.find(wanted) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// printersim answering on UDP port 8450 of `address`.
class NetPrinter {
public:
    NetPrinter(const std::string& address, const std::string& scenario) : address_(address) {
        char pattern[] = "/tmp/netprn-XXXXXX";
        dir_ = mkdtemp(pattern);
        const std::string file = dir_ + "/scenario.txt";
        std::ofstream(file) << scenario;
        const char* build = std::getenv("KSV_BUILD_DIR");
        const std::string program = std::string(build != nullptr ? build : ".") + "/bin/printersim";
        pid_ = fork();
        if (pid_ == 0) {
            execl(program.c_str(), "printersim", "--udp", address.c_str(), "--scenario",
                  file.c_str(), "--seconds", "120", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 500 && !UdpBound(address); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~NetPrinter() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(dir_);
    }
    NetPrinter(const NetPrinter&) = delete;
    NetPrinter& operator=(const NetPrinter&) = delete;
    bool up() const { return pid_ > 0 && UdpBound(address_); }

private:
    std::string address_;
    std::string dir_;
    pid_t pid_ = -1;
};

// The fields of a getportinfo copy these tests look at (the context's
// header cannot join the host socket headers of the simulator helpers).
struct ContextView {
    uint32_t portId;
    uint32_t suspended;
    uint32_t socket;  // of the port's network link
    PrinterStatus printerStatus;
};

inline ContextView ViewOf(const std::vector<uint8_t>& bytes) {
    constexpr size_t kPortId = 524;
    constexpr size_t kPrinterStatus = 1602;
    constexpr size_t kLinkSocket = 8150 + 12;
    constexpr size_t kSuspended = 10634;
    ContextView view{};
    if (bytes.size() >= ksvctl::kPortContextBytes) {
        std::memcpy(&view.portId, bytes.data() + kPortId, 4);
        std::memcpy(&view.suspended, bytes.data() + kSuspended, 4);
        std::memcpy(&view.socket, bytes.data() + kLinkSocket, 4);
        std::memcpy(&view.printerStatus, bytes.data() + kPrinterStatus, sizeof(PrinterStatus));
    }
    return view;
}

inline ContextView ContextOf(HWND service, uint32_t key) {
    std::vector<uint8_t> bytes;
    ksvctl::GetPortInfo(service, key, bytes);
    return ViewOf(bytes);
}

inline PrinterStatus AsRecord(const std::vector<uint8_t>& bytes) {
    PrinterStatus record{};
    if (bytes.size() >= sizeof record) {
        std::memcpy(&record, bytes.data(), sizeof record);
    }
    return record;
}

// Asks getprninfo until `done` holds for a copied record or the time is up.
inline bool PrnInfoUntil(HWND service, uint32_t key,
                         const std::function<bool(const PrinterStatus&)>& done,
                         std::chrono::milliseconds limit, PrinterStatus& last) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::vector<uint8_t> bytes;
        if (ksvctl::GetPrnInfo(service, key, bytes) == 1) {
            last = AsRecord(bytes);
            if (done(last)) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The log settings naming `windowsPath` (e.g. "C:\\PORT.LOG") as the log.
inline std::vector<uint8_t> LogAt(const std::string& windowsPath) {
    std::vector<uint8_t> settings(ksvctl::kLogSettingsBytes, 0);
    std::memcpy(settings.data(), windowsPath.c_str(), windowsPath.size() + 1);
    return settings;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace monitor_test
