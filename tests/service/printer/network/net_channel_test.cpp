// The network channel end to end: real UDP sockets, the message loop's
// socket notifications and timers, named events, against printersim.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handle.h"
#include "platform/user/message.h"
#include "platform/user/timer.h"
#include "platform/user/window.h"
#include "service/printer/network/net_cycle.h"
#include "service/printer/network/net_events.h"
#include "service/printer/network/net_link.h"
#include "service/printer/network/net_reads.h"
#include "service/printer/network/net_reply.h"
#include "service/printer/network/net_request.h"
#include "service/printer/network/net_timers.h"
#include "service/printer/status/status_ops.h"
#include "tests/platform/winsock/loopback.h"
#include "tests/service/printer/status_fixtures.h"

extern char** environ;

namespace {

constexpr UINT kNotifyBase = WM_USER + 100;
constexpr UINT kTimerBase = 101;
constexpr UINT kDeadlineTimer = 999;

// Named objects of this test program live in a runtime folder of its own.
class RuntimeDir : public ::testing::Environment {
public:
    void SetUp() override {
        if (getenv("NET_TEST_CHILD_EVENT") == nullptr) {
            setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
        }
    }

private:
    status_test::TempDir dir_;
};
[[maybe_unused]] auto* const runtimeDir = ::testing::AddGlobalTestEnvironment(new RuntimeDir);

std::string program_dir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

pid_t spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

int finish(pid_t pid, bool terminate) {
    if (terminate) {
        kill(pid, SIGTERM);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True once a UDP socket is bound to port 8450 of the address (hex as the
// kernel lists it), so the simulator is there before the first request.
bool udp_bound(const std::string& address) {
    unsigned a, b, c, d;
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

// A simulated network printer on its own loopback address.
class Printer {
public:
    Printer(const std::string& address, const std::string& scenario) : address_(address) {
        const std::string file = dir_.file("scenario.txt");
        status_test::write_file(file, scenario);
        pid_ = spawn({program_dir() + "/printersim", "--udp", address, "--scenario", file});
        for (int i = 0; i < 500 && pid_ > 0 && !udp_bound(address); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Printer() {
        if (pid_ > 0) {
            finish(pid_, true);
        }
    }
    bool up() const { return pid_ > 0 && udp_bound(address_); }

private:
    status_test::TempDir dir_;
    std::string address_;
    pid_t pid_ = -1;
};

// A network port as the service's context holds it.
struct Port {
    uint32_t portId = 0;
    std::string name;
    PrinterStatus record{};
    NetQuery query{};
    NetLink link{};
    uint32_t watchTimer = 0;
    uint32_t watchInterval = 60000;
    HANDLE status2Event = 0;
    int replies = 0;
    int sendFailures = 0;
    std::vector<uint32_t> cycleAtTick;
};

// The service side around the channel: window, shared socket, the calls of
// the monitoring cycle for network ports.
struct Service {
    HWND window = 0;
    SOCKET shared = 0;
    int sharedUses = 0;
    std::vector<Port*> ports;
};
Service* service = nullptr;

NetTimers timers_of(Port& port) {
    return NetTimers{port.portId, port.watchTimer, port.watchInterval, port.status2Event};
}

void send_request(Port& port) {
    const uint32_t length = BuildRequest(port.query, port.record);
    if (!NetSend(port.link, port.query.request, length)) {
        ++port.sendFailures;
    }
}

void on_datagram() {
    uint8_t buffer[kDatagramBytes];
    char sender[kSenderText];
    const int length = NetReceive(service->shared, buffer, sender);
    if (length < 0) {
        return;
    }
    for (Port* port : service->ports) {
        if (port->name == sender) {
            std::memcpy(port->query.reply, buffer, static_cast<size_t>(length));
            NetResetRecvEvent(port->portId);
            ParseReply(port->query, port->record, port->query.reply, static_cast<size_t>(length));
            port->query.reply[0] = 0;
            NetSignalStatusEvent(port->query, port->portId);
            port->watchTimer = NetSwitchTimers(service->window, port->query, timers_of(*port));
            NetSignalRecvEvent(port->portId);
            ++port->replies;
            return;
        }
    }
}

void on_tick(uint32_t portId) {
    for (Port* port : service->ports) {
        if (port->portId == portId) {
            NetWaitRecvEvent(portId);
            CheckUnansweredStatus(port->query, port->record);
            port->cycleAtTick.push_back(port->query.cycleCount);
            PrepareNextCycle(port->query, port->record);
            send_request(*port);
        }
    }
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= kNotifyBase && message < kNotifyBase + 32) {
        on_datagram();
        return 0;
    }
    if (message == WM_TIMER && wParam >= kTimerBase && wParam < kTimerBase + 32) {
        on_tick(wParam - kTimerBase);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class NetChannel : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = "NetChannelTest";
        RegisterClassA(&windowClass);
        service_.window =
            CreateWindowExA(0, "NetChannelTest", nullptr, WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
        ASSERT_NE(service_.window, 0u);
        service = &service_;
    }
    void TearDown() override {
        DestroyWindow(service_.window);
        service = nullptr;
        EXPECT_EQ(platform::live_objects(platform::ObjectKind::Socket), 0u);
        EXPECT_EQ(platform::live_objects(platform::ObjectKind::Event), 0u);
    }

    void first_open(Port& port) {
        ResetPrinterStatus(port.record);
        NetCreateCreateEvent(port.query, port.portId);
        NetCreateRecvEvent(port.query, port.portId);
        NetLinkSetup(port.link, service_.window, kNotifyBase + port.portId);
        NetSignalCreateEvent(port.portId);
        service_.ports.push_back(&port);
    }

    bool start_watch(Port& port) {
        NetWaitCreateEvent(port.portId);
        if (NetSetLinkAddress(port.link, port.name.c_str()) == 0) {
            return false;
        }
        NetResetOrCreateStatusEvent(port.link, port.portId);
        const SOCKET s = NetOpenSocket(port.link, service_.shared);
        if (s == 0) {
            return false;
        }
        service_.shared = s;
        ++service_.sharedUses;
        ResetNetQuery(port.query);
        PrepareNextCycle(port.query, port.record);
        send_request(port);
        port.watchTimer = NetSwitchTimers(service_.window, port.query, timers_of(port));
        return true;
    }

    void last_close(Port& port) {
        NetStopTimers(service_.window, port.query, port.watchTimer);
        port.watchTimer = 0;
        NetResetStatusEvent(port.portId);
        --service_.sharedUses;
        SOCKET toClose = 0;
        if (service_.sharedUses == 0) {
            toClose = service_.shared;
            service_.shared = 0;
        }
        NetCloseLink(port.link, toClose);
        NetCloseRecvEvent(port.query);
        NetCloseCreateEvent(port.query);
        KillTimer(service_.window, port.portId + kTimerBase);
        std::erase(service_.ports, &port);
        if (port.status2Event != 0) {
            CloseHandle(port.status2Event);
            port.status2Event = 0;
        }
    }

    // Runs the message loop until `done` holds or the time is up.
    bool pump(const std::function<bool()>& done, UINT milliseconds) {
        SetTimer(service_.window, kDeadlineTimer, milliseconds, nullptr);
        MSG message;
        bool reached = done();
        while (!reached && GetMessageA(&message, 0, 0, 0) > 0) {
            if (message.message == WM_TIMER && message.wParam == kDeadlineTimer) {
                break;
            }
            DispatchMessageA(&message);
            reached = done();
        }
        KillTimer(service_.window, kDeadlineTimer);
        return reached;
    }

    static bool complete(const Port& port) { return port.watchTimer != 0; }

    Service service_;
};

constexpr char kScenario[] =
    "net.model NET PRINTER 5\n"
    "net.status 17\n"
    "net.trays Tray1:A4:0x1,Tray2:A3R:0x200,LCT:B4:0x4\n"
    "net.current-tray 2\n"
    "net.emulations RPS,R00\n"
    "net.current-emulation 2\n"
    "net.options DuplexUnit,HardDiskUnit,20BinSorter\n"
    "net.bins Standard:0,Bin3:2\n"
    "net.fonts GOTHIC,MARUGOTHIC\n"
    "net.memory 33554432\n";

TEST_F(NetChannel, ExchangeFillsTheRecordAndSwitchesToTheWatchTimer) {
    struct Encoding {
        const char* what;
        const char* lines;
    };
    const Encoding encodings[] = {
        {"plain", ""},
        {"four-byte numbers, padded texts, one item a block",
         "net.number-width 4\nnet.text-pad 3\nnet.block-items 1\n"},
    };
    uint32_t salt = 0;
    for (const Encoding& encoding : encodings) {
        SCOPED_TRACE(encoding.what);
        Port port;
        port.portId = 5;
        port.name = test::loopback_address(salt++);
        Printer printer(port.name, std::string(kScenario) + encoding.lines);
        ASSERT_TRUE(printer.up());
        first_open(port);
        port.status2Event = CreateEventA(nullptr, TRUE, FALSE, "KSVGetStatus2");
        ASSERT_TRUE(start_watch(port));

        // The request carries the service's own port, not 8450.
        EXPECT_EQ(std::memcmp(port.query.request, &port.link.local.sin_port, 2), 0);
        EXPECT_NE(port.link.local.sin_port, htons(8450));
        EXPECT_NE(port.query.fastTimer, 0u);
        EXPECT_EQ(port.watchTimer, 0u);

        ASSERT_TRUE(pump([&] { return complete(port); }, 8000));
        EXPECT_EQ(port.query.fastTimer, 0u);
        EXPECT_EQ(port.query.cycleCount, 3u);
        EXPECT_EQ(WaitForSingleObject(port.status2Event, 0), WAIT_OBJECT_0);
        EXPECT_TRUE(NetWaitStatusEvent(port.portId));

        const PrinterStatus& r = port.record;
        EXPECT_STREQ(r.modelName, "NET PRINTER 5");
        EXPECT_EQ(r.status, 17u);
        EXPECT_EQ(r.trayCount, 3u);
        EXPECT_EQ(r.trays[0].trayCode, 3u);
        EXPECT_EQ(r.trays[1].paperSize, 5u);
        EXPECT_EQ(r.trays[2].trayCode, 7u);
        EXPECT_EQ(r.trays[2].paperSize, 41u);
        EXPECT_EQ(r.trayLevels[0].level, 100u);
        EXPECT_EQ(r.trayLevels[1].level, 25u);
        EXPECT_EQ(r.paperSource, 4u);
        EXPECT_EQ(r.emulations[0], 2u);
        EXPECT_EQ(r.activeEmulation, 1u);
        EXPECT_STREQ(r.versionText2, "V1.00");
        EXPECT_EQ(r.optHardDisk, 1u);
        EXPECT_EQ(r.optSorter, 32u);
        EXPECT_EQ(r.binCount, 2u);
        EXPECT_EQ(r.bins[1].binCode, 9u);
        EXPECT_EQ(r.bins[1].binStatus, 1u);
        EXPECT_EQ(r.fonts[1], 17u);
        EXPECT_EQ(r.memorySize, 32768u);
        EXPECT_EQ(NetStatusRead(port.record, port.query, port.portId, true), 0);
        EXPECT_EQ(port.sendFailures, 0);
        last_close(port);
    }
}

TEST_F(NetChannel, PortsShareOneSocketAndRepliesFindTheirPort) {
    Port first, second;
    first.portId = 1;
    first.name = test::loopback_address(4);
    second.portId = 2;
    second.name = test::loopback_address(5);
    Printer printerA(first.name, "net.model FIRST\nnet.status 0\n");
    Printer printerB(second.name, "net.model SECOND\nnet.status 44\n");
    ASSERT_TRUE(printerA.up() && printerB.up());
    first_open(first);
    first_open(second);
    ASSERT_TRUE(start_watch(first));
    ASSERT_TRUE(start_watch(second));
    EXPECT_EQ(first.link.socket, second.link.socket);
    EXPECT_EQ(service_.sharedUses, 2);
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Socket), 1u);

    ASSERT_TRUE(pump([&] { return complete(first) && complete(second); }, 8000));
    EXPECT_STREQ(first.record.modelName, "FIRST");
    EXPECT_EQ(first.record.status, 0u);
    EXPECT_STREQ(second.record.modelName, "SECOND");
    EXPECT_EQ(second.record.status, 44u);

    // The first close leaves the socket to the second port.
    last_close(first);
    EXPECT_EQ(first.link.linkSize, kNetLinkSize);
    EXPECT_EQ(first.link.socket, 0u);
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Socket), 1u);
    const int before = second.replies;
    second.watchTimer = 0;
    on_tick(second.portId);
    ASSERT_TRUE(pump([&] { return second.replies > before; }, 3000));
    last_close(second);
}

TEST_F(NetChannel, UnansweredStatusRestartsTheExchangeAndFaultsAreSurvived) {
    Port port;
    port.portId = 7;
    port.name = test::loopback_address(6);
    // Request 2 lacks the status; 4 is malformed, 5 dropped, 6 late.
    Printer printer(port.name,
                    "net.skip-status 2\nnet.malformed 4\nnet.drop 5\nnet.delay 6\n"
                    "net.delay-ms 100\nnet.status 1\n");
    ASSERT_TRUE(printer.up());
    first_open(port);
    ASSERT_TRUE(start_watch(port));
    ASSERT_TRUE(pump([&] { return complete(port); }, 15000));
    // The second tick finds the status of cycle 2 unanswered and starts
    // again from cycle 0; the faults cost more restarts before three
    // cycles run in a row.
    ASSERT_GE(port.cycleAtTick.size(), 4u);
    EXPECT_EQ(port.cycleAtTick[0], 1u);
    EXPECT_EQ(port.cycleAtTick[1], 0u);
    EXPECT_EQ(port.record.status, 1u);
    last_close(port);
}

TEST_F(NetChannel, OtherProcessesFollowTheNamedEvents) {
    Port port;
    port.portId = 9;
    port.name = test::loopback_address(7);
    Printer printer(port.name, "net.status 0\n");
    ASSERT_TRUE(printer.up());
    first_open(port);
    ASSERT_TRUE(start_watch(port));
    setenv("NET_TEST_CHILD_EVENT", "NMStatus9", 1);
    const pid_t child =
        spawn({program_dir() + "/net_channel_test", "--gtest_also_run_disabled_tests",
               "--gtest_filter=NetEventChild.DISABLED_WaitsForTheNamedEvent"});
    unsetenv("NET_TEST_CHILD_EVENT");
    ASSERT_GT(child, 0);
    ASSERT_TRUE(pump([&] { return complete(port); }, 8000));
    EXPECT_EQ(finish(child, false), 0);
    last_close(port);
    // The last close lets the events go.
    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, TRUE, "NMStatus9"), 0u);
    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, TRUE, "NMRecv9"), 0u);
}

// Run only by the test above, as another process.
TEST(NetEventChild, DISABLED_WaitsForTheNamedEvent) {
    const char* name = getenv("NET_TEST_CHILD_EVENT");
    ASSERT_NE(name, nullptr);
    HANDLE event = 0;
    for (int i = 0; i < 200 && event == 0; ++i) {
        event = OpenEventA(EVENT_ALL_ACCESS, TRUE, name);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(event, 0u);
    EXPECT_EQ(WaitForSingleObject(event, 10000), WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST_F(NetChannel, LinkAddressSocketFailuresAndReceiveErrors) {
    Port port;
    port.portId = 3;
    first_open(port);
    EXPECT_EQ(NetSetLinkAddress(port.link, "192.168.100.2000"), 1);
    EXPECT_EQ(NetSetLinkAddress(port.link, "192.168.100.20001"), 0);
    EXPECT_STREQ(port.link.address, "");
    EXPECT_EQ(NetSetLinkAddress(port.link, ""), 0);

    port.name = test::loopback_address(8);
    platform::fail_next(platform::Fault::Socket);
    EXPECT_FALSE(start_watch(port));
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Socket), 0u);
    platform::fail_next(platform::Fault::Socket, 1, 1);  // the bind
    EXPECT_FALSE(start_watch(port));
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Socket), 0u);

    uint8_t buffer[kDatagramBytes];
    char sender[kSenderText];
    EXPECT_EQ(NetReceive(0x1234, buffer, sender), -1);
    NetCloseLink(port.link, 0);
    NetCloseRecvEvent(port.query);
    NetCloseCreateEvent(port.query);
    std::erase(service_.ports, &port);
}

TEST_F(NetChannel, ReceiveTerminatesShortDatagramsAndNamesTheSender) {
    Port port;
    port.portId = 4;
    port.name = test::loopback_address(9);
    first_open(port);
    ASSERT_TRUE(start_watch(port));
    // A peer on another loopback address writes to the service's port.
    SOCKET peer = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in peerName{};
    peerName.sin_family = AF_INET;
    const std::string peerAddress = test::loopback_address(10);
    peerName.sin_addr.s_addr = inet_addr(peerAddress.c_str());
    ASSERT_EQ(bind(peer, reinterpret_cast<sockaddr*>(&peerName), sizeof peerName), 0);
    sockaddr_in own = port.link.local;
    own.sin_addr.s_addr = inet_addr(peerAddress.c_str());
    const auto to = reinterpret_cast<const sockaddr*>(&own);

    std::vector<char> bytes(kDatagramBytes + 1, 'x');
    // Exactly the buffer's size, so the sanitizer sees a NUL written past it.
    auto buffer = std::make_unique<uint8_t[]>(kDatagramBytes);
    char sender[kSenderText];
    ASSERT_EQ(sendto(peer, bytes.data(), 10, 0, to, sizeof own), 10);
    EXPECT_EQ(NetReceive(port.link.socket, buffer.get(), sender), 10);
    EXPECT_EQ(buffer[10], 0);
    EXPECT_EQ(std::string(sender), peerAddress);
    ASSERT_EQ(sendto(peer, bytes.data(), kDatagramBytes, 0, to, sizeof own), 2048);
    EXPECT_EQ(NetReceive(port.link.socket, buffer.get(), sender), 2048);
    ASSERT_EQ(sendto(peer, bytes.data(), kDatagramBytes + 1, 0, to, sizeof own), 2049);
    EXPECT_EQ(NetReceive(port.link.socket, buffer.get(), sender), -1);
    closesocket(peer);
    last_close(port);
}

}  // namespace
