// The WinSock layer over real loopback UDP sockets.
#include "platform/winsock/winsock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "tests/platform/winsock/loopback.h"

namespace {

// Exercises the WinSock calls with UDP sockets on loopback addresses derived from the process id.
// Fixture tests run between one WSAStartup and its WSACleanup, after which no socket object may be
// left. `bound` binds to port 0 and reads the chosen port back, so the name it fills in can be
// used directly as a destination. The startup test stands outside the fixture because it must see
// the layer before any startup, and the address test needs neither startup nor sockets.
sockaddr_in ipv4(const std::string& address, uint16_t port) {
    sockaddr_in name{};
    name.sin_family = AF_INET;
    name.sin_port = htons(port);
    name.sin_addr.s_addr = inet_addr(address.c_str());
    return name;
}

sockaddr* as_name(sockaddr_in& name) {
    return reinterpret_cast<sockaddr*>(&name);
}

class WinsockTest : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
        EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
    }
    void TearDown() override {
        EXPECT_EQ(WSACleanup(), 0);
        EXPECT_EQ(platform::live_objects(platform::ObjectKind::Socket), 0u);
    }

    // A UDP socket bound to `address`, port chosen by the system.
    SOCKET bound(const std::string& address, sockaddr_in& name) {
        SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        EXPECT_NE(s, INVALID_SOCKET);
        name = ipv4(address, 0);
        EXPECT_EQ(bind(s, as_name(name), sizeof name), 0) << WSAGetLastError();
        // In and out parameter: the buffer size on entry, the size of the stored address on
        // return.
        int length = sizeof name;
        EXPECT_EQ(getsockname(s, as_name(name), &length), 0);
        EXPECT_EQ(length, 16);
        return s;
    }
};

TEST_F(WinsockTest, DatagramTravelsWithSenderAddress) {
    const std::string a = test::loopback_address(0), b = test::loopback_address(1);
    sockaddr_in nameA, nameB;
    SOCKET sa = bound(a, nameA), sb = bound(b, nameB);
    EXPECT_EQ(nameB.sin_addr.s_addr, inet_addr(b.c_str()));
    EXPECT_NE(nameB.sin_port, 0);

    const char payload[] = "\x21\x02HBM\x01";
    // The explicit 6 leaves out the literal's terminating null.
    EXPECT_EQ(sendto(sa, payload, 6, 0, as_name(nameB), sizeof nameB), 6);

    char buffer[64];
    // A known fill makes stray writes visible: byte 6 must still be 0x55 after a six-byte
    // datagram.
    std::memset(buffer, 0x55, sizeof buffer);
    sockaddr_in from{};
    int fromLength = sizeof from;
    ASSERT_EQ(recvfrom(sb, buffer, sizeof buffer, 0, as_name(from), &fromLength), 6);
    EXPECT_EQ(std::memcmp(buffer, payload, 6), 0);
    EXPECT_EQ(buffer[6], 0x55);
    EXPECT_EQ(from.sin_family, AF_INET);
    EXPECT_EQ(from.sin_port, nameA.sin_port);
    EXPECT_STREQ(inet_ntoa(from.sin_addr), a.c_str());

    EXPECT_EQ(closesocket(sa), 0);
    EXPECT_EQ(closesocket(sb), 0);
}

TEST_F(WinsockTest, OversizedDatagramIsCutAndReported) {
    sockaddr_in nameA, nameB;
    SOCKET sa = bound(test::loopback_address(2), nameA);
    SOCKET sb = bound(test::loopback_address(3), nameB);
    char big[100];
    std::memset(big, 'x', sizeof big);
    ASSERT_EQ(sendto(sa, big, sizeof big, 0, as_name(nameB), sizeof nameB), 100);
    char small[10];
    // The call fails, yet the first ten of the 100 bytes are delivered, as the check of small[9]
    // shows.
    EXPECT_EQ(recvfrom(sb, small, sizeof small, 0, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
    EXPECT_EQ(small[9], 'x');
    closesocket(sa);
    closesocket(sb);
}

TEST_F(WinsockTest, CallErrors) {
    char buffer[4];
    EXPECT_EQ(recvfrom(0x1234, buffer, 4, 0, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(closesocket(0x1234), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);

    EXPECT_EQ(socket(AF_INET, 1, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAESOCKTNOSUPPORT);
    EXPECT_EQ(socket(23, SOCK_DGRAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);

    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    ASSERT_NE(s, INVALID_SOCKET);
    sockaddr_in name = ipv4(test::loopback_address(4), 0);
    // A length of 8 is shorter than the 16-byte sockaddr_in, so the name is refused before the
    // socket gets bound.
    EXPECT_EQ(bind(s, as_name(name), 8), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
    // Arms a single failure: the first bind consumes it, and the same call then succeeds, so a
    // failed bind leaves the socket usable.
    platform::fail_next(platform::Fault::Socket);
    EXPECT_EQ(bind(s, as_name(name), sizeof name), SOCKET_ERROR);
    ASSERT_EQ(bind(s, as_name(name), sizeof name), 0);
    // A second socket on the same address and port is refused.
    int length = sizeof name;
    // `name` still holds port 0 here. Without reading the real port back, the second socket would
    // be given a port of its own and there would be no conflict.
    ASSERT_EQ(getsockname(s, as_name(name), &length), 0);
    SOCKET t = socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_EQ(bind(t, as_name(name), sizeof name), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
    closesocket(t);

    // The injected failure must not leave a half-made socket behind, or the count in TearDown
    // would not be zero.
    platform::fail_next(platform::Fault::Socket);
    EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, 0), INVALID_SOCKET);
    // Left open: the last WSACleanup closes it.
}

TEST(WinsockStartup, CallsNeedStartupAndCleanupCounts) {
    EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);

    WSADATA data;
    // A refused startup does not count: the two successful ones below are balanced by exactly two
    // cleanups.
    EXPECT_EQ(WSAStartup(0x0000, &data), WSAVERNOTSUPPORTED);
    // A request above 1.1 is answered with 1.1, while the lower 1.0 below is granted as asked.
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
    EXPECT_EQ(data.wHighVersion, MAKEWORD(1, 1));
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(1, 0));
    // Lowers the count from 2 to 1, so sockets can still be created; the next cleanup reaches 0
    // and closes `s`, which was left open.
    EXPECT_EQ(WSACleanup(), 0);
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_NE(s, INVALID_SOCKET);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Socket), 0u);
    EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, 0), INVALID_SOCKET);
}

TEST(WinsockAddress, DottedTextBothWays) {
    struct Case {
        const char* text;
        uint32_t hostOrder;
    };
    // With fewer than four parts the last one fills the remaining bytes: in "10.1" the 1 covers 24
    // bits, giving 0x0A000001. Parts may be hexadecimal, and 256 is too large for a single byte.
    const Case cases[] = {
        {"127.0.0.1", 0x7F000001u}, {"192.168.1.20", 0xC0A80114u},
        {"10.1", 0x0A000001u},      {"0x7f.1", 0x7F000001u},
        {"", INADDR_NONE},          {"printer", INADDR_NONE},
        {"1.2.3.256", INADDR_NONE}, {"LPT1:", INADDR_NONE},
    };
    for (const Case& c : cases) {
        // INADDR_NONE has all bits set, so ntohl leaves it unchanged and failures compare like
        // addresses.
        EXPECT_EQ(ntohl(inet_addr(c.text)), c.hostOrder) << c.text;
    }
    EXPECT_EQ(inet_addr(nullptr), INADDR_NONE);
    in_addr address{htonl(0xC0A80114u)};
    EXPECT_STREQ(inet_ntoa(address), "192.168.1.20");
    // 8450 is 0x2102; swapping its two bytes gives 0x0221.
    EXPECT_EQ(htons(8450), 0x0221);
}

}  // namespace
