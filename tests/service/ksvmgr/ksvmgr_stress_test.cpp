// Load: 16 client processes with 2000 mixed requests each against one
// service, one more client killed while it talks to the service. Clients
// take turns (a lock file) for requests that use the shared mapping names,
// as the contract asks; the others run freely side by side.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "service/ports/port_context.h"
#include "tests/service/ksvmgr/service_process.h"

namespace {

using namespace ksvctl;
using namespace std::chrono_literals;

constexpr int kClients = 16;
constexpr int kRequestsPerClient = 2000;
constexpr UINT kWmTimer = 0x113;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro, Clang through __has_feature. That test is nested
// because a preprocessor lacking __has_feature could not parse the call.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Resident memory in kB from the VmRSS line, or -1 when the process or the line is gone. For
// "VmRSS: 5120 kB", stol skips the blanks after the colon and stops before the unit, giving 5120.
long resident_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Holds the exclusive lock for one scope, released on every way out. flock belongs to the open
// file description, so each client must open the lock file itself; a descriptor inherited through
// fork would share the lock and exclude nobody. The descriptor stays the caller's to close.
class Turn {
public:
    explicit Turn(int fd) : fd_(fd) { flock(fd_, LOCK_EX); }
    ~Turn() { flock(fd_, LOCK_UN); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    int fd_;
};

// One client's run; answers the number of wrong replies.
int run_client(HWND hwnd, int lockFd, uint32_t id, uint32_t namesNeeded) {
    const std::string name = "client-" + std::to_string(id);
    int wrong = 0;
    uint32_t lastSet = 0;
    for (int i = 0; i < kRequestsPerClient; ++i) {
        switch (i % 6) {
            case 0:
                // Unique across clients because i stays below 100000: client 3 at step 12 sets
                // 300012. A code mixed up between ports therefore shows in the next step, which
                // reads it back.
                lastSet = id * 100000 + static_cast<uint32_t>(i);
                wrong += SetError(hwnd, id, lastSet) != 1;
                break;
            case 1: {
                Turn turn(lockFd);
                uint32_t code = 0;
                wrong += GetError(hwnd, 0x10000 | id, code) != 1 || code != lastSet;
                break;
            }
            case 2: {
                Turn turn(lockFd);
                std::vector<uint8_t> bytes;
                PortContext c{};
                wrong += GetPortInfo(hwnd, id, bytes) != 1;
                // A failed or short reply leaves the rest of c zero, so the name check below
                // counts it as wrong instead of reading past the buffer.
                std::memcpy(&c, bytes.data(), std::min(bytes.size(), sizeof c));
                wrong += name != c.portName || c.portId != id;
                break;
            }
            case 3:
                // Carries everything in the message parameters and uses no shared mapping, so it
                // needs no turn.
                wrong += SendMessageA(hwnd, kWmTimer, 101 + id, 0) != 1;
                break;
            case 4:
                wrong += SendMessageA(hwnd, kWmUser + 16, id, 0) != 0;
                break;
            default: {
                Turn turn(lockFd);
                EnumReply r = EnumPorts(hwnd, false, 4096);
                // The size can be compared exactly because no port is added or deleted while
                // clients run.
                wrong += r.result != 1 || r.needed != namesNeeded;
                break;
            }
        }
    }
    return wrong;
}

TEST(KsvmgrStress, SixteenClientsAndOneKilledMidway) {
    ServiceProcess service;
    ASSERT_NE(service.hwnd, 0u);
    uint32_t keepAlive = 0;
    // The service ends when its last open port closes, so this handle decides when it exits.
    ASSERT_EQ(OpenPort(service.hwnd, "LPT1", keepAlive), 1);
    // Five bytes for "LPT1" and its terminator. Nine names of 9 bytes and seven of 10 follow, 156
    // in all. Adding them in order also makes each client's id its port id.
    uint32_t namesNeeded = 5;
    for (int id = 1; id <= kClients; ++id) {
        std::string name = "client-" + std::to_string(id);
        ASSERT_EQ(AddPort(service.hwnd, name), 1);
        namesNeeded += static_cast<uint32_t>(name.size() + 1);
    }
    const std::string lockPath = service.runtime.root() + "/turns.lock";
    // Warm up every request kind once before the first measurement.
    {
        int fd = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
        // Lets one-time allocations happen before memory is measured, so they do not count as
        // growth.
        ASSERT_EQ(run_client(service.hwnd, fd, 1, namesNeeded), 0);
        close(fd);
    }
    const long before = resident_kb(service.pid);

    pid_t victim = fork();
    if (victim == 0) {
        HWND hwnd = FindService();
        for (;;) {
            // Loops until killed. It addresses port 0, which no client checks, and takes no turn,
            // so its death cannot hold up the others.
            SendMessageA(hwnd, kWmTimer, 101, 0);
        }
    }
    std::vector<pid_t> clients;
    for (int id = 1; id <= kClients; ++id) {
        pid_t pid = fork();
        if (pid == 0) {
            int fd = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
            int wrong = run_client(FindService(), fd, static_cast<uint32_t>(id), namesNeeded);
            // _exit skips the destructors, so the child's copy of ServiceProcess does not kill the
            // shared service. The count is reduced to 0 or 1 because an exit status keeps only 8
            // bits: 256 wrong replies would read as 0.
            _exit(wrong == 0 ? 0 : 1);
        }
        clients.push_back(pid);
    }
    std::this_thread::sleep_for(50ms);
    kill(victim, SIGKILL);
    waitpid(victim, nullptr, 0);
    for (pid_t pid : clients) {
        int code = -1;
        ASSERT_TRUE(WaitExit(pid, 120s, code));
        EXPECT_EQ(code, 0) << "a client saw a wrong reply";
    }
    const long after = resident_kb(service.pid);
    // The address sanitizer keeps freed memory in quarantine: growth there
    // says nothing.
    if (!kAddressSanitizer) {
        // The clients send 16 x 2000 = 32000 requests, so a steady loss of about 66 bytes per
        // request reaches this limit.
        EXPECT_LT(after - before, 2048) << "service grew from " << before << " kB to " << after;
    }
    uint32_t code = 0;
    EXPECT_EQ(GetError(service.hwnd, 1, code), 1);  // still serving
    EXPECT_EQ(ClosePort(service.hwnd, keepAlive), 1);
    int exitCode = -1;
    EXPECT_TRUE(service.ended(exitCode));
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
