// The program entry and the message table: one instance per user, LPT1 at
// start, the end after the last close, timers and unhandled messages.
#include <gtest/gtest.h>

#include <vector>

#include "tests/service/ksvmgr/service_process.h"

namespace {

using namespace std::chrono_literals;
using namespace ksvctl;

// This is the Win32 WM_TIMER value. Sending it directly runs a tick at once and hands back the
// handler's result, which a posted timer message would not.
constexpr UINT kWmTimer = 0x113;

TEST(KsvmgrEntry, SecondCopyReturnsAtOnce) {
    ServiceProcess service;
    ASSERT_NE(service.hwnd, 0u);
    pid_t second = SpawnKsvmgr();
    int code = -1;
    ASSERT_TRUE(WaitExit(second, 5s, code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(AddPort(service.hwnd, "LPT2"), 1);  // the first one still serves
}

// The copies race for the single-instance claim with no head start for any of them. The test needs
// the losers to return 0 and the winner to be fully usable afterwards.
TEST(KsvmgrEntry, CopiesStartedTogetherLeaveExactlyOne) {
    PrivateRuntime runtime;
    std::vector<pid_t> copies;
    for (int i = 0; i < 4; ++i) {
        copies.push_back(SpawnKsvmgr());
    }
    // Every copy but one returns; give slow starts plenty of time.
    std::vector<pid_t> running = copies;
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (running.size() > 1 && std::chrono::steady_clock::now() < giveUp) {
        // A zero timeout makes WaitExit a poll, so one slow copy does not hold up the others.
        // Since erase already yields the next element, the iterator advances only when nothing was
        // removed.
        for (auto it = running.begin(); it != running.end();) {
            int code = -1;
            if (WaitExit(*it, 0ms, code)) {
                EXPECT_EQ(code, 0);
                it = running.erase(it);
            } else {
                ++it;
            }
        }
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(running.size(), 1u);
    const pid_t survivor = running.front();
    int stillRunning = -1;
    // One entry left in the list only means that it had not exited yet. The extra 100 ms checks
    // that the last copy stays up.
    EXPECT_FALSE(WaitExit(survivor, 100ms, stillRunning));
    HWND hwnd = FindService();
    ASSERT_NE(hwnd, 0u);
    // An open followed by its close ends the survivor through the service's own last-close rule,
    // which also gives an exit code to check.
    uint32_t handle = 0;
    ASSERT_EQ(OpenPort(hwnd, "LPT1", handle), 1);
    ASSERT_EQ(ClosePort(hwnd, handle), 1);
    int code = -1;
    EXPECT_TRUE(WaitExit(survivor, 5s, code));
    EXPECT_EQ(code, 0);
}

TEST(KsvmgrEntry, StartsWithLpt1AndEndsAfterTheLastClose) {
    ServiceProcess service;
    ASSERT_NE(service.hwnd, 0u);
    EnumReply ports = EnumAllPorts(service.hwnd);
    EXPECT_EQ(ports.names, std::vector<std::string>{"LPT1"});
    ASSERT_EQ(AddPort(service.hwnd, "10.1.2.3"), 1);
    uint32_t a = 0;
    uint32_t b = 0;
    ASSERT_EQ(OpenPort(service.hwnd, "LPT1", a), 1);
    ASSERT_EQ(OpenPort(service.hwnd, "10.1.2.3", b), 1);
    EXPECT_EQ(ClosePort(service.hwnd, a), 1);
    int code = -1;
    EXPECT_FALSE(service.ended(code, 200ms));
    EXPECT_EQ(ClosePort(service.hwnd, b), 1);
    ASSERT_TRUE(service.ended(code));  // other ports remain in the table
    EXPECT_EQ(code, 0);
    EXPECT_EQ(FindService(), 0u);
}

// Nothing was opened here, so LPT1's count is already 0. The close is still accepted and still
// triggers the end check.
TEST(KsvmgrEntry, ClosingAPortAlreadyAtZeroStillEndsTheService) {
    ServiceProcess service;
    EXPECT_EQ(ClosePort(service.hwnd, 0), 1);
    int code = -1;
    EXPECT_TRUE(service.ended(code));
}

TEST(KsvmgrEntry, AClientOfAnotherUserGetsNothing) {
    ServiceProcess service;
    ASSERT_NE(service.hwnd, 0u);
    // The child reports only through its exit code: 0 for no access, 1 for access, 2 when the user
    // could not be changed. It leaves with _exit so that the inherited ServiceProcess destructor
    // and the test framework's shutdown do not run twice.
    pid_t stranger = fork();
    if (stranger == 0) {
        // The group has to change first, because after setuid the process no longer has the
        // privilege to call setgid.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(2);
        }
        uint32_t handle = 0;
        bool nothing = FindService() == 0 && OpenPort(service.hwnd, "LPT1", handle) == 0;
        _exit(nothing ? 0 : 1);
    }
    int code = -1;
    ASSERT_TRUE(WaitExit(stranger, 10s, code));
    if (code == 2) {
        GTEST_SKIP() << "cannot run as another user here";
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(service.error_of(0), 0u) << "the service saw no request";
}

TEST(KsvmgrEntry, TimerIdsSelectPortsAndOthersAreIgnored) {
    ServiceProcess service;
    // A port's timer id is 101 plus its index, so 102 would be port 1. Ids 100 and 133 lie just
    // outside the ids that find or miss a port.
    struct Case {
        WPARAM id;
        LRESULT result;
    };
    // Only LPT1 (id 0) exists: 101 finds it, 102 and 132 find nothing.
    for (Case c : {Case{100, 0}, Case{101, 1}, Case{102, 0}, Case{132, 0}, Case{133, 0}}) {
        EXPECT_EQ(SendMessageA(service.hwnd, kWmTimer, c.id, 0), c.result) << c.id;
    }
    EXPECT_EQ(service.error_of(0), 2u);  // from the ticks that found no port
}

TEST(KsvmgrEntry, MessagesOutsideTheTableAnswerZeroAndChangeNothing) {
    ServiceProcess service;
    // The nonzero code is a marker: a stray message that reset or replaced the error would show up
    // in the byte comparison of port 0's record.
    SetError(service.hwnd, 0, 77);
    std::vector<uint8_t> before;
    ASSERT_EQ(GetPortInfo(service.hwnd, 0, before), 1);
    for (UINT m : {kWmUser + 16, kWmUser + 24, kWmUser + 25, kWmUser + 26, kWmUser + 27,
                   kWmUser + 28, kWmUser + 29, kWmUser + 42, kWmUser + 200}) {
        EXPECT_EQ(SendMessageA(service.hwnd, m, 0, 0), 0) << m;
    }
    std::vector<uint8_t> after;
    ASSERT_EQ(GetPortInfo(service.hwnd, 0, after), 1);
    EXPECT_EQ(before, after);
}

}  // namespace
