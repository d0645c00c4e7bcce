// liblptbidi against a real printersim process.
#include "lptbidi/lptbidi.h"

#include <gtest/gtest.h>

#include <string>

#include "lptbidi/sim_protocol.h"
#include "tests/lptbidi/sim_process.h"

namespace {

// Drives the LptBidi calls against a live printersim process and checks results, bytes, condition
// codes and the simulator's log. Each test builds a SimPrinter, whose constructor writes the port
// table, and calls Start with a scenario before it opens a channel. Open returns a channel number
// or 0, and read, write, device id and close also return 0 on failure. ReadAll joins reads until
// the text ends in ESC and a space, so it needs a printer that sends a whole report.
std::string ReadAll(uint32_t channel, uint32_t capacity) {
    std::string all;
    while (true) {
        // The read is told capacity, not the size of this buffer, so callers must pass at most
        // 4096.
        char buffer[4096];
        // Preset far above the capacities used here, so a read that succeeds without setting the
        // count fails the check below.
        uint32_t count = 0xDEAD;
        if (LptBidiRead(channel, buffer, capacity, &count) == 0) {
            ADD_FAILURE() << "read failed";
            return all;
        }
        EXPECT_LE(count, capacity);
        all.append(buffer, count);
        // The test looks at the joined text because a read can split the end mark: at capacity 3
        // the last read brings only the space.
        if (all.size() >= 2 && all.compare(all.size() - 2, 2, "\x1b ") == 0) {
            return all;
        }
    }
}

TEST(LptBidi, RefusesPortsWithoutAWorkingBackend) {
    SimPrinter sim;
    ASSERT_TRUE(sim.Start());
    // LPT9 maps to a socket nobody serves and LPT8 to a usb: entry; the other names have no entry
    // in WIN.INI.
    for (const char* port : {"LPT9", "LPT8", "LPT2", "", "LPT1;x"}) {
        EXPECT_EQ(LptBidiOpen(0, 0, port), 0u) << port;
        EXPECT_EQ(LptBidiCondition(), lptsim::kConditionNoAnswer) << port;
    }
    EXPECT_EQ(LptBidiOpen(0, 0, nullptr), 0u);
    uint32_t count = 0;
    char byte = 0;
    EXPECT_EQ(LptBidiRead(12345, &byte, 1, &count), 0u);
    EXPECT_EQ(LptBidiWrite(12345, &byte, 1, &count), 0u);
    EXPECT_EQ(LptBidiClose(12345), 0u);
    EXPECT_EQ(LptBidiClose(0), 0u);
}

TEST(LptBidi, DeviceIdWriteReadAndConditionOverOneChannel) {
    SimPrinter sim;
    ASSERT_TRUE(sim.Start("lpt.device-id MFG:A;CMD:R00;\nlpt.condition 3\n"));
    uint32_t channel = LptBidiOpen(0, 0, "lpt1");  // port names ignore case, as WIN.INI keys do
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(LptBidiCondition(), 3u);

    char id[64];
    uint32_t length = 0;
    ASSERT_NE(LptBidiDeviceId(channel, id, sizeof id, &length), 0u);
    EXPECT_EQ(std::string(id, length), "MFG:A;CMD:R00;");
    // A short buffer is no error: the id is cut to 5 bytes and length reports those 5.
    ASSERT_NE(LptBidiDeviceId(channel, id, 5, &length), 0u);
    EXPECT_EQ(std::string(id, length), "MFG:A");

    const char data[] = "\x12\x14\x12";
    uint32_t written = 0;
    ASSERT_NE(LptBidiWrite(channel, data, 3, &written), 0u);
    EXPECT_EQ(written, 3u);

    // Unprompted, the printer reports its status; small reads cut it up.
    EXPECT_EQ(ReadAll(channel, 3), std::string("\x1bS@0\r0\r1\x1b ", 10));
    EXPECT_NE(LptBidiClose(channel), 0u);
    EXPECT_EQ(LptBidiClose(channel), 0u);
    EXPECT_EQ(LptBidiCondition(), lptsim::kConditionNoAnswer);
    // R logs the capacity asked for, not the bytes returned: the 10-byte report came as 3, 3, 3
    // and 1.
    EXPECT_EQ(sim.Log(), "S\nI\nI\nW 121412\nR 3\nR 3\nR 3\nR 3\n");
}

TEST(LptBidi, PrinterKeepsQueuedRepliesAcrossConnections) {
    SimPrinter sim;
    ASSERT_TRUE(sim.Start("lpt.chunk 7\n"));
    uint32_t first = LptBidiOpen(0, 0, "LPT1");
    ASSERT_NE(first, 0u);
    char byte = 'x';
    uint32_t count = 0;
    ASSERT_NE(LptBidiWrite(first, &byte, 1, &count), 0u);
    char buffer[16];
    ASSERT_NE(LptBidiRead(first, buffer, sizeof buffer, &count), 0u);
    // The chunk setting caps the read at 7 bytes although the buffer holds 16, which leaves 3 of
    // the 10-byte report queued.
    EXPECT_EQ(count, 7u);
    ASSERT_NE(LptBidiClose(first), 0u);

    uint32_t second = LptBidiOpen(0, 0, "LPT1");
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    ASSERT_NE(LptBidiRead(second, buffer, sizeof buffer, &count), 0u);
    EXPECT_EQ(std::string(buffer, count), std::string("1\x1b ", 3));
    EXPECT_NE(LptBidiClose(second), 0u);
}

TEST(LptBidi, StatusChangesOverTime) {
    SimPrinter sim;
    ASSERT_TRUE(sim.Start("lpt.status 17\nat 1.5\nlpt.status 0\n"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string report;
    for (bool first = true; report != "\x1bS@0\r0\r1\x1b "; first = false) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "status never changed";
        uint32_t channel = LptBidiOpen(0, 0, "LPT1");
        ASSERT_NE(channel, 0u);
        // Each report is read to its end, since unread bytes would turn up on the next connection.
        report = ReadAll(channel, 64);
        ASSERT_NE(LptBidiClose(channel), 0u);
        if (first) {
            EXPECT_EQ(report, "\x1bS@17\r0\r1\x1b ");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(LptBidi, GoneAndSilentPrinters) {
    SimPrinter sim;
    ASSERT_TRUE(sim.Start("lpt.silent 1\nlpt.condition 5\n"));
    uint32_t channel = LptBidiOpen(0, 0, "LPT1");
    ASSERT_NE(channel, 0u);
    char buffer[16];
    uint32_t count = 99;
    ASSERT_NE(LptBidiRead(channel, buffer, sizeof buffer, &count), 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(LptBidiCondition(), 5u);

    // Stop waits for the process to exit, so the next read is sure to find the printer gone.
    sim.Stop();
    EXPECT_EQ(LptBidiRead(channel, buffer, sizeof buffer, &count), 0u);
    EXPECT_EQ(LptBidiCondition(), lptsim::kConditionNoAnswer);
    // A channel whose printer has gone still has to be closed, and that close succeeds.
    EXPECT_NE(LptBidiClose(channel), 0u);
    EXPECT_EQ(LptBidiOpen(0, 0, "LPT1"), 0u);
}

}  // namespace
