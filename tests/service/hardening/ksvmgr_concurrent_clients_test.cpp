// Many client processes of one user at once against the real ksvmgr: every
// client uses the same mapping names, and the client library's request lock
// keeps them from meeting in each other's mappings. A client stopped inside
// its request holds the others off until it ends, and then they go on.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>
#include <vector>

#include "service/ports/port_context.h"
#include "tests/service/hardening/mapping_attack.h"
#include "tests/tools/ksvclient/lock_waiters.h"

namespace {

using namespace ksvctl;
using namespace std::chrono_literals;

constexpr int kClients = 64;
constexpr int kRoundsPerClient = 40;
constexpr uint32_t kNamedPorts = 31;  // with LPT1, a full table

std::string port_name(uint32_t id) {
    return "client-" + std::to_string(id);
}

// Every port's name, in table order.
std::vector<std::string> all_names() {
    std::vector<std::string> names{"LPT1"};
    for (uint32_t id = 1; id <= kNamedPorts; ++id) {
        names.push_back(port_name(id));
    }
    return names;
}

// One client's rounds of requests that use mappings; answers the number of
// failed or wrong replies.
int run_client(uint32_t id) {
    const HWND service = FindService();
    const std::vector<std::string> names = all_names();
    const std::string own = port_name(id);
    int wrong = 0;
    for (int round = 0; round < kRoundsPerClient; ++round) {
        const EnumReply ports = EnumAllPorts(service);
        wrong += ports.result != 1 || ports.names != names;
        std::vector<uint8_t> bytes;
        PortContext context{};
        wrong += GetPortInfo(service, id, bytes) != 1;
        std::memcpy(&context, bytes.data(), std::min(bytes.size(), sizeof context));
        wrong += own != context.portName || context.portId != id;
        uint32_t handle = 0;
        wrong += OpenPort(service, own, handle) != 1 || (handle & 0xFFFF) != id;
        wrong += ClosePort(service, handle) != 1;
    }
    return wrong;
}

class KsvmgrConcurrentClients : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(service_.hwnd, 0u);
        ASSERT_EQ(OpenPort(service_.hwnd, "LPT1", keepAlive_), 1);
        for (uint32_t id = 1; id <= kNamedPorts; ++id) {
            ASSERT_EQ(AddPort(service_.hwnd, port_name(id)), 1);
        }
    }
    void TearDown() override { EXPECT_EQ(ClosePort(service_.hwnd, keepAlive_), 1); }

    // Starts a client process on port `id`; it exits 0 when every reply was
    // right.
    static pid_t start_client(uint32_t id) {
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            _exit(run_client(id) == 0 ? 0 : 1);
        }
        return pid;
    }
    static void expect_all_right(const std::vector<pid_t>& clients) {
        int failed = 0;
        for (pid_t pid : clients) {
            int code = -1;
            ASSERT_TRUE(WaitExit(pid, 300s, code));
            failed += code != 0;
        }
        EXPECT_EQ(failed, 0) << "clients that saw a failed or wrong reply";
    }

    ServiceProcess service_;
    uint32_t keepAlive_ = 0;
};

TEST_F(KsvmgrConcurrentClients, SixtyFourAtOnceNeverMeetInTheirMappings) {
    std::vector<pid_t> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(start_client(static_cast<uint32_t>(i) % kNamedPorts + 1));
    }
    expect_all_right(clients);
}

TEST_F(KsvmgrConcurrentClients, AClientStoppedInItsRequestHoldsTheOthersOffUntilItEnds) {
    // Stopped after it made a mapping too small for anyone else's request.
    const pid_t stopped = fork();
    if (stopped == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        KsvBeginRequest();
        ClientMapping names(KSV_MAP_ENUMPORT_W, 1);
        raise(SIGSTOP);
        _exit(0);
    }
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(stopped), &info, WSTOPPED), 0);
    constexpr int kWaiting = 4;
    std::vector<pid_t> clients;
    for (uint32_t id = 1; id <= kWaiting; ++id) {
        clients.push_back(start_client(id));
    }
    EXPECT_TRUE(AwaitLockWaiters(RequestLockPath(service_.runtime.root()), kWaiting));
    kill(stopped, SIGKILL);
    waitpid(stopped, nullptr, 0);
    expect_all_right(clients);
}

}  // namespace
