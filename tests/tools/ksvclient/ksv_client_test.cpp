// The friendly client calls against a real ksvmgr, which ksv_connect starts
// from beside the library, and a simulated printer.
#include "tools/ksvclient/ksv_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/lptbidi/sim_process.h"
#include "tests/platform/kernel/private_runtime.h"

namespace {

using namespace std::chrono_literals;

// Each probe passes 0, so ksv_connect reports a missing service instead of starting one; with 1
// the probe would bring back the service whose end is awaited. False means the limit passed while
// every probe still got some other answer.
bool ServiceGone(std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(10ms)) {
        KsvClient probe{};
        if (ksv_connect(&probe, 0) == KSV_NO_SERVICE) {
            return true;
        }
    }
    return false;
}

// A service this test started, closed again however the test ends.
struct StartedService {
    KsvClient client{};
    uint32_t handle = 0;
    // Zero means nothing to close. A granted handle has its open count in the high half, so even
    // port 0 gives a nonzero value. A failed ASSERT leaves the test early, and this still runs.
    ~StartedService() {
        if (handle != 0) {
            ksv_close_port(&client, handle);
        }
    }
};

TEST(KsvClient, StartsTheServiceWatchesAPortAndReadsItsStatus) {
    PrivateRuntime runtime;
    SimPrinter printer;
    ASSERT_TRUE(printer.Start("lpt.status 17\nat 1\nlpt.status 0\n"));
    // The temporary stream closes at the end of the statement, so the file is complete before
    // ksv_connect starts the service.
    std::ofstream(runtime.root() + "/drive_c/WINDOWS/WIN.INI")
        << "[lptbidi]\r\nLPT1=sim:" << printer.socket() << "\r\n";
    setenv("KSVMGR_DRIVE_C", (runtime.root() + "/drive_c").c_str(), 1);
    unsetenv("KSVMGR");

    StartedService s;
    EXPECT_EQ(ksv_connect(&s.client, 0), KSV_NO_SERVICE);
    ASSERT_EQ(ksv_connect(&s.client, 1), KSV_OK);
    EXPECT_NE(s.client.window, 0u);
    EXPECT_EQ(ksv_add_port(&s.client, "LPT1"), KSV_OK);
    ASSERT_EQ(ksv_open_port(&s.client, "LPT1", &s.handle), KSV_OK);
    EXPECT_EQ(s.handle, 0x00010000u);  // port 0, open count 1

    KsvPrinterStatus status{};
    // Opening a port does not start its readings: until the watch below is set, a read fails and
    // the port's error gives the reason.
    EXPECT_EQ(ksv_read_status(&s.client, s.handle, 0, &status), KSV_FAILED);
    EXPECT_EQ(ksv_port_error(&s.client, s.handle), KSV_ERR_NEVER_WATCHED);

    ASSERT_EQ(ksv_watch_port(&s.client, s.handle, 100), KSV_OK);
    ASSERT_EQ(ksv_read_status(&s.client, s.handle, 5000, &status), KSV_OK);
    // The printer's script begins at status 17 and later turns to 0, so the first read may still
    // show 17. The deadline turns a status that stays nonzero into a failed check below, not a
    // hang.
    for (auto end = std::chrono::steady_clock::now() + 10s;
         status.status != 0 && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(50ms)) {
        ASSERT_EQ(ksv_read_status(&s.client, s.handle, 5000, &status), KSV_OK);
    }
    EXPECT_EQ(status.status, 0u);
    EXPECT_STREQ(status.modelName, "SIMCOLOR 1");

    ASSERT_EQ(ksv_close_port(&s.client, s.handle), KSV_OK);
    // Cleared so that the destructor does not close the same handle a second time.
    s.handle = 0;
    EXPECT_TRUE(ServiceGone(5s));  // the last close ends it
}

TEST(KsvClient, RefusalsAndBadArguments) {
    PrivateRuntime runtime;
    setenv("KSVMGR", "/nonexistent/ksvmgr", 1);
    KsvClient client{};
    EXPECT_EQ(ksv_connect(&client, 1), KSV_NO_SERVICE);  // nothing to start
    unsetenv("KSVMGR");
    EXPECT_EQ(ksv_connect(nullptr, 0), KSV_BAD_ARGUMENT);
    StartedService s;
    ASSERT_EQ(ksv_connect(&s.client, 1), KSV_OK);
    ASSERT_EQ(ksv_open_port(&s.client, "LPT1", &s.handle), KSV_OK);
    uint32_t other = 0;
    EXPECT_EQ(ksv_open_port(&s.client, "NOSUCH", &other), KSV_FAILED);
    // The refused name has no port of its own, so its error is read through the handle that did
    // open.
    EXPECT_EQ(ksv_port_error(&s.client, s.handle), KSV_ERR_NO_SUCH_NAME);
    EXPECT_EQ(ksv_open_port(&s.client, nullptr, &other), KSV_BAD_ARGUMENT);
    // A name of exactly KSV_PORT_NAME_BYTES characters leaves no room for its ending zero.
    EXPECT_EQ(ksv_open_port(&s.client, std::string(KSV_PORT_NAME_BYTES, 'A').c_str(), &other),
              KSV_BAD_ARGUMENT);
    EXPECT_EQ(ksv_read_status(&s.client, s.handle, 0, nullptr), KSV_BAD_ARGUMENT);
}

TEST(KsvClient, TextsOfResultsAndErrorCodes) {
    const struct {
        uint32_t code;
        const char* text;
    } rows[] = {
        {0, "no error"},
        {KSV_ERR_NO_SUCH_NAME, "a port name names no port"},
        {KSV_ERR_STILL_OPEN, "a port deleted while it is open"},
        {999, "unknown error code"},
    };
    for (const auto& row : rows) {
        EXPECT_STREQ(ksv_error_text(row.code), row.text) << row.code;
    }
    for (KsvResult r :
         {KSV_OK, KSV_FAILED, KSV_NO_SERVICE, KSV_NOT_READY, KSV_NOT_ASKED, KSV_BAD_ARGUMENT}) {
        // The fallback text would mean that a listed result has no text of its own.
        EXPECT_STRNE(ksv_result_text(r), "unknown result") << r;
    }
}

}  // namespace
