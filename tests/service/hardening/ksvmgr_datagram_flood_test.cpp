// Datagrams from a stranger against the real ksvmgr: a read error box with
// standard error a broken pipe, a flood of read error boxes, and a flood
// that must not starve the monitoring of a watched port.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/winsock/loopback.h"
#include "tests/service/hardening/hardening_fixtures.h"
#include "tests/service/ksvmgr/monitor_fixtures.h"

namespace {

using namespace hardening;
using std::chrono::milliseconds;

// Longer than the service's 2048-byte receive buffer: the receive fails and
// the read error box is shown.
constexpr size_t kOversize = 3000;
const std::string kReadErrorBox = "NetprnRead Error: Error on recvfrom() 10040";

// One oversize datagram from `stranger`, answered when the service has
// taken it from its socket.
bool SendOversize(int stranger, const sockaddr_in& service) {
    const std::string datagram(kOversize, 'x');
    if (sendto(stranger, datagram.data(), datagram.size(), 0,
               reinterpret_cast<const sockaddr*>(&service), sizeof service) < 0) {
        return false;
    }
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (UdpQueue(ntohs(service.sin_port)) != 0 && Clock::now() < end) {
        std::this_thread::sleep_for(milliseconds(1));
    }
    return UdpQueue(ntohs(service.sin_port)) == 0;
}

int StrangerSocket(const std::string& address) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in me = Ipv4(address, 0);
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&me), sizeof me) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(KsvmgrDatagramFlood, ReadErrorBoxOnABrokenStandardErrorLeavesTheServiceRunning) {
    int errors[2];
    ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
    Service service({errors[1], 0});
    close(errors[1]);
    close(errors[0]);  // nobody reads the service's standard error any more
    ASSERT_NE(service.hwnd, 0u);
    const std::string address = test::loopback_address(1);
    SilentPrinter printer(address);
    ASSERT_TRUE(printer.bound());
    uint32_t handle = 0;
    ASSERT_TRUE(WatchNetworkPort(service.hwnd, address, printer, handle));
    int stranger = StrangerSocket(test::loopback_address(2));
    ASSERT_GE(stranger, 0);

    ASSERT_TRUE(SendOversize(stranger, printer.service()));
    ASSERT_TRUE(SendOversize(stranger, printer.service()));
    close(stranger);
    EXPECT_EQ(ksvctl::SetError(service.hwnd, 0, 41), 1);
    uint32_t code = 0;
    EXPECT_EQ(ksvctl::GetError(service.hwnd, 0, code), 1);
    EXPECT_EQ(code, 41u);
    // Its end writes the count of the repeated box into the same pipe.
    EXPECT_EQ(ksvctl::ClosePort(service.hwnd, handle), 1);
    int exitCode = -1;
    ASSERT_TRUE(service.ended(exitCode));
    EXPECT_EQ(exitCode, 0);
}

TEST(KsvmgrDatagramFlood, RepeatedReadErrorBoxIsWrittenOnceWithItsCount) {
    char errorsPath[] = "/tmp/ksvstderrXXXXXX";
    int errors = mkostemp(errorsPath, O_CLOEXEC);
    ASSERT_GE(errors, 0);
    Service service({errors, 0});
    close(errors);
    struct Unlink {
        const char* path;
        ~Unlink() { unlink(path); }
    } removeAfterwards{errorsPath};
    ASSERT_NE(service.hwnd, 0u);
    const std::string address = test::loopback_address(3);
    SilentPrinter printer(address);
    ASSERT_TRUE(printer.bound());
    uint32_t handle = 0;
    ASSERT_TRUE(WatchNetworkPort(service.hwnd, address, printer, handle));
    int stranger = StrangerSocket(test::loopback_address(4));
    ASSERT_GE(stranger, 0);

    constexpr int kDatagrams = 40;
    for (int i = 0; i < kDatagrams; ++i) {
        ASSERT_TRUE(SendOversize(stranger, printer.service())) << i;
    }
    close(stranger);
    const std::string during = monitor_test::ReadFile(errorsPath);
    EXPECT_EQ(during, kReadErrorBox + "\n");

    // The count comes when the run of repeats ends: here, with the service.
    EXPECT_EQ(ksvctl::ClosePort(service.hwnd, handle), 1);
    int code = -1;
    ASSERT_TRUE(service.ended(code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(monitor_test::ReadFile(errorsPath),
              kReadErrorBox + "\n" + kReadErrorBox + " (repeated 39 more times)\n");
}

TEST(KsvmgrDatagramFlood, WatchedPortIsPolledOnTimeDuringAFlood) {
    Service service;
    ASSERT_NE(service.hwnd, 0u);
    const std::string address = test::loopback_address(5);
    SilentPrinter printer(address);
    ASSERT_TRUE(printer.bound());
    // The printer never answers, so the 500 ms timer of the first exchange
    // keeps running: two polls a second.
    uint32_t handle = 0;
    ASSERT_TRUE(WatchNetworkPort(service.hwnd, address, printer, handle));

    // Strangers that together outrun the service, so that it always finds
    // datagrams waiting (one alone may not).
    constexpr int kStrangers = 3;
    std::vector<pid_t> floods;
    for (int i = 0; i < kStrangers; ++i) {
        floods.push_back(StartFlood(test::loopback_address(6), printer.service(), 64, 4000000,
                                    milliseconds(3600)));
        ASSERT_GT(floods.back(), 0);
    }
    std::this_thread::sleep_for(milliseconds(300));
    const int polls = printer.requests_within(milliseconds(3000));
    for (pid_t flood : floods) {
        int status = 0;
        waitpid(flood, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_GE(polls, 5) << "expected 6 polls in 3 s";
    EXPECT_LE(polls, 7);
    EXPECT_TRUE(service.running());
}

}  // namespace
