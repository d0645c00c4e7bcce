// Deleting a port through the real ksvmgr ends its watch, whatever order of
// open, watch and close came before: a port may be watched without being
// opened. Afterwards nothing of the watch is left in the service: no
// network status event under the port's name, no UDP socket, and the log
// closes every watch it opened.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/winsock/loopback.h"
#include "tests/service/ksvmgr/monitor_fixtures.h"

namespace {

using namespace ksvctl;
using namespace monitor_test;

constexpr char kStart[] = "***** LOGGING START *****";
constexpr char kEnd[] = "***** LOGGING END *****";

// The port the cases add: the first free slot after LPT1.
constexpr uint32_t kKey = 1;
constexpr const char* kNetworkEvents[] = {"NMStatus1", "NMRecv1", "NMCreate1"};

enum class Step { Open, Watch, Close };

// The inodes of the UDP sockets of this machine.
std::set<std::string> UdpInodes() {
    std::set<std::string> inodes;
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 10 && fields >> field; ++i) {
        }
        inodes.insert(field);
    }
    return inodes;
}

// How many UDP sockets the process holds open.
size_t UdpSocketsOf(pid_t pid) {
    const std::set<std::string> udp = UdpInodes();
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    size_t count = 0;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    while (const dirent* entry = readdir(dir)) {
        char target[128] = {};
        const std::string path = folder + "/" + entry->d_name;
        if (readlink(path.c_str(), target, sizeof target - 1) > 0) {
            const std::string text = target;
            if (text.rfind("socket:[", 0) == 0 && udp.count(text.substr(8, text.size() - 9)) != 0) {
                ++count;
            }
        }
    }
    closedir(dir);
    return count;
}

// The port's network events the service still keeps alive.
std::vector<std::string> LiveNetworkEvents() {
    std::vector<std::string> alive;
    for (const char* name : kNetworkEvents) {
        if (const HANDLE event = OpenEventA(KSV_SYNCHRONIZE, 0, name)) {
            CloseHandle(event);
            alive.push_back(name);
        }
    }
    return alive;
}

// Runs the steps on the port named `name` (kKey), keeping LPT1 open so that
// the port's close does not end the service.
void RunSteps(ServiceProcess& service, const std::string& name, const std::vector<Step>& steps) {
    uint32_t keep = 0;
    ASSERT_EQ(OpenPort(service.hwnd, "LPT1", keep), 1);
    ASSERT_EQ(AddPort(service.hwnd, name), 1);
    ASSERT_EQ(SetLog(service.hwnd, kKey, LogAt("C:\\PORT.LOG")), 1);
    uint32_t handle = 0;
    for (Step step : steps) {
        switch (step) {
            case Step::Open:
                ASSERT_EQ(OpenPort(service.hwnd, name, handle), 1);
                break;
            case Step::Watch:
                SetWatch(service.hwnd, kKey, 300);  // refused for an unopened network port
                break;
            case Step::Close:
                ASSERT_EQ(ClosePort(service.hwnd, handle), 1);
                break;
        }
    }
    ASSERT_EQ(DeletePort(service.hwnd, name), 1);
}

struct Order {
    const char* name;
    std::vector<Step> steps;
};

const Order kOrders[] = {
    {"watch", {Step::Watch}},
    {"watch-open-close", {Step::Watch, Step::Open, Step::Close}},
    {"open-close-watch", {Step::Open, Step::Close, Step::Watch}},
    {"open-watch-close", {Step::Open, Step::Watch, Step::Close}},
    {"watch-open-watch-close-watch",
     {Step::Watch, Step::Open, Step::Watch, Step::Close, Step::Watch}},
};

TEST(KsvmgrPortDelete, NetworkPortLeavesNoEventNorSocket) {
    const std::string address = test::loopback_address(6);
    NetPrinter printer(address, "net.model NET PRINTER 5\nnet.status 17\n");
    ASSERT_TRUE(printer.up());
    {
        // The socket count sees the shared socket of a running watch.
        ServiceProcess service;
        uint32_t handle = 0;
        ASSERT_EQ(AddPort(service.hwnd, address), 1);
        ASSERT_EQ(OpenPort(service.hwnd, address, handle), 1);
        ASSERT_EQ(SetWatch(service.hwnd, kKey, 300), 1);
        EXPECT_EQ(UdpSocketsOf(service.pid), 1u);
        EXPECT_EQ(ClosePort(service.hwnd, handle), 1);
    }
    for (const Order& order : kOrders) {
        SCOPED_TRACE(order.name);
        ServiceProcess service;
        ASSERT_NE(service.hwnd, 0u);
        RunSteps(service, address, order.steps);
        EXPECT_EQ(LiveNetworkEvents(), std::vector<std::string>{});
        EXPECT_EQ(UdpSocketsOf(service.pid), 0u);
        const std::string log = ReadFile(service.runtime.root() + "/drive_c/PORT.LOG");
        EXPECT_LE(Count(log, kStart), Count(log, kEnd)) << log;
    }
}

TEST(KsvmgrPortDelete, LocalPortWatchEndsWithItsEndEntry) {
    SimPrinter printer;
    ServiceProcess service(WinIniFor(printer, {"LPT2"}));
    ASSERT_NE(service.hwnd, 0u);
    ASSERT_TRUE(printer.Start("lpt.status 17\n"));
    // The watch runs without the port being opened, so the delete is what
    // stops it.
    RunSteps(service, "LPT2", {Step::Watch});
    const std::string log = ReadFile(service.runtime.root() + "/drive_c/PORT.LOG");
    EXPECT_EQ(Count(log, kStart), 1u) << log;
    EXPECT_EQ(Count(log, "Status: 17,"), 1u) << log;
    EXPECT_EQ(Count(log, kEnd), 1u) << log;
    EXPECT_LT(log.find(kStart), log.find(kEnd));
}

}  // namespace
