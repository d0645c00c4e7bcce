// Connections to a published window: one process cannot hold more than its
// share, idle connections are let go, and clients that had one connect
// again without noticing.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/user/connections.h"
#include "platform/user/window_socket.h"
#include "tests/platform/kernel/private_runtime.h"
#include "tests/platform/user/window_server.h"

namespace {

using namespace platform::user;
using Clock = std::chrono::steady_clock;

int connect_raw(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// True when the owner has closed the connection (end of stream).
bool closed_by_owner(int fd, int waitMs) {
    pollfd p{fd, POLLIN, 0};
    char byte;
    return poll(&p, 1, waitMs) == 1 && recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

// The answer to WM_USER+1 over a raw connection, -1 when none comes.
int32_t ask(int fd, uint32_t a, int32_t b) {
    WireRequest request{kWireSend, WM_USER + 1, a, b};
    int32_t answer = -1;
    if (send(fd, &request, sizeof request, MSG_NOSIGNAL) != sizeof request ||
        recv(fd, &answer, sizeof answer, MSG_WAITALL) != sizeof answer) {
        return -1;
    }
    return answer;
}

class UserConnectionLimits : public ::testing::Test {
protected:
    void SetUp() override {
        server = start_server();
        ASSERT_GT(server, 0);
        Identity identity;
        ASSERT_TRUE(identity_of("SRV", "Title", identity));
        socketPath = identity.socketPath;
    }
    void TearDown() override {
        for (int fd : raw) {
            close(fd);
        }
        HWND hwnd = FindWindowA("SRV", "Title");
        PostMessageA(hwnd, WM_USER + 2, 0, 0);
        EXPECT_EQ(exit_code(server), 0);
    }
    PrivateRuntime runtime;
    pid_t server = -1;
    std::string socketPath;
    std::vector<int> raw;
};

TEST_F(UserConnectionLimits, OneProcessHoldsNoMoreThanItsShare) {
    constexpr size_t kExtra = 4;
    for (size_t i = 0; i < kConnectionsPerProcess + kExtra; ++i) {
        raw.push_back(connect_raw(socketPath));
        ASSERT_GE(raw.back(), 0);
    }
    // The owner takes them in order and closes those past the share.
    for (size_t i = kConnectionsPerProcess; i < raw.size(); ++i) {
        EXPECT_TRUE(closed_by_owner(raw[i], 5000)) << i;
    }
    for (size_t i = 0; i < kConnectionsPerProcess; ++i) {
        EXPECT_EQ(ask(raw[i], 6, 7), 42) << i;
    }
    // Once they are given back, this process is served again.
    for (int fd : raw) {
        close(fd);
    }
    raw.clear();
    HWND hwnd = FindWindowA("SRV", "Title");
    const auto end = Clock::now() + std::chrono::seconds(5);
    LRESULT answer = 0;
    while ((answer = SendMessageA(hwnd, WM_USER + 1, 3, 5)) != 15 && Clock::now() < end) {
        usleep(1000);
    }
    EXPECT_EQ(answer, 15);
}

TEST_F(UserConnectionLimits, IdleConnectionIsClosedAndItsClientConnectsAgain) {
    HWND hwnd = FindWindowA("SRV", "Title");
    ASSERT_EQ(SendMessageA(hwnd, WM_USER + 1, 2, 3), 6);  // leaves a pooled connection
    raw.push_back(connect_raw(socketPath));
    ASSERT_GE(raw.back(), 0);
    EXPECT_EQ(ask(raw.back(), 4, 5), 20);
    const auto start = Clock::now();
    const int limitMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(kIdleConnectionLimit).count());
    ASSERT_TRUE(closed_by_owner(raw.back(), limitMs + 5000));
    EXPECT_GE(Clock::now() - start, kIdleConnectionLimit - std::chrono::milliseconds(100));
    // The pooled connection has gone the same way; the request still runs.
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 7, 8), 56);
}

}  // namespace
