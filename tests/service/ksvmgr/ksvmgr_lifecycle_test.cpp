// The program's life as a user meets it: --help and --version, what it
// says on standard error (a copy already running, the debug trace), and
// the end on SIGTERM or SIGINT: end entries written, nothing left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ksv_version.h"
#include "tests/service/ksvmgr/monitor_fixtures.h"
#include "tests/service/ksvmgr/service_process.h"
#include "tests/tools/tool_process.h"

namespace {

using namespace std::chrono_literals;
using namespace ksvctl;

// Every entry under the runtime folder, as paths relative to it, but for
// what this test process holds as a client: the clients' request lock and
// its own spare object files.
std::vector<std::string> RuntimeEntries(const PrivateRuntime& runtime) {
    std::vector<std::string> found;
    const std::string root = runtime.root() + "/run";
    const std::string ownSpares = "ksvmgr/objects/spare." + std::to_string(getpid()) + ".";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = std::filesystem::relative(entry.path(), root).string();
        if (name != "ksvmgr/requests.lock" && name.rfind(ownSpares, 0) != 0) {
            found.push_back(name);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(KsvmgrLifecycle, HelpAndVersionOnStandardOutput) {
    const tooltest::ToolRun help = tooltest::run_tool("ksvmgr", {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("usage: ksvmgr", 0), 0u) << help.output;
    EXPECT_EQ(help.errors, "");
    const tooltest::ToolRun version = tooltest::run_tool("ksvmgr", {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("ksvmgr ") + KSV_VERSION_STRING + "\n");
}

TEST(KsvmgrLifecycle, SecondCopySaysWhichOneRuns) {
    ServiceProcess service;
    ASSERT_NE(service.hwnd, 0u);
    const std::string errors = service.runtime.root() + "/second.txt";
    pid_t second = SpawnKsvmgr(errors);
    int code = -1;
    ASSERT_TRUE(WaitExit(second, 5s, code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tooltest::file_text(errors),
              "ksvmgr: already running (pid " + std::to_string(service.pid) + ")\n");
}

TEST(KsvmgrLifecycle, TwoStartedAtOnceOneRunsTheOtherSaysSo) {
    PrivateRuntime runtime;
    const std::string errors[2] = {runtime.root() + "/a.txt", runtime.root() + "/b.txt"};
    const pid_t copies[2] = {SpawnKsvmgr(errors[0]), SpawnKsvmgr(errors[1])};
    int code = -1;
    int ended = -1;
    for (auto giveUp = std::chrono::steady_clock::now() + 20s;
         ended < 0 && std::chrono::steady_clock::now() < giveUp;) {
        for (int i = 0; i < 2 && ended < 0; ++i) {
            if (WaitExit(copies[i], 5ms, code)) {
                ended = i;
            }
        }
    }
    ASSERT_GE(ended, 0);
    EXPECT_EQ(code, 0);
    const pid_t survivor = copies[1 - ended];
    EXPECT_EQ(tooltest::file_text(errors[ended]),
              "ksvmgr: already running (pid " + std::to_string(survivor) + ")\n");
    kill(survivor, SIGTERM);
    EXPECT_TRUE(WaitExit(survivor, 5s, code));
    EXPECT_EQ(code, 0);
}

// The end entry of the log: the ASCII line the logging stop writes.
constexpr const char* kLogEnd = "***** LOGGING END *****";

class TerminationSignal : public ::testing::TestWithParam<int> {};

TEST_P(TerminationSignal, ClosesWatchedPortsAndLeavesNoFiles) {
    SimPrinter printer;
    ASSERT_TRUE(printer.Start("lpt.status 0\n"));
    ServiceProcess service(monitor_test::WinIniFor(printer, {"LPT1", "LPT2"}), true);
    ASSERT_NE(service.hwnd, 0u);
    const std::vector<std::string> before = RuntimeEntries(service.runtime);
    uint32_t first = 0;
    uint32_t second = 0;
    ASSERT_EQ(AddPort(service.hwnd, "LPT2"), 1);
    ASSERT_EQ(OpenPort(service.hwnd, "LPT1", first), 1);
    ASSERT_EQ(OpenPort(service.hwnd, "LPT2", second), 1);
    ASSERT_EQ(OpenPort(service.hwnd, "LPT2", second), 1);  // open twice
    ASSERT_EQ(SetWatch(service.hwnd, first & 0xFFFF, 200), 1);
    ASSERT_EQ(SetWatch(service.hwnd, second & 0xFFFF, 200), 1);
    std::vector<uint8_t> settings;
    ASSERT_EQ(GetLog(service.hwnd, first & 0xFFFF, settings), 1);

    kill(service.pid, GetParam());
    int code = -1;
    ASSERT_TRUE(service.ended(code));
    EXPECT_EQ(code, 0);
    const std::string log =
        tooltest::file_text(service.runtime.root() + "/drive_c/WINDOWS/SYSTEM/TAVWRDEX.LOG");
    // One start and one end entry for each of the two watches.
    size_t ends = 0;
    for (size_t at = log.find(kLogEnd); at != std::string::npos; at = log.find(kLogEnd, at + 1)) {
        ++ends;
    }
    EXPECT_EQ(ends, 2u) << log;
    // The service's socket, lock and objects go.
    EXPECT_EQ(RuntimeEntries(service.runtime),
              std::vector<std::string>({"ksvmgr", "ksvmgr/objects"}));
    EXPECT_EQ(before.size(), 3u);  // ksvmgr, its socket and its lock file
    EXPECT_EQ(service.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(TermAndInt, TerminationSignal, ::testing::Values(SIGTERM, SIGINT));

TEST(KsvmgrLifecycle, NormalEndLeavesNoFiles) {
    ServiceProcess service;
    ASSERT_NE(service.hwnd, 0u);
    uint32_t handle = 0;
    ASSERT_EQ(OpenPort(service.hwnd, "LPT1", handle), 1);
    std::vector<uint8_t> context;
    ASSERT_EQ(GetPortInfo(service.hwnd, handle & 0xFFFF, context), 1);
    ASSERT_EQ(ClosePort(service.hwnd, handle), 1);
    int code = -1;
    ASSERT_TRUE(service.ended(code));
    EXPECT_EQ(RuntimeEntries(service.runtime),
              std::vector<std::string>({"ksvmgr", "ksvmgr/objects"}));
}

TEST(KsvmgrLifecycle, DebugTraceNamesRequestsPollsAndChanges) {
    SimPrinter printer;
    ASSERT_TRUE(printer.Start("lpt.status 17\nat 1\nlpt.status 0\n"));
    setenv("KSVMGR_DEBUG", "1", 1);
    ServiceProcess service(monitor_test::WinIniFor(printer, {"LPT1"}), true);
    unsetenv("KSVMGR_DEBUG");
    ASSERT_NE(service.hwnd, 0u);
    uint32_t handle = 0;
    ASSERT_EQ(OpenPort(service.hwnd, "LPT1", handle), 1);
    ASSERT_EQ(SetWatch(service.hwnd, 0, 200), 1);
    for (auto giveUp = std::chrono::steady_clock::now() + 10s;
         service.errors().find("status 17 -> 0") == std::string::npos &&
         std::chrono::steady_clock::now() < giveUp;) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(ClosePort(service.hwnd, handle), 1);
    int code = -1;
    ASSERT_TRUE(service.ended(code));
    const std::string trace = service.errors();
    EXPECT_NE(trace.find("request 1037 (WM_USER+13)"), std::string::npos) << trace;
    EXPECT_NE(trace.find("poll of port 0 (LPT1)"), std::string::npos) << trace;
    EXPECT_NE(trace.find("port 0 (LPT1): status 17 -> 0"), std::string::npos) << trace;
    EXPECT_NE(trace.find("ended"), std::string::npos) << trace;
}

TEST(KsvmgrLifecycle, SilentWithoutTheDebugSwitch) {
    ServiceProcess service("", true);
    uint32_t handle = 0;
    ASSERT_EQ(OpenPort(service.hwnd, "LPT1", handle), 1);
    ASSERT_EQ(ClosePort(service.hwnd, handle), 1);
    int code = -1;
    ASSERT_TRUE(service.ended(code));
    EXPECT_EQ(service.errors(), "");
}

}  // namespace
