// Watching ports through the real ksvmgr: a local port on a simulated
// parallel printer and network ports on simulated network printers, with
// the records clients read and the log lines written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/winsock/loopback.h"
#include "tests/service/ksvmgr/monitor_fixtures.h"

namespace {

using namespace ksvctl;
using namespace monitor_test;
using std::chrono::milliseconds;

constexpr char kStart[] = "***** LOGGING START *****";
constexpr char kEnd[] = "***** LOGGING END *****";

TEST(KsvmgrMonitor, LocalWatchFollowsThePrinterIntoRecordAndLog) {
    SimPrinter printer;
    ServiceProcess service(WinIniFor(printer, {"LPT1"}));
    ASSERT_NE(service.hwnd, 0u);
    ASSERT_TRUE(printer.Start(
        "lpt.status 17\nat 2\nlpt.status 18\nat 4\nlpt.status 44\nlpt.sub-status 1\n"));
    uint32_t handle = 0;
    ASSERT_EQ(OpenPort(service.hwnd, "LPT1", handle), 1);
    ASSERT_EQ(SetLog(service.hwnd, 0, LogAt("C:\\LPT1.LOG")), 1);
    const std::string log = service.runtime.root() + "/drive_c/LPT1.LOG";

    std::vector<uint8_t> bytes;
    EXPECT_EQ(GetPrnInfo(service.hwnd, 0, bytes), 0);
    EXPECT_EQ(service.error_of(0), 8u);  // never given an interval

    // The watch start polls at once: status and, since both flags start
    // set, the whole information in the same pass.
    ASSERT_EQ(SetWatch(service.hwnd, 0, 200), 1);
    ASSERT_EQ(GetPrnInfo(service.hwnd, 0, bytes), 1);
    PrinterStatus r = AsRecord(bytes);
    EXPECT_EQ(r.status, 17u);
    EXPECT_STREQ(r.maker, "TAVRO");
    EXPECT_STREQ(r.modelName, "SIMCOLOR 1");
    EXPECT_EQ(r.trayCount, 3u);
    EXPECT_EQ(r.portIsLocal, 1u);
    EXPECT_EQ(Count(printer.Log(), "W "), 1u);  // one query command

    // The same interval again changes nothing.
    EXPECT_EQ(SetWatch(service.hwnd, 0, 200), 1);
    uint32_t interval = 0;
    EXPECT_EQ(GetWatch(service.hwnd, 0, interval), 1);
    EXPECT_EQ(interval, 200u);

    // A change of the status alone reads no information.
    ASSERT_TRUE(PrnInfoUntil(
        service.hwnd, 0, [](const PrinterStatus& p) { return p.status == 18; }, milliseconds(5000),
        r));
    EXPECT_EQ(Count(printer.Log(), "W "), 1u);
    ASSERT_TRUE(PrnInfoUntil(
        service.hwnd, 0, [](const PrinterStatus& p) { return p.status == 44; }, milliseconds(5000),
        r));
    EXPECT_EQ(r.subStatus, 1u);
    EXPECT_EQ(r.errorFlag, 1);

    EXPECT_EQ(ClosePort(service.hwnd, handle), 1);
    int code = -1;
    EXPECT_TRUE(service.ended(code));
    const std::string text = ReadFile(log);
    EXPECT_EQ(Count(text, kStart), 1u);
    EXPECT_EQ(Count(text, "Status: 17,"), 1u);
    EXPECT_EQ(Count(text, "Status: 18,"), 1u);
    EXPECT_EQ(Count(text, "Status: 44,"), 1u);
    EXPECT_EQ(Count(text, kEnd), 1u);
    EXPECT_LT(text.find("Status: 17,"), text.find("Status: 18,"));
    EXPECT_LT(text.find("Status: 18,"), text.find("Status: 44,"));
}

TEST(KsvmgrMonitor, StoppingAWatchThatNeverRanStillWritesTheEndEntry) {
    ServiceProcess service;
    ASSERT_EQ(SetLog(service.hwnd, 0, LogAt("C:\\STOP.LOG")), 1);
    EXPECT_EQ(SetWatch(service.hwnd, 0, 0), 1);
    const std::string text = ReadFile(service.runtime.root() + "/drive_c/STOP.LOG");
    EXPECT_EQ(Count(text, kEnd), 1u);
    EXPECT_EQ(Count(text, kStart), 0u);
    EXPECT_EQ(SetWatch(service.hwnd, 7, 500), 0);  // no such port
    EXPECT_EQ(service.error_of(0), 2u);
}

TEST(KsvmgrMonitor, PrinterThatStaysBusyIsReportedAsStatus99) {
    // From 2 s on the printer hands out one byte per read of a long status
    // report, so that eleven reads never complete it.
    SimPrinter printer;
    ServiceProcess service(WinIniFor(printer, {"LPT1"}), true);
    ASSERT_TRUE(printer.Start("lpt.status 18\nat 2\nlpt.chunk 1\nlpt.tray " +
                              std::string(200, 'T') + "\n"));
    uint32_t handle = 0;
    ASSERT_EQ(OpenPort(service.hwnd, "LPT1", handle), 1);
    ASSERT_EQ(SetWatch(service.hwnd, 0, 200), 1);
    PrinterStatus r{};
    ASSERT_TRUE(PrnInfoUntil(
        service.hwnd, 0, [](const PrinterStatus& p) { return p.status == 18; }, milliseconds(1500),
        r));
    ASSERT_TRUE(PrnInfoUntil(
        service.hwnd, 0, [](const PrinterStatus& p) { return p.status == 99; }, milliseconds(6000),
        r));
    EXPECT_STREQ(r.modelName, "");
    ClosePort(service.hwnd, handle);
    int code = -1;
    EXPECT_TRUE(service.ended(code));
    // One box per failed pass, none before the printer became busy.
    const std::string box =
        "\uff8c\uff9f\uff98\uff9d\uff80Wardex: "
        "\u30d7\u30ea\u30f3\u30bf\u60c5\u5831\u3092\u6b63\u3057\u304f\u53d7\u4fe1\u3067"
        "\u304d\u307e\u305b\u3093\u3067\u3057\u305f\u3002\n";
    const std::string errors = service.errors();
    EXPECT_GE(Count(errors, box), 1u);
    EXPECT_EQ(errors.find(box), 0u) << errors;
}

TEST(KsvmgrMonitor, ManualPortOfAnotherMakersPrinter) {
    SimPrinter printer;
    ASSERT_TRUE(printer.Start("lpt.mfg OTHERCO\n"));
    ServiceProcess service(WinIniFor(printer, {"LPT1"}, "LPT1:"));
    std::vector<uint8_t> bytes;
    // No manual port yet: the default printer's port is opened, watched
    // every 3000 ms, and the client is told to wait.
    EXPECT_EQ(ManPrnInfo(service.hwnd, bytes), -1);
    uint32_t interval = 0;
    EXPECT_EQ(GetWatch(service.hwnd, 0, interval), 1);
    EXPECT_EQ(interval, 3000u);
    // Every information read finds a maker that is not TAVRO: manual error 2
    // and the information reset.
    ASSERT_EQ(ManPrnInfo(service.hwnd, bytes), 1);
    EXPECT_EQ(AsRecord(bytes).status, 99u);
    ASSERT_EQ(GetBPrnInfo(service.hwnd, bytes), 1);
    uint32_t modelStatus = 0;
    std::memcpy(&modelStatus, bytes.data(), 4);
    EXPECT_EQ(modelStatus, 99u);
    uint32_t length = 0;
    std::string text;
    EXPECT_EQ(ManGetError(service.hwnd, 512, length, text), 2);
    EXPECT_EQ(ManClose(service.hwnd), 1);
}

TEST(KsvmgrMonitor, NetworkWatchRunsTheFirstExchangeThenTheWatchTimer) {
    const std::string address = test::loopback_address(1);
    ServiceProcess service;
    NetPrinter printer(address, "net.model NET PRINTER 5\nnet.status 17\nat 4\nnet.status 44\n");
    ASSERT_TRUE(printer.up());
    ASSERT_EQ(AddPort(service.hwnd, address), 1);
    uint32_t handle = 0;
    ASSERT_EQ(OpenPort(service.hwnd, address, handle), 1);
    const uint32_t key = handle & 0xFFFF;
    ASSERT_EQ(SetLog(service.hwnd, key, LogAt("C:\\NET.LOG")), 1);

    ASSERT_EQ(SetWatch(service.hwnd, key, 400), 1);
    uint32_t interval = 1;
    EXPECT_EQ(GetWatch(service.hwnd, key, interval), 1);
    EXPECT_EQ(interval, 0u);  // the fast timer runs during the first exchange
    std::vector<uint8_t> bytes;
    ASSERT_EQ(GetPrnInfo(service.hwnd, key, bytes), -1);
    EXPECT_TRUE(WaitServiceEvent("KSVGetStatus2", 8000));
    ASSERT_EQ(GetPrnInfo(service.hwnd, key, bytes), 1);
    PrinterStatus r = AsRecord(bytes);
    EXPECT_EQ(r.status, 17u);
    EXPECT_STREQ(r.modelName, "NET PRINTER 5");
    EXPECT_EQ(r.portIsLocal, 0u);
    EXPECT_EQ(GetWatch(service.hwnd, key, interval), 1);
    EXPECT_EQ(interval, 400u);
    ASSERT_EQ(GetModel(service.hwnd, key, bytes), 1);
    uint32_t modelStatus = 0;
    std::memcpy(&modelStatus, bytes.data(), 4);
    EXPECT_EQ(modelStatus, 17u);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data()) + 852, "NET PRINTER 5");

    // "KSVGetStatus" is signalled by the next reply, the exchange being done.
    ASSERT_EQ(StatusEvent(service.hwnd, key), 1);
    EXPECT_TRUE(WaitServiceEvent("KSVGetStatus", 3000));
    ASSERT_TRUE(PrnInfoUntil(
        service.hwnd, key, [](const PrinterStatus& p) { return p.status == 44; },
        milliseconds(6000), r));
    EXPECT_EQ(service.error_of(key), 0u);

    EXPECT_EQ(ClosePort(service.hwnd, handle), 1);
    int code = -1;
    EXPECT_TRUE(service.ended(code));
    const std::string text = ReadFile(service.runtime.root() + "/drive_c/NET.LOG");
    EXPECT_EQ(Count(text, kStart), 1u);
    EXPECT_EQ(Count(text, "Status: 17,"), 1u);
    EXPECT_EQ(Count(text, "Status: 44,"), 1u);
    EXPECT_EQ(Count(text, kEnd), 1u);
}

TEST(KsvmgrMonitor, UnansweredStatusStartsTheExchangeAgain) {
    // Requests 1 to 3 make the first exchange; the answer to the fourth,
    // the first of the watch timer, leaves the status out.
    const std::string address = test::loopback_address(5);
    NetPrinter printer(address, "net.model NET PRINTER 5\nnet.status 17\nnet.skip-status 4\n");
    ASSERT_TRUE(printer.up());
    ServiceProcess service;
    ASSERT_EQ(AddPort(service.hwnd, address), 1);
    uint32_t handle = 0;
    ASSERT_EQ(OpenPort(service.hwnd, address, handle), 1);
    ASSERT_EQ(SetLog(service.hwnd, 1, LogAt("C:\\AGAIN.LOG")), 1);
    ASSERT_EQ(SetWatch(service.hwnd, 1, 300), 1);
    const std::string log = service.runtime.root() + "/drive_c/AGAIN.LOG";
    // The status was known, then reset and learnt again: two entries.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (Count(ReadFile(log), "Status: 17,") < 2 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(milliseconds(50));
    }
    EXPECT_EQ(Count(ReadFile(log), "Status: 17,"), 2u);
    // The fast timer runs again until the new exchange is complete.
    uint32_t interval = 0;
    while (GetWatch(service.hwnd, 1, interval) == 1 && interval != 300 &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(milliseconds(50));
    }
    EXPECT_EQ(interval, 300u);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(GetPrnInfo(service.hwnd, 1, bytes), 1);
    EXPECT_EQ(AsRecord(bytes).status, 17u);
    ClosePort(service.hwnd, handle);
}

TEST(KsvmgrMonitor, NetworkPortsShareTheSocketUntilTheLastWatchedOneCloses) {
    const std::string watchedName = test::loopback_address(2);
    const std::string otherName = test::loopback_address(3);
    const std::string unwatchedName = test::loopback_address(4);
    ServiceProcess service;
    NetPrinter printer(watchedName, "net.model A\nnet.status 0\nat 3\nnet.status 36\n");
    ASSERT_TRUE(printer.up());
    ASSERT_EQ(AddPort(service.hwnd, watchedName), 1);
    ASSERT_EQ(AddPort(service.hwnd, otherName), 1);
    ASSERT_EQ(AddPort(service.hwnd, unwatchedName), 1);
    uint32_t watched = 0;
    uint32_t other = 0;
    ASSERT_EQ(OpenPort(service.hwnd, watchedName, watched), 1);
    ASSERT_EQ(OpenPort(service.hwnd, otherName, other), 1);
    ASSERT_EQ(SetWatch(service.hwnd, watched & 0xFFFF, 300), 1);
    ASSERT_EQ(SetWatch(service.hwnd, other & 0xFFFF, 300), 1);  // nobody answers there
    const uint32_t socket = ContextOf(service.hwnd, watched & 0xFFFF).socket;
    EXPECT_NE(socket, 0u);
    EXPECT_EQ(ContextOf(service.hwnd, other & 0xFFFF).socket, socket);

    // A port that never watched holds no share of the socket, and the
    // silent port's close leaves it to the one still watched.
    uint32_t unwatched = 0;
    ASSERT_EQ(OpenPort(service.hwnd, unwatchedName, unwatched), 1);
    EXPECT_EQ(ClosePort(service.hwnd, unwatched), 1);
    EXPECT_EQ(ClosePort(service.hwnd, other), 1);
    PrinterStatus r{};
    ASSERT_TRUE(PrnInfoUntil(
        service.hwnd, watched & 0xFFFF, [](const PrinterStatus& p) { return p.status == 36; },
        milliseconds(8000), r));
    EXPECT_EQ(service.error_of(watched & 0xFFFF), 0u);
    EXPECT_EQ(ClosePort(service.hwnd, watched), 1);
    int code = -1;
    EXPECT_TRUE(service.ended(code));
}

}  // namespace
