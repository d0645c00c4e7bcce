// WSAAsyncSelect through the message loop: one message per waiting
// datagram, posted again while one is still waiting.
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/handles.h"
#include "platform/user/message.h"
#include "platform/user/timer.h"
#include "platform/user/window.h"
#include "platform/winsock/winsock.h"
#include "tests/platform/winsock/loopback.h"

namespace {

// Drives socket notifications through a real window and its message queue. The fixture starts
// WinSock, creates a window served by Proc and binds two loopback UDP sockets; a test then
// registers the receiver with WSAAsyncSelect, sends datagrams and runs pump. Dispatched
// notifications reach Proc, which appends them to the global `seen`, and both pump's exit
// condition and the expectations read that vector. The global receiveOnNotify decides whether Proc
// takes the datagram, so a test sets it before pumping.
constexpr UINT kNotify = WM_USER + 105;
constexpr UINT kDeadline = 77;

struct Seen {
    WPARAM wParam;
    LPARAM lParam;
    // Result of recvfrom, or 0 when receiveOnNotify is off and nothing was read.
    int received;
};
std::vector<Seen> seen;
bool receiveOnNotify = true;

LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kNotify) {
        char buffer[16];
        // wParam carries the socket, so Proc needs no access to the fixture. At most one datagram
        // is taken per message, which lets a test match messages to datagrams.
        const int received =
            receiveOnNotify ? recvfrom(wParam, buffer, sizeof buffer, 0, nullptr, nullptr) : 0;
        seen.push_back({wParam, lParam, received});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class AsyncSelect : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.lpszClassName = "AsyncSelectTest";
        RegisterClassA(&windowClass);
        window_ =
            CreateWindowExA(0, "AsyncSelectTest", nullptr, WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
        receiver_ = bound(1, receiverName_);
        sender_ = bound(2, senderName_);
        // The vector is global and outlives the fixture, so entries of an earlier test would
        // otherwise count here.
        seen.clear();
    }
    void TearDown() override {
        closesocket(receiver_);
        closesocket(sender_);
        DestroyWindow(window_);
        EXPECT_EQ(WSACleanup(), 0);
        EXPECT_EQ(platform::live_objects(platform::ObjectKind::Socket), 0u);
    }

    SOCKET bound(uint32_t salt, sockaddr_in& name) {
        SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        // The zeroed name has port 0, which lets the system choose; getsockname then writes the
        // real port back, and send_one needs it as its destination.
        name = sockaddr_in{};
        name.sin_family = AF_INET;
        name.sin_addr.s_addr = inet_addr(test::loopback_address(salt).c_str());
        EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&name), sizeof name), 0);
        int length = sizeof name;
        getsockname(s, reinterpret_cast<sockaddr*>(&name), &length);
        return s;
    }

    void send_one() {
        ASSERT_EQ(sendto(sender_, "ping", 4, 0, reinterpret_cast<sockaddr*>(&receiverName_),
                         sizeof receiverName_),
                  4);
    }

    // Dispatches messages until `count` notifications were seen, or for the
    // whole time when more never come.
    void pump(size_t count, UINT milliseconds) {
        // GetMessageA blocks on an empty queue, so without this timer a missing notification would
        // hang the test.
        SetTimer(window_, kDeadline, milliseconds, nullptr);
        MSG message;
        while (seen.size() < count && GetMessageA(&message, 0, 0, 0) > 0) {
            if (message.message == WM_TIMER && message.wParam == kDeadline) {
                break;
            }
            DispatchMessageA(&message);
        }
        KillTimer(window_, kDeadline);
    }

    HWND window_ = 0;
    SOCKET receiver_ = 0, sender_ = 0;
    sockaddr_in receiverName_{}, senderName_{};
};

TEST_F(AsyncSelect, EachWaitingDatagramPostsOneMessage) {
    receiveOnNotify = true;
    ASSERT_EQ(WSAAsyncSelect(receiver_, window_, kNotify, FD_READ | FD_CLOSE), 0);
    send_one();
    send_one();
    // Asks for one more than the two expected, so the pump runs its full 300 ms and a surplus
    // message would be caught.
    pump(3, 300);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.wParam, receiver_);
        EXPECT_EQ(s.lParam, FD_READ);
        EXPECT_EQ(s.received, 4);
    }
    // The socket is non-blocking now: nothing waiting is an error at once.
    char buffer[8];
    EXPECT_EQ(recvfrom(receiver_, buffer, sizeof buffer, 0, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
}

TEST_F(AsyncSelect, UnreadDatagramKeepsPostingUntilCancelled) {
    receiveOnNotify = false;
    ASSERT_EQ(WSAAsyncSelect(receiver_, window_, kNotify, FD_READ), 0);
    send_one();
    // One unread datagram must yield all three messages; 2000 ms is only the upper limit.
    pump(3, 2000);
    EXPECT_EQ(seen.size(), 3u);
    // An event mask of 0 cancels the watch. The datagram is still unread, so silence afterwards
    // comes from the cancellation and not from an empty socket.
    ASSERT_EQ(WSAAsyncSelect(receiver_, window_, kNotify, 0), 0);
    seen.clear();
    pump(1, 200);
    EXPECT_TRUE(seen.empty());
}

TEST_F(AsyncSelect, RefusesWhatItCannotWatch) {
    EXPECT_EQ(WSAAsyncSelect(0x4321, window_, kNotify, FD_READ), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(WSAAsyncSelect(receiver_, 0x4321, kNotify, FD_READ), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

}  // namespace
