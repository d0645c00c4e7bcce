// Two local ports through the real ksvmgr, each on its own simulated
// parallel printer, sharing the service's one parallel channel: a printer
// too slow to finish its reply within a poll never lends what it left
// unread to the other port.
#include <gtest/gtest.h>

#include <string>

#include "tests/service/ksvmgr/monitor_fixtures.h"

namespace {

using namespace ksvctl;
using namespace monitor_test;
using std::chrono::milliseconds;

TEST(KsvmgrParallelPorts, SlowPrinterLeavesNoBytesForTheOtherPort) {
    SimPrinter slow;
    SimPrinter quick;
    ServiceProcess service(
        "[lptbidi]\r\nLPT1=sim:" + slow.socket() + "\r\nLPT2=sim:" + quick.socket() + "\r\n", true);
    ASSERT_NE(service.hwnd, 0u);
    // 12 bytes a read: the answer to the query command takes longer than
    // a poll reads, so each poll of LPT1 leaves part of it unread.
    ASSERT_TRUE(slow.Start("lpt.chunk 12\nlpt.status 17\nlpt.mdl SLOW MODEL\n"));
    ASSERT_TRUE(quick.Start("lpt.status 18\nlpt.mdl QUICK MODEL\n"));
    ASSERT_EQ(AddPort(service.hwnd, "LPT2"), 1);
    uint32_t slowHandle = 0;
    uint32_t quickHandle = 0;
    ASSERT_EQ(OpenPort(service.hwnd, "LPT1", slowHandle), 1);
    ASSERT_EQ(OpenPort(service.hwnd, "LPT2", quickHandle), 1);
    const uint32_t slowKey = slowHandle & 0xFFFF;
    const uint32_t quickKey = quickHandle & 0xFFFF;
    ASSERT_EQ(SetWatch(service.hwnd, slowKey, 200), 1);
    ASSERT_EQ(SetWatch(service.hwnd, quickKey, 200), 1);

    PrinterStatus quickRecord{};
    EXPECT_TRUE(PrnInfoUntil(
        service.hwnd, quickKey, [](const PrinterStatus& p) { return p.status == 18; },
        milliseconds(5000), quickRecord));
    EXPECT_EQ(quickRecord.status, 18u);
    EXPECT_STREQ(quickRecord.modelName, "QUICK MODEL");
    EXPECT_EQ(quickRecord.trayCount, 3u);

    // The slow printer never gets the quick one's status or model.
    std::vector<uint8_t> bytes;
    ASSERT_EQ(GetPrnInfo(service.hwnd, slowKey, bytes), 1);
    const PrinterStatus slowRecord = AsRecord(bytes);
    EXPECT_NE(slowRecord.status, 18u);
    EXPECT_STRNE(slowRecord.modelName, "QUICK MODEL");

    EXPECT_EQ(ClosePort(service.hwnd, slowHandle), 1);
    EXPECT_EQ(ClosePort(service.hwnd, quickHandle), 1);
    int code = -1;
    EXPECT_TRUE(service.ended(code));
}

// getmodel answers from the asked port's own printer, not from the port the
// channel polled last.
TEST(KsvmgrParallelPorts, EachPortsModelIsItsOwnPrinters) {
    SimPrinter first;
    SimPrinter second;
    ServiceProcess service(
        "[lptbidi]\r\nLPT1=sim:" + first.socket() + "\r\nLPT2=sim:" + second.socket() + "\r\n",
        true);
    ASSERT_NE(service.hwnd, 0u);
    ASSERT_TRUE(first.Start("lpt.status 17\nlpt.mdl FIRST MODEL\n"));
    ASSERT_TRUE(second.Start("lpt.status 18\nlpt.mdl SECOND MODEL\n"));
    ASSERT_EQ(AddPort(service.hwnd, "LPT2"), 1);
    const char* const names[] = {"LPT1", "LPT2"};
    const uint32_t statuses[] = {17, 18};
    const char* const models[] = {"FIRST MODEL", "SECOND MODEL"};
    uint32_t handles[2] = {};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(OpenPort(service.hwnd, names[i], handles[i]), 1);
        ASSERT_EQ(SetWatch(service.hwnd, handles[i] & 0xFFFF, 200), 1);
    }
    for (int i = 0; i < 2; ++i) {
        PrinterStatus record{};
        const uint32_t wanted = statuses[i];
        ASSERT_TRUE(PrnInfoUntil(
            service.hwnd, handles[i] & 0xFFFF,
            [wanted](const PrinterStatus& p) { return p.status == wanted; }, milliseconds(5000),
            record))
            << names[i];
    }
    // No more polls: one port is the channel's last, and the other is not.
    for (const uint32_t handle : handles) {
        ASSERT_EQ(SetWatch(service.hwnd, handle & 0xFFFF, 0), 1);
    }
    for (int i = 0; i < 2; ++i) {
        std::vector<uint8_t> bytes;
        ASSERT_EQ(GetModel(service.hwnd, handles[i] & 0xFFFF, bytes), 1) << names[i];
        EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data()) + 852, models[i]) << names[i];
    }
    for (const uint32_t handle : handles) {
        EXPECT_EQ(ClosePort(service.hwnd, handle), 1);
    }
    int code = -1;
    EXPECT_TRUE(service.ended(code));
}

}  // namespace
