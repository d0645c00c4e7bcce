// Socket notifications in the test process: datagrams from the network
// printers' addresses reach their ports through the shared socket, others
// are dropped, and the socket closes with its last watched port.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/handles.h"
#include "platform/user/message.h"
#include "platform/user/timer.h"
#include "platform/user/window.h"
#include "platform/winsock/winsock.h"
#include "service/lifecycle/port_lifecycle.h"
#include "service/monitoring/tick.h"
#include "service/monitoring/watch.h"
#include "service/ports/port_table.h"
#include "tests/platform/kernel/private_runtime.h"
#include "tests/platform/winsock/loopback.h"

namespace {

constexpr UINT kDeadlineTimer = 999;

// A copy of a field of the byte-packed context, for the comparisons, which
// take references.
template <typename T>
T Value(T field) {
    return field;
}

PortTable* table = nullptr;
int lastResult = -2;  // of the last notification handled

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= kFirstSocketNotify && message <= kLastSocketNotify) {
        lastResult = SocketNotification(*table, window);
        return lastResult;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class MonitorSocket : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = "MonitorSocketTest";
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, "MonitorSocketTest", nullptr, WS_POPUP, 0, 0, 0, 0, 0, 0, 0,
                                  nullptr);
        ASSERT_NE(window_, 0u);
        table = &table_;
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    }
    void TearDown() override {
        for (SOCKET s : senders_) {
            closesocket(s);
        }
        FreeAllPorts(table_);
        DestroyWindow(window_);
        WSACleanup();
        table = nullptr;
    }

    // Adds, opens and watches a network port named by its address.
    PortContext* Watch(const std::string& address) {
        if (!AddPort(table_, address.c_str())) {
            return nullptr;
        }
        PortContext* context = FindPortByName(table_, address.c_str());
        OpenPort(table_, window_, address.c_str());
        return SetWatch(table_, window_, context->portId, 60000) == 1 ? context : nullptr;
    }

    // Sends `bytes` from `from` to the service's socket and runs the loop
    // until the notification has been handled; its result.
    int Deliver(const std::string& from, const std::vector<uint8_t>& bytes, uint16_t servicePort) {
        SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        senders_.push_back(s);
        sockaddr_in own{};
        own.sin_family = AF_INET;
        own.sin_addr.s_addr = inet_addr(from.c_str());
        if (bind(s, reinterpret_cast<const sockaddr*>(&own), sizeof own) == SOCKET_ERROR) {
            return -3;
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = servicePort;
        to.sin_addr.s_addr = inet_addr("127.0.0.1");
        sendto(s, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof to);
        lastResult = -2;
        SetTimer(window_, kDeadlineTimer, 3000, nullptr);
        MSG message;
        while (lastResult == -2 && GetMessageA(&message, 0, 0, 0) > 0) {
            if (message.message == WM_TIMER && message.wParam == kDeadlineTimer) {
                break;
            }
            DispatchMessageA(&message);
        }
        KillTimer(window_, kDeadlineTimer);
        return lastResult;
    }

    PrivateRuntime runtime_;
    HWND window_ = 0;
    PortTable table_{};
    std::vector<SOCKET> senders_;
};

TEST_F(MonitorSocket, DatagramsGoToThePortOfTheirSender) {
    const std::string first = test::loopback_address(1);
    const std::string second = test::loopback_address(2);
    PortContext* a = Watch(first);
    PortContext* b = Watch(second);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    ASSERT_NE(table_.sharedSocket, 0u);
    EXPECT_EQ(table_.sharedSocketUses, 2u);
    uint16_t servicePort = 0;
    std::memcpy(&servicePort, &a->netLink.local.sin_port, sizeof servicePort);

    // Nobody of that address is in the table: dropped.
    std::vector<uint8_t> datagram(100, 'x');
    EXPECT_EQ(Deliver(test::loopback_address(3), datagram, servicePort), 0);
    EXPECT_EQ(a->statusValid + b->statusValid, 0u);

    // A datagram of the whole buffer's size fills it without a NUL after it.
    datagram.assign(kDatagramBytes, 'y');
    EXPECT_EQ(Deliver(second, datagram, servicePort), 1);
    EXPECT_EQ(Value(b->statusValid), 1u);
    EXPECT_EQ(Value(a->statusValid), 0u);
    EXPECT_EQ(Value(b->netQuery.reply[0]), 0u);  // cleared after parsing
    EXPECT_EQ(Value(b->netQuery.reply[kDatagramBytes - 1]), 'y');
    EXPECT_EQ(Value(b->netLink.linkSize), kNetLinkSize);

    // The socket stays open until the last watched port closes.
    const size_t sockets = platform::live_objects(platform::ObjectKind::Socket);
    EXPECT_EQ(ClosePort(table_, window_, a->portId), 1);
    EXPECT_EQ(table_.sharedSocketUses, 1u);
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Socket), sockets);
    EXPECT_EQ(ClosePort(table_, window_, b->portId), 1);
    EXPECT_EQ(table_.sharedSocket, 0u);
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Socket), sockets - 1);
}

TEST_F(MonitorSocket, ARestartedWatchHoldsTheSocketOnce) {
    PortContext* port = Watch(test::loopback_address(1));
    ASSERT_TRUE(port != nullptr);
    const size_t sockets = platform::live_objects(platform::ObjectKind::Socket);
    ASSERT_EQ(SetWatch(table_, window_, port->portId, 500), 1);
    EXPECT_EQ(table_.sharedSocketUses, 1u);
    EXPECT_EQ(ClosePort(table_, window_, port->portId), 1);
    EXPECT_EQ(table_.sharedSocket, 0u);
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Socket), sockets - 1);
}

}  // namespace
