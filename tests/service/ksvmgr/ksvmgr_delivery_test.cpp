// Status delivery and print suspension through the real ksvmgr: the
// replies, the status 97 substitution, resume, and requests whose mappings
// are too small.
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

TEST(KsvmgrDelivery, SuspendedPortReportsStatus97UntilResumed) {
    SimPrinter printer;
    ASSERT_TRUE(printer.Start());  // a ready printer, status 0
    ServiceProcess service(WinIniFor(printer, {"LPT1"}));
    uint32_t handle = 0;
    ASSERT_EQ(OpenPort(service.hwnd, "LPT1", handle), 1);
    ASSERT_EQ(SetLog(service.hwnd, 0, LogAt("C:\\SUSPEND.LOG")), 1);
    ASSERT_EQ(SetWatch(service.hwnd, 0, 1000), 1);

    std::vector<uint8_t> reply(kSuspendReplyBytes, 0xEE);
    ASSERT_EQ(Suspend(service.hwnd, "LPT1:", reply), 1);
    uint32_t status = 0;
    std::memcpy(&status, reply.data(), 4);
    EXPECT_EQ(status, 97u);
    EXPECT_EQ(reply[12], 0xEE);  // not written
    EXPECT_EQ(reply[17], 0u);    // modelClass 255 is reported as 0
    std::vector<uint8_t> bytes;
    ASSERT_EQ(GetPrnInfo(service.hwnd, 0, bytes), 1);
    EXPECT_EQ(AsRecord(bytes).status, 97u);
    EXPECT_EQ(AsRecord(bytes).printingFlag, 1);

    // Already suspended: 1 and the reply is left alone.
    std::vector<uint8_t> again(kSuspendReplyBytes, 0xEE);
    EXPECT_EQ(Suspend(service.hwnd, "LPT1", again), 1);
    EXPECT_EQ(again, std::vector<uint8_t>(kSuspendReplyBytes, 0xEE));

    // The ticks skip the printer and say so on port 0.
    ASSERT_EQ(SetError(service.hwnd, 0, 0), 1);
    std::this_thread::sleep_for(milliseconds(1300));
    EXPECT_EQ(service.error_of(0), 10u);

    struct Case {
        MonitorState sent;
        uint32_t status;
        uint8_t printingFlag, errorFlag, readyFlag;
    };
    const Case cases[] = {
        {{32, 0, 1}, 32, 0, 0, 1},  // an error status that never sets errorFlag
        {{5, 1, 2}, 97, 1, 0, 0},
        {{40, 0, 3}, 40, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.status);
        ASSERT_EQ(SetMon(service.hwnd, c.sent), 1);
        ASSERT_EQ(GetPrnInfo(service.hwnd, 0, bytes), 1);
        const PrinterStatus r = AsRecord(bytes);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.subStatus, c.sent.subStatus);
        EXPECT_EQ(r.paperSource, c.sent.paperSource);
        EXPECT_EQ(r.printingFlag, c.printingFlag);
        EXPECT_EQ(r.errorFlag, c.errorFlag);
        EXPECT_EQ(r.readyFlag, c.readyFlag);
    }

    // Resume stores the state as it is, and the next tick polls again.
    ASSERT_EQ(Resume(service.hwnd, MonitorState{18, 0, 1}), 1);
    ASSERT_EQ(GetPrnInfo(service.hwnd, 0, bytes), 1);
    EXPECT_EQ(AsRecord(bytes).status, 18u);
    EXPECT_EQ(AsRecord(bytes).printingFlag, 0);
    EXPECT_EQ(ContextOf(service.hwnd, 0).suspended, 0u);
    PrinterStatus r{};
    EXPECT_TRUE(PrnInfoUntil(
        service.hwnd, 0, [](const PrinterStatus& p) { return p.status == 0; }, milliseconds(3000),
        r));
    EXPECT_EQ(Resume(service.hwnd, MonitorState{44, 0, 0}), 1);  // nobody suspended
    ASSERT_EQ(GetPrnInfo(service.hwnd, 0, bytes), 1);
    EXPECT_EQ(AsRecord(bytes).status, 0u);

    ClosePort(service.hwnd, handle);
    int code = -1;
    EXPECT_TRUE(service.ended(code));
    // Suspend logs always; setmon when the sent status differs from the
    // stored one; resume never.
    const std::string log = ReadFile(service.runtime.root() + "/drive_c/SUSPEND.LOG");
    EXPECT_EQ(Count(log, "Status: 97,"), 2u);
    EXPECT_EQ(Count(log, "Status: 32,"), 1u);
    EXPECT_EQ(Count(log, "Status: 40,"), 1u);
    EXPECT_EQ(Count(log, "Status: 18,"), 0u);
    EXPECT_EQ(Count(log, "Status: 0,"), 2u);  // the first poll and the one after resume
}

TEST(KsvmgrDelivery, WhichPortsSuspendAndWhichResume) {
    ServiceProcess service;
    const std::string network = test::loopback_address(6);
    ASSERT_EQ(AddPort(service.hwnd, "LPT2"), 1);
    ASSERT_EQ(AddPort(service.hwnd, network), 1);
    EXPECT_EQ(StatusEvent(service.hwnd, 9), 0);
    EXPECT_EQ(service.error_of(0), 2u);
    ASSERT_EQ(SetError(service.hwnd, 0, 0), 1);
    std::vector<uint8_t> reply;
    EXPECT_EQ(Suspend(service.hwnd, "LPT7", reply), 0);
    EXPECT_EQ(service.error_of(0), 0u);  // no code for an unknown name
    EXPECT_EQ(Suspend(service.hwnd, network, reply), 0);
    EXPECT_EQ(ContextOf(service.hwnd, 2).suspended, 0u);

    // Both suspended: resume and setmon act on the one added first.
    ASSERT_EQ(Suspend(service.hwnd, "LPT2", reply), 1);
    ASSERT_EQ(Suspend(service.hwnd, "LPT1", reply), 1);
    ASSERT_EQ(SetMon(service.hwnd, MonitorState{44, 1, 0}), 1);
    EXPECT_EQ(ContextOf(service.hwnd, 0).printerStatus.status, 44u);
    EXPECT_EQ(ContextOf(service.hwnd, 1).printerStatus.status, 97u);
    ASSERT_EQ(Resume(service.hwnd, MonitorState{3, 0, 0}), 1);
    EXPECT_EQ(ContextOf(service.hwnd, 0).suspended, 0u);
    EXPECT_EQ(ContextOf(service.hwnd, 1).suspended, 1u);
    ASSERT_EQ(Resume(service.hwnd, MonitorState{3, 0, 0}), 1);
    EXPECT_EQ(ContextOf(service.hwnd, 1).suspended, 0u);
    EXPECT_EQ(ContextOf(service.hwnd, 1).printerStatus.status, 3u);
}

TEST(KsvmgrDelivery, NetworkPortWithoutRepliesIsNotReadyThenHasNothingYet) {
    ServiceProcess service;
    const std::string network = test::loopback_address(7);  // nobody answers
    ASSERT_EQ(AddPort(service.hwnd, network), 1);
    uint32_t handle = 0;
    ASSERT_EQ(OpenPort(service.hwnd, network, handle), 1);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(GetPrnInfo(service.hwnd, 1, bytes), -1);  // not watched: no watch timer
    EXPECT_EQ(GetPrnInfo(service.hwnd, 1, bytes), 0);   // the event exists now
    EXPECT_EQ(service.error_of(1), 8u);
    ASSERT_EQ(SetWatch(service.hwnd, 1, 500), 1);
    EXPECT_EQ(GetPrnInfo(service.hwnd, 1, bytes), 0);
    EXPECT_EQ(service.error_of(1), 9u);
    ClosePort(service.hwnd, handle);
}

// Sends a request whose mappings the test made itself.
LRESULT Send(HWND service, UINT offset) {
    return SendMessageA(service, kWmUser + offset, 0, 0);
}

TEST(KsvmgrDelivery, RepliesStayInsideTheirMappings) {
    ServiceProcess service;
    struct Case {
        const char* mapping;
        size_t bytes;
        UINT offset;
    };
    const Case small[] = {
        {"fmap_getprninfo_l", kPrinterStatusBytes - 1, 21},
        {"fmap_getmodel_l", kModelReplyBytes - 1, 22},
        {"fmap_manprninfo_l", kPrinterStatusBytes - 1, 40},
        {"fmap_getbprninfo_l", kModelReplyBytes - 1, 41},
        {"fmap_resume_l", 11, 33},
        {"fmap_setmon_l", 11, 34},
    };
    for (const Case& c : small) {
        SCOPED_TRACE(c.mapping);
        EXPECT_EQ(Send(service.hwnd, c.offset), 0);  // no mapping at all
        ClientMapping m(c.mapping, c.bytes);
        std::memset(m.bytes(), 0xEE, c.bytes);
        EXPECT_EQ(Send(service.hwnd, c.offset), 0);
        EXPECT_EQ(m.bytes()[0], 0xEE);
    }
    std::vector<uint8_t> none;  // no manual port was opened
    EXPECT_EQ(GetPortInfo(service.hwnd, kManualPort, none), 0);
    {
        ClientMapping name("fmap_suspend_w", 8);
        name.set_text("LPT1");
        ClientMapping out("fmap_suspend_l", kSuspendReplyBytes - 1);
        EXPECT_EQ(Send(service.hwnd, 32), 0);
    }
    EXPECT_EQ(ContextOf(service.hwnd, 0).suspended, 0u);

    // The model reply writes status, modelName and description only.
    ClientMapping model("fmap_getmodel_l", kModelReplyBytes);
    std::memset(model.bytes(), 0xEE, kModelReplyBytes);
    ASSERT_EQ(SendMessageA(service.hwnd, kWmUser + 22, 0, 0), 1);
    const uint8_t* b = model.bytes();
    EXPECT_EQ(model.u32(0), 0u);
    EXPECT_EQ(b[4], 0xEE);
    EXPECT_EQ(b[851], 0xEE);
    EXPECT_EQ(b[852], 0u);
    EXPECT_EQ(b[1108], 0xEE);  // maker
    EXPECT_EQ(b[1123], 0xEE);
    EXPECT_EQ(b[1124], 0u);
    EXPECT_EQ(b[1379], 0u);
}

}  // namespace
