// The parallel channel through the real lptbidi and a printersim process.
#include "service/printer/parallel/parallel_channel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "service/printer/models/deployment.h"
#include "service/printer/status/status_ops.h"
#include "tests/lptbidi/sim_process.h"

namespace {

constexpr char kQueryWrite[] = "W 1214121b540a1b460a1b4d0a1b560a1b450a1b5a0a1b4c0a1b440a1b20\n";

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        channel_ = std::make_unique<ParallelChannel>();
        InitParallelChannel(*channel_, nullptr);
        ResetPrinterStatus(port_);
    }

    void TearDown() override {
        if (channel_->inUse != 0) {
            EXPECT_EQ(ParallelClose(*channel_), 1);
        }
    }

    bool Open() { return ParallelOpen(*channel_, "LPT1") != 0; }

    // Calls a read until it is no longer busy; the answer and the calls made.
    template <typename Read>
    std::pair<int, int> UntilDone(Read read) {
        int calls = 0;
        int answer = kParallelReadBusy;
        while (answer == kParallelReadBusy && calls < 50) {
            answer = read();
            ++calls;
        }
        return {answer, calls};
    }

    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
    }

    SimPrinter sim_;
    std::unique_ptr<ParallelChannel> channel_;
    PrinterStatus port_{};
};

TEST_F(ChannelTest, OneHolderAtATime) {
    ASSERT_TRUE(sim_.Start());
    EXPECT_EQ(ParallelOpen(*channel_, "LPT9"), 0u);  // no printer behind it
    EXPECT_EQ(channel_->inUse, 0u);
    ASSERT_TRUE(Open());
    EXPECT_EQ(ParallelOpen(*channel_, "LPT1"), 0u);
    EXPECT_EQ(ParallelClose(*channel_), 1);
    ASSERT_TRUE(Open());
    EXPECT_STREQ(channel_->portName, "LPT1");
}

TEST_F(ChannelTest, StatusReadWithDeviceIdAndModel) {
    const std::string special = Deployment().specialModelId;
    ASSERT_TRUE(sim_.Start("lpt.status 17\nlpt.sub-status 0\nlpt.tray 2\nlpt.mdl " +
                           (special.empty() ? std::string("PLAIN") : special) + "\n"));
    ASSERT_TRUE(Open());
    EXPECT_EQ(ParallelStatusRead(*channel_, port_, 1), kParallelReadOk);
    EXPECT_EQ(port_.status, 17u);
    EXPECT_EQ(port_.subStatus, 0u);
    EXPECT_EQ(port_.paperSource, 4u);
    EXPECT_EQ(port_.readyFlag, 1);
    EXPECT_EQ(port_.errorFlag, 0);
    EXPECT_EQ(ParallelCurrent(*channel_).info.emulationCount, 3u);

    char maker[16];
    EXPECT_EQ(ParallelMakerCopy(ParallelCurrent(*channel_), maker, sizeof maker), 1);
    EXPECT_STREQ(maker, "TAVRO");
    char model[256];
    uint8_t modelClass = 0;
    EXPECT_EQ(ParallelModelRead(ParallelCurrent(*channel_), model, sizeof model, modelClass),
              special.empty() ? 0 : 1);
    EXPECT_EQ(modelClass, special.empty() ? 255 : 120);
    char description[256];
    EXPECT_EQ(ParallelDescriptionRead(ParallelCurrent(*channel_), description, sizeof description),
              1);
    EXPECT_STREQ(description, "Simulated colour page printer");
    EXPECT_EQ(sim_.Log(), "I\nR 2048\n");
}

TEST_F(ChannelTest, RefusedDeviceIdFailsBothReads) {
    ASSERT_TRUE(sim_.Start("lpt.device-id MFG:TAVRO;CMD:R00;MDL:M;CLS:PRINTER;DES:D;\n"));
    ASSERT_TRUE(Open());
    EXPECT_EQ(ParallelStatusRead(*channel_, port_, 1), kParallelReadFailed);
    EXPECT_EQ(ParallelInfoRead(*channel_, port_), kParallelReadFailed);
    EXPECT_EQ(Count(sim_.Log(), "W "), 0u);  // no query sent
    EXPECT_EQ(port_.status, 99u);
    EXPECT_EQ(ParallelStatusRead(*channel_, port_, 0), kParallelReadOk);
    EXPECT_EQ(port_.status, 0u);
}

TEST_F(ChannelTest, InformationReadCopiesTheWholeRecord) {
    ASSERT_TRUE(sim_.Start());
    ASSERT_TRUE(Open());
    port_.portIsLocal = 1;
    EXPECT_EQ(ParallelInfoRead(*channel_, port_), kParallelReadOk);
    EXPECT_EQ(Count(sim_.Log(), kQueryWrite), 1u);
    EXPECT_EQ(port_.recordSize, 2400u);
    EXPECT_EQ(port_.status, 0u);
    EXPECT_EQ(port_.trayCount, 3u);
    EXPECT_EQ(port_.trays[0].trayCode, 1u);
    EXPECT_EQ(port_.memorySize, 64u);
    EXPECT_STREQ(port_.versionText3, "3.00");
    EXPECT_EQ(port_.optSorter, 16u);
    EXPECT_STREQ(port_.maker, "TAVRO");
    EXPECT_EQ(port_.readyFlag, 1);
    EXPECT_EQ(port_.errorFlag, 0);
    EXPECT_EQ(std::memcmp(&port_, &ParallelCurrent(*channel_).info, sizeof port_), 0);
}

TEST_F(ChannelTest, RepliesInPiecesAnswerBusyUntilComplete) {
    ASSERT_TRUE(sim_.Start("lpt.chunk 16\nlpt.status 36\n"));
    ASSERT_TRUE(Open());
    auto [answer, calls] = UntilDone([&] { return ParallelInfoRead(*channel_, port_); });
    EXPECT_EQ(answer, kParallelReadOk);
    EXPECT_GT(calls, 5);
    EXPECT_EQ(Count(sim_.Log(), kQueryWrite), 1u);  // no new query while one is pending
    EXPECT_EQ(port_.status, 36u);
    EXPECT_EQ(port_.errorFlag, 1);
    EXPECT_EQ(port_.readyFlag, 0);

    std::tie(answer, calls) = UntilDone([&] { return ParallelStatusRead(*channel_, port_, 0); });
    EXPECT_EQ(answer, kParallelReadOk);
    EXPECT_EQ(calls, 1);  // the status report is 11 bytes
}

// LPT1 (the fixture's printer) answers 12 bytes a read and leaves its reply
// unfinished; LPT2, polled in between, reads only its own printer's bytes,
// and LPT1's reply goes on where it stopped.
TEST_F(ChannelTest, EachPortKeepsItsOwnUnfinishedReply) {
    SimPrinter quick;
    std::ofstream(std::string(std::getenv("KSVMGR_DRIVE_C")) + "/WINDOWS/WIN.INI")
        << "[lptbidi]\r\nLPT1=sim:" << sim_.socket() << "\r\nLPT2=sim:" << quick.socket() << "\r\n";
    ASSERT_TRUE(sim_.Start("lpt.chunk 12\nlpt.status 17\nlpt.mdl SLOW MODEL\n"));
    ASSERT_TRUE(quick.Start("lpt.status 18\nlpt.mdl QUICK MODEL\n"));

    ASSERT_TRUE(Open());
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(ParallelInfoRead(*channel_, port_), kParallelReadBusy);
    }
    ASSERT_EQ(ParallelClose(*channel_), 1);

    PrinterStatus quickPort{};
    ResetPrinterStatus(quickPort);
    ASSERT_NE(ParallelOpen(*channel_, "LPT2"), 0u);
    EXPECT_EQ(ParallelStatusRead(*channel_, quickPort, 1), kParallelReadOk);
    EXPECT_EQ(quickPort.status, 18u);
    EXPECT_EQ(UntilDone([&] { return ParallelInfoRead(*channel_, quickPort); }).first,
              kParallelReadOk);
    EXPECT_EQ(quickPort.status, 18u);
    EXPECT_STREQ(quickPort.modelName, "QUICK MODEL");
    ASSERT_EQ(ParallelClose(*channel_), 1);

    ASSERT_TRUE(Open());
    EXPECT_EQ(UntilDone([&] { return ParallelInfoRead(*channel_, port_); }).first, kParallelReadOk);
    EXPECT_EQ(Count(sim_.Log(), kQueryWrite), 1u);  // the first query's reply, finished
    EXPECT_EQ(port_.status, 17u);
    char model[256];
    uint8_t modelClass = 0;
    ParallelModelRead(ParallelCurrent(*channel_), model, sizeof model, modelClass);
    EXPECT_STREQ(model, "SLOW MODEL");
    EXPECT_EQ(ParallelCurrent(*channel_).info.trayCount, 3u);

    // Each port's model stays its own, whichever port was opened last.
    const ParallelConversation* quickTalk = ParallelConversationFor(*channel_, "LPT2");
    ASSERT_NE(quickTalk, nullptr);
    ParallelModelRead(*quickTalk, model, sizeof model, modelClass);
    EXPECT_STREQ(model, "QUICK MODEL");
    EXPECT_EQ(ParallelConversationFor(*channel_, "LPT3"), nullptr);
}

TEST_F(ChannelTest, NothingReceivedAsksTheCondition) {
    ASSERT_TRUE(sim_.Start("lpt.silent 1\nlpt.condition 5\n"));
    ASSERT_TRUE(Open());
    EXPECT_EQ(ParallelStatusRead(*channel_, port_, 0), kParallelReadFailed);
    EXPECT_EQ(ParallelCurrent(*channel_).replyPending, 0u);
    sim_.Stop();
    ASSERT_TRUE(sim_.Start("lpt.silent 1\nlpt.condition 4\n"));
    port_.status = 1234;
    ParallelCurrent(*channel_).replyPending = 1;
    EXPECT_EQ(ParallelStatusRead(*channel_, port_, 0), kParallelReadOk);
    EXPECT_EQ(port_.status, 99u);  // the last known status: nothing heard yet
    EXPECT_EQ(ParallelCurrent(*channel_).replyPending, 0u);
}

TEST_F(ChannelTest, PrinterThatGoesAwayLeavesTheChannelClosable) {
    ASSERT_TRUE(sim_.Start());
    ASSERT_TRUE(Open());
    sim_.Stop();
    EXPECT_EQ(ParallelStatusRead(*channel_, port_, 0), kParallelReadFailed);
    EXPECT_EQ(ParallelClose(*channel_), 1);
    EXPECT_FALSE(Open());
    ASSERT_TRUE(sim_.Start());
    ASSERT_TRUE(Open());
    EXPECT_EQ(ParallelStatusRead(*channel_, port_, 1), kParallelReadOk);
}

TEST_F(ChannelTest, FullBufferWithoutAReplySetStartsOver) {
    ASSERT_TRUE(
        sim_.Start("lpt.status-reply " + std::string(2100, 'x') + "\\eS@18\\r0\\r1\\e\\s\n"));
    ASSERT_TRUE(Open());
    EXPECT_EQ(ParallelStatusRead(*channel_, port_, 0), kParallelReadBusy);
    EXPECT_EQ(ParallelCurrent(*channel_).replyLength, ParallelChannel::kBufferSize);
    EXPECT_EQ(ParallelStatusRead(*channel_, port_, 0), kParallelReadOk);
    EXPECT_EQ(port_.status, 18u);
}

}  // namespace
