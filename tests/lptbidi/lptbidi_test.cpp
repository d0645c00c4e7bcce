// liblptbidi against a real printersim process.
#include "lptbidi/lptbidi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "lptbidi/sim_protocol.h"
#include "tests/lptbidi/sim_process.h"

namespace {

// These tests drive the LptBidi calls against a printersim child process and judge the outcome by
// return values, by the printer's own log and by the job files it writes. SimPrinter sets up the
// folder and WIN.INI, Start launches the process, and only then can LptBidiOpen("LPT1") reach it.
// ReadAll gathers a reply that may come in pieces, until the bytes so far end in ESC and a space.
// It loops on empty reads, so its callers need a printer that answers, and its capacity must not
// exceed the 4096-byte buffer.
std::string ReadAll(uint32_t channel, uint32_t capacity) {
    std::string all;
    while (true) {
        char buffer[4096];
        uint32_t count = 0xDEAD;
        // The odd start value of count exceeds the buffer size, so a read that succeeds without
        // setting it fails the check below.
        if (LptBidiRead(channel, buffer, capacity, &count) == 0) {
            ADD_FAILURE() << "read failed";
            return all;
        }
        EXPECT_LE(count, capacity);
        all.append(buffer, count);
        // The end mark is sought in the gathered bytes, not in one read, because it can be split.
        // With capacity 3 the ten-byte status report arrives as 3, 3, 3 and 1 bytes, with ESC
        // ending the third read and the space alone in the fourth.
        if (all.size() >= 2 && all.compare(all.size() - 2, 2, "\x1b ") == 0) {
            return all;
        }
    }
}

TEST(LptBidi, RefusesPortsWithoutAWorkingBackend) {
    SimPrinter sim;
    ASSERT_TRUE(sim.Start());
    // WIN.INI maps LPT9 to a socket nobody listens on and LPT8 to a form that is not a simulator,
    // and has no line for LPT2. The last two names must not be taken for LPT1, although a printer
    // is running behind that one.
    for (const char* port : {"LPT9", "LPT8", "LPT2", "", "LPT1;x"}) {
        EXPECT_EQ(LptBidiOpen(0, 0, port), 0u) << port;
        EXPECT_EQ(LptBidiCondition(), lptsim::kConditionNoAnswer) << port;
    }
    EXPECT_EQ(LptBidiOpen(0, 0, nullptr), 0u);
    uint32_t count = 0;
    char byte = 0;
    // No open has succeeded in this test, so 12345 names no channel. Zero is what a failed open
    // returns, and closing it has to fail as well.
    EXPECT_EQ(LptBidiRead(12345, &byte, 1, &count), 0u);
    EXPECT_EQ(LptBidiWrite(12345, &byte, 1, &count), 0u);
    EXPECT_EQ(LptBidiClose(12345), 0u);
    EXPECT_EQ(LptBidiClose(0), 0u);
}

// The conversations that go the same on a Unix-domain socket and on
// loopback TCP, byte for byte as the printer logs them.
class LptBidiStream : public testing::TestWithParam<SimStreamKind> {};

// Each TEST_P of this suite runs once per stream kind. The lambda supplies the test name suffix,
// which googletest restricts to letters, digits and underscores, so the PrintTo text with its
// spaces would not do here.
INSTANTIATE_TEST_SUITE_P(Streams, LptBidiStream,
                         testing::Values(SimStreamKind::Unix, SimStreamKind::Tcp),
                         [](const auto& p) {
                             return p.param == SimStreamKind::Unix ? "Unix" : "Tcp";
                         });

TEST_P(LptBidiStream, DeviceIdWriteReadAndConditionOverOneChannel) {
    SimPrinter sim(GetParam());
    ASSERT_TRUE(sim.Start("lpt.device-id MFG:A;CMD:R00;\nlpt.condition 3\n"));
    uint32_t channel = LptBidiOpen(0, 0, "lpt1");  // port names ignore case, as WIN.INI keys do
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(LptBidiCondition(), 3u);

    char id[64];
    uint32_t length = 0;
    ASSERT_NE(LptBidiDeviceId(channel, id, sizeof id, &length), 0u);
    EXPECT_EQ(std::string(id, length), "MFG:A;CMD:R00;");
    // A buffer too small for the whole ID still counts as success: the ID is cut to the five bytes
    // that fit and length tells how many were stored.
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
    EXPECT_EQ(sim.Log(), "S\nI\nI\nW 121412\nR 3\nR 3\nR 3\nR 3\n");
}

// The TCP form names a loopback endpoint exactly; every other spelling is
// refused before any connection, even one that would reach the printer.
TEST(LptBidi, TcpFormTakesOnlyALoopbackAddressAndPort) {
    SimPrinter sim(SimStreamKind::Tcp);
    // Each {port} becomes the port printersim announced, so several of these lines differ from the
    // accepted form only in spelling. With port 40000, for example, LPT6 asks for port 400000000,
    // far above 65535.
    ASSERT_TRUE(sim.Start("",
                          "LPT2=sim:tcp:0.0.0.0:{port}\r\n"
                          "LPT3=sim:tcp:127.0.0.1:0\r\n"
                          "LPT4=sim:tcp:127.1:{port}\r\n"
                          "LPT5=sim:tcp:localhost:{port}\r\n"
                          "LPT6=sim:tcp:127.0.0.1:{port}0000\r\n"
                          "LPT7=sim:tcp:127.0.0.1\r\n"
                          "LPT10=sim:tcp:\r\n"
                          "LPT11=sim:tcp:127.0.0.1:+{port}\r\n"));
    for (const char* port : {"LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT10", "LPT11"}) {
        EXPECT_EQ(LptBidiOpen(0, 0, port), 0u) << port;
        EXPECT_EQ(LptBidiCondition(), lptsim::kConditionNoAnswer) << port;
    }
    const uint32_t channel = LptBidiOpen(0, 0, "LPT1");
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(LptBidiCondition(), lptsim::kConditionReady);
    EXPECT_NE(LptBidiClose(channel), 0u);
    // The single S belongs to the LPT1 open. Had one of the refused names got as far as the
    // printer, its open would have left another line.
    EXPECT_EQ(sim.Log(), "S\n");
}

TEST_P(LptBidiStream, PrinterKeepsQueuedRepliesAcrossConnections) {
    SimPrinter sim(GetParam());
    ASSERT_TRUE(sim.Start("lpt.chunk 7\n"));
    uint32_t first = LptBidiOpen(0, 0, "LPT1");
    ASSERT_NE(first, 0u);
    char byte = 'x';
    uint32_t count = 0;
    ASSERT_NE(LptBidiWrite(first, &byte, 1, &count), 0u);
    char buffer[16];
    // The status report has ten bytes, and lpt.chunk 7 limits this read to seven of them although
    // the buffer holds sixteen. The remaining three, the digit 1, ESC and a space, must come out
    // of the second connection.
    ASSERT_NE(LptBidiRead(first, buffer, sizeof buffer, &count), 0u);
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
    // The empty report lets the loop start, and the first pass must still see status 17, before
    // the change at 1.5 seconds. ReadAll drains each report to its end mark; leftover bytes would
    // stay queued in the printer and spoil the next connection's report.
    for (bool first = true; report != "\x1bS@0\r0\r1\x1b "; first = false) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "status never changed";
        uint32_t channel = LptBidiOpen(0, 0, "LPT1");
        ASSERT_NE(channel, 0u);
        report = ReadAll(channel, 64);
        ASSERT_NE(LptBidiClose(channel), 0u);
        if (first) {
            EXPECT_EQ(report, "\x1bS@17\r0\r1\x1b ");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Reads the bytes unchanged. A file that cannot be opened yields an empty string, so the caller's
// comparison fails instead of this helper.
std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits (bounded) until the file exists.
bool Appears(const std::string& path) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST_P(LptBidiStream, PrintDataOfEachConnectionIsOneJobFileQueryCommandsAreNot) {
    SimPrinter sim(GetParam());
    ASSERT_TRUE(sim.Start());
    std::string data(200000, '\0');
    for (size_t i = 0; i < data.size(); ++i) {
        // The pattern runs through all byte values, ESC included, without forming a query by
        // accident. Neighbouring bytes differ by 7, or by 8 where i / 251 grows, so 0x1B is
        // followed by 0x22 or 0x23, never by a command letter used below.
        data[i] = static_cast<char>(i * 7 + i / 251);
    }
    // The literal is broken before F, E and D because a hexadecimal escape takes in every hex
    // digit that follows, so \x1bF would be read as one number. The writes pass sizeof query - 1
    // to leave out the closing NUL.
    const char query[] =
        "\x12\x14\x12\x1bT\n\x1b"
        "F\n\x1bM\n\x1bV\n\x1b"
        "E\n\x1bZ\n\x1bL\n\x1b"
        "D\n\x1b ";
    for (int job = 0; job < 2; ++job) {
        uint32_t channel = LptBidiOpen(0, 0, "LPT1");
        ASSERT_NE(channel, 0u);
        uint32_t count = 0;
        ASSERT_NE(LptBidiWrite(channel, query, sizeof query - 1, &count), 0u);
        ASSERT_NE(LptBidiWrite(channel, data.data(), static_cast<uint32_t>(data.size()), &count),
                  0u);
        EXPECT_EQ(count, data.size());
        ASSERT_NE(LptBidiClose(channel), 0u);
    }
    uint32_t queryOnly = LptBidiOpen(0, 0, "LPT1");
    uint32_t count = 0;
    ASSERT_NE(LptBidiWrite(queryOnly, query, sizeof query - 1, &count), 0u);
    ASSERT_NE(LptBidiClose(queryOnly), 0u);
    ASSERT_TRUE(Appears(sim.jobsDir() + "/job-0002.prn"));
    EXPECT_EQ(FileText(sim.jobsDir() + "/job-0001.prn"), data);
    EXPECT_EQ(FileText(sim.jobsDir() + "/job-0002.prn"), data);
    // Stop waits for the process to exit. After that no late job file can appear, so the missing
    // job-0003.prn proves that the connection with queries alone made no job.
    sim.Stop();
    EXPECT_FALSE(std::filesystem::exists(sim.jobsDir() + "/job-0003.prn"));
}

// A busy printer takes part of a write: the call says how much went instead
// of spinning until the printer recovers.
TEST_P(LptBidiStream, StalledPrinterTakesPartOfAWriteAndReportsItsStall) {
    SimPrinter sim(GetParam());
    ASSERT_TRUE(sim.Start("lpt.stall-after 100000\nlpt.stall-seconds 30\nlpt.stall-status 36\n"));
    uint32_t channel = LptBidiOpen(0, 0, "LPT1");
    ASSERT_NE(channel, 0u);
    std::string data(150000, 'x');
    uint32_t count = 0;
    ASSERT_NE(LptBidiWrite(channel, data.data(), static_cast<uint32_t>(data.size()), &count), 0u);
    EXPECT_EQ(count, 100000u);
    // During the stall a write still succeeds but reports zero bytes taken, so callers must look
    // at count and not only at the return value. The 30-second stall is meant to outlast the test.
    ASSERT_NE(LptBidiWrite(channel, data.data(), 10, &count), 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ReadAll(channel, 64), "\x1bS@36\r1\r1\x1b ");
    ASSERT_NE(LptBidiClose(channel), 0u);
    ASSERT_TRUE(Appears(sim.jobsDir() + "/job-0001.prn"));
    EXPECT_EQ(FileText(sim.jobsDir() + "/job-0001.prn").size(), 100000u);
}

TEST(LptBidi, StallEndsAfterItsTimeAndTheRestIsTaken) {
    SimPrinter sim;
    ASSERT_TRUE(sim.Start("lpt.stall-after 10\nlpt.stall-seconds 0.3\n"));
    uint32_t channel = LptBidiOpen(0, 0, "LPT1");
    ASSERT_NE(channel, 0u);
    const std::string data = "0123456789abcdefghij";
    size_t sent = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sent < data.size()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the stall never ended";
        uint32_t count = 0;
        // Each pass resumes at the first byte not yet taken. The first write can move 10 of the 20
        // bytes, later ones report 0 until the 0.3 seconds are over, and then the rest goes
        // through.
        ASSERT_NE(LptBidiWrite(channel, data.data() + sent,
                               static_cast<uint32_t>(data.size() - sent), &count),
                  0u);
        sent += count;
        if (count == 0) {
            EXPECT_EQ(ReadAll(channel, 64), "\x1bS@32\r1\r1\x1b ");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ASSERT_NE(LptBidiClose(channel), 0u);
    ASSERT_TRUE(Appears(sim.jobsDir() + "/job-0001.prn"));
    EXPECT_EQ(FileText(sim.jobsDir() + "/job-0001.prn"), data);
}

TEST_P(LptBidiStream, GoneAndSilentPrinters) {
    SimPrinter sim(GetParam());
    ASSERT_TRUE(sim.Start("lpt.silent 1\nlpt.condition 5\n"));
    uint32_t channel = LptBidiOpen(0, 0, "LPT1");
    ASSERT_NE(channel, 0u);
    char buffer[16];
    uint32_t count = 99;
    // Silence is a successful read of zero bytes, and the start value 99 shows that the call
    // itself stored the zero. ReadAll would never return here, since no end mark comes.
    ASSERT_NE(LptBidiRead(channel, buffer, sizeof buffer, &count), 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(LptBidiCondition(), 5u);

    sim.Stop();
    // Once the process is gone, the read fails and the condition changes from 5 to no answer. The
    // channel still belongs to the caller, so closing it succeeds, while a new open does not.
    EXPECT_EQ(LptBidiRead(channel, buffer, sizeof buffer, &count), 0u);
    EXPECT_EQ(LptBidiCondition(), lptsim::kConditionNoAnswer);
    EXPECT_NE(LptBidiClose(channel), 0u);
    EXPECT_EQ(LptBidiOpen(0, 0, "LPT1"), 0u);
}

}  // namespace
