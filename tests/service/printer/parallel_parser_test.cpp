// The parallel reply parser over byte fixtures.
#include "service/printer/parallel_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "service/printer/status_ops.h"

namespace {

using namespace std::string_literals;

// Feeds reply bytes to ParseReplies and checks the printer record it fills, its return code, the
// bytes it leaves in the buffer and the pending flag. Parse appends to what the channel already
// holds, so two calls in a row act like one reply arriving in pieces. Tests that need a clean
// channel partway through call SetUp again themselves. The two condition functions supply the
// printer condition, which decides the outcome when the buffer is empty.
uint32_t WINAPI ConditionNoAnswer() {
    return 5;
}
// Default condition for Parse. With an empty buffer, 0 makes a status read succeed, where the 5
// above makes it fail.
uint32_t WINAPI ConditionReady() {
    return 0;
}

class ParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces the channel of an earlier SetUp call, so a reference taken from info() before
        // that call no longer points to a live record.
        channel_ = std::make_unique<ParallelChannel>();
        InitParallelChannel(*channel_, nullptr);
    }

    int Parse(const std::string& bytes, ParseMode mode = ParseMode::InfoRead,
              LptBidiConditionProc condition = ConditionReady) {
        Append(bytes);
        return ParseReplies(*channel_, mode, condition);
    }

    // Kept apart from Parse because a fatal gtest assertion returns without a value and so needs a
    // void function. The check stops the copy from running past the buffer.
    void Append(const std::string& bytes) {
        ASSERT_LE(channel_->replyLength + bytes.size(), ParallelChannel::kBufferSize);
        std::memcpy(channel_->replyBuffer + channel_->replyLength, bytes.data(), bytes.size());
        channel_->replyLength += static_cast<uint32_t>(bytes.size());
    }

    // Built from the length, not up to a NUL, since replies can contain zero bytes.
    std::string Held() const {
        return std::string(reinterpret_cast<const char*>(channel_->replyBuffer),
                           channel_->replyLength);
    }

    PrinterStatus& info() { return channel_->info; }

    std::unique_ptr<ParallelChannel> channel_;
};

TEST_F(ParserTest, StatusReplies) {
    struct Case {
        std::string bytes;
        uint32_t status, subStatus, paperSource;
    };
    // Preset before each parse, so a field that the reply leaves out can be told from one it sets
    // to 0.
    const uint32_t kKept = 77;  // the field was not in the reply
    // A list such as 40,44 becomes 107 in the low half and the sum 84 in the high half. Number
    // reading stops at the first non-digit, so 36x gives 36 and -1 gives 0. An empty line counts
    // as 0, while a missing line leaves the field alone. The third line is a tray text: 1 gives
    // code 3, T gives 1 and the unknown X gives 0.
    const Case cases[] = {
        {"\x1bS@0\r0\r1\x1b "s, 0, 0, 3},
        {"\x1bS@40,44\r1\x1b "s, 107 + (84u << 16), 1, kKept},
        {"\x1bS@-1\r7\rT\x1b "s, 0, 7, 1},
        {"\x1bS@12\x1b "s, 12, kKept, kKept},
        {"\x1bS@5\r\rX\x1b "s, 5, 0, 0},
        {"\x1bS@36x\r2y\r7\x1b "s, 36, 2, 7},
        {"\x1bS@4294967297\r0\x1b "s, 1, 0, kKept},  // digits wrap as unsigned
    };
    for (const Case& c : cases) {
        SetUp();
        info().subStatus = kKept;
        info().paperSource = kKept;
        EXPECT_EQ(Parse(c.bytes, ParseMode::StatusRead), kParallelReadOk) << c.bytes;
        EXPECT_EQ(info().status, c.status) << c.bytes;
        EXPECT_EQ(info().subStatus, c.subStatus) << c.bytes;
        EXPECT_EQ(info().paperSource, c.paperSource) << c.bytes;
        EXPECT_EQ(channel_->replyLength, 0u);
        EXPECT_EQ(channel_->replyPending, 0u);
    }
}

TEST_F(ParserTest, ListStatusKeepsThirtyTwoNumbersAndSumsAll) {
    std::string list;
    uint32_t sum = 0;
    for (uint32_t n = 1; n <= 40; ++n) {
        list += (n > 1 ? "," : "") + std::to_string(n * 1000);
        sum += n * 1000;
    }
    ASSERT_EQ(Parse("\x1bS@"s + list + "\r0\x1b "s), kParallelReadOk);
    // The sum is 820000, too large for 16 bits. The shift drops its upper part, so 33568 remains
    // in the high half.
    EXPECT_EQ(info().status, 107 + (sum << 16));
    EXPECT_EQ(info().statusListCount, 32u);
    EXPECT_EQ(info().statusList[0], 1000u);
    EXPECT_EQ(info().statusList[31], 32000u);
}

TEST_F(ParserTest, InformationReplies) {
    // Stale values on purpose: the replies below name neither field, and both must come out
    // cleared.
    info().optFinisher = 9;
    info().versionText3[0] = 'x';
    // The literals are split after \x1b because a following C, D, E or F would be read as another
    // hex digit of the escape. The s suffix keeps the zero byte in the last group.
    ASSERT_EQ(Parse("\x1b"
                    "C@1\n\x1bM@128MB\n\x1b"
                    "E@GL2\n\x1b"
                    "F@GOTHIC\r\rKAISHO\rNOFONT\n"
                    "\x1bT@1\r6\r2\r7\n\x1bZ@\r1\r3\r\r2\r0\n\x1bL@1\r0\r26\r1\r99\r4\n"
                    "\x1bV@a\r1.0\rb\r2.0\n\x1b"
                    "D@D\x01\rB\x00\x10\n\x1b "s),
              kParallelReadOk);
    EXPECT_EQ(info().duplexUnit, 1u);
    EXPECT_EQ(info().memorySize, 128u);
    EXPECT_EQ(info().activeEmulation, 12u);
    // The empty line between the names is skipped, but the unknown name is counted and stored as
    // code 0.
    EXPECT_EQ(info().fontCount, 3u);
    EXPECT_EQ(info().fonts[0], 13u);
    EXPECT_EQ(info().fonts[1], 19u);
    EXPECT_EQ(info().fonts[2], 0u);
    ASSERT_EQ(info().trayCount, 2u);
    EXPECT_EQ(info().trays[0].trayCode, 3u);
    EXPECT_EQ(info().trays[0].paperSize, 8u);
    EXPECT_EQ(info().trays[1].trayCode, 4u);
    EXPECT_EQ(info().trays[1].paperSize, 9u);
    // Empty lines before a key are skipped, so the pairs are 1 with 3 and 2 with 0.
    ASSERT_EQ(info().trayLevelCount, 2u);
    EXPECT_EQ(info().trayLevels[1].trayCode, 4u);
    EXPECT_EQ(info().trayLevels[1].level, 0u);
    ASSERT_EQ(info().binCount, 3u);
    EXPECT_EQ(info().bins[1].binCode, 26u);
    // 99 is no known bin text. The entry stays in the list with the no-match value 255.
    EXPECT_EQ(info().bins[2].binCode, 255u);
    EXPECT_EQ(info().bins[2].binStatus, 4u);
    EXPECT_STREQ(info().versionText1, "1.0");
    EXPECT_STREQ(info().versionText2, "2.0");
    EXPECT_STREQ(info().versionText3, "");
    EXPECT_EQ(info().optDuplex, 1u);
    // The two value bytes 00 10 are read high byte first, giving 16.
    EXPECT_EQ(info().optSorter, 16u);
    EXPECT_EQ(info().optFinisher, 0u);
}

TEST_F(ParserTest, ListsStopAtTheirLimits) {
    std::string bins, trays, fonts, levels;
    for (int n = 1; n <= 70; ++n) {
        // The remainder keeps the bin text within 1 to 26. Pair 16 is bin 17 with status 16, the
        // last one stored; pair 70, bin 19 with status 70, would show up if surplus pairs
        // overwrote the last slot.
        bins += std::to_string(n % 26 + 1) + "\r" + std::to_string(n) + "\r";
        trays += "1\r6\r";
        levels += "2\r5\r";
        fonts += "GOTHIC\r";
    }
    ASSERT_EQ(Parse("\x1bL@" + bins + "\n\x1bT@" + trays + "3\n\x1bZ@" + levels + "\n\x1b" + "F@" +
                    fonts + "\n\x1b "),
              kParallelReadOk);
    EXPECT_EQ(info().binCount, 16u);
    EXPECT_EQ(info().bins[15].binStatus, 16u);
    EXPECT_EQ(info().trayCount, 64u);
    EXPECT_EQ(info().trayLevelCount, 16u);
    EXPECT_EQ(info().fontCount, 32u);
    EXPECT_EQ(info().bins[15].binCode, 17u);  // the surplus pairs wrote nothing

    // A key line without its value line is written but not counted.
    SetUp();
    ASSERT_EQ(Parse("\x1bT@1\r6\r2\n\x1b "s), kParallelReadOk);
    EXPECT_EQ(info().trayCount, 1u);
    EXPECT_EQ(info().trays[1].trayCode, 4u);
}

TEST_F(ParserTest, OptionGroupsAndLongVersionTexts) {
    info().optHardDisk = 7;
    ASSERT_EQ(Parse("\x1bV@a\rVERSION-TEXT-TOO-LONG\rb\r2\rc\r3.0\n\x1b"
                    "D@xH\x05\rO\r\x01\rA\n\x1b "s),
              kParallelReadOk);
    // Cut to 15 characters, followed by the NUL.
    EXPECT_STREQ(info().versionText1, "VERSION-TEXT-TO");
    EXPECT_STREQ(info().versionText2, "2");
    EXPECT_STREQ(info().versionText3, "3.0");
    EXPECT_EQ(info().optHardDisk, 1u);  // presence, not the value 5
    EXPECT_EQ(info().optO, 0x0D01u);    // a CR before any value byte is a value byte
    EXPECT_EQ(info().optA, 0u);         // opened, never given a value
    EXPECT_EQ(info().optDuplex, 0u);
}

TEST_F(ParserTest, Framing) {
    // Garbage before the first ESC and unknown letters are stepped over.
    EXPECT_EQ(Parse("junk\x1bQ@whatever\n\x1bM@8\n\x1b "s), kParallelReadOk);
    EXPECT_EQ(info().memorySize, 8u);

    // A reply whose LF has not come yet, or an ESC as the last byte.
    for (const std::string& bytes : {"\x1bM@8\r"s, "\x1bM@"s, "\x1bM"s, "xx\x1b"s}) {
        SetUp();
        EXPECT_EQ(Parse(bytes), kParallelReadBusy);
        EXPECT_EQ(Held(), bytes);
        EXPECT_EQ(channel_->replyPending, 1u);
    }

    // Complete replies without the end marker are kept and read again.
    SetUp();
    EXPECT_EQ(Parse("\x1bM@8\n"s), kParallelReadBusy);
    EXPECT_EQ(info().memorySize, 8u);
    EXPECT_EQ(Held(), "\x1bM@8\n"s);
    // Just the end marker is added; the M reply is still in the buffer from the call before.
    EXPECT_EQ(Parse("\x1b "s), kParallelReadOk);
    EXPECT_EQ(channel_->replyPending, 0u);

    // An end marker consumes what is before it; what follows moves up.
    SetUp();
    // Both complete sets are consumed in one call and the later memory size wins. The result is
    // still busy because an unfinished reply remains, now at the start of the buffer.
    EXPECT_EQ(Parse("\x1bM@8\n\x1b \x1bM@16\n\x1b \x1b"
                    "C@1"s),
              kParallelReadBusy);
    EXPECT_EQ(info().memorySize, 16u);
    EXPECT_EQ(Held(),
              "\x1b"
              "C@1"s);
}

TEST_F(ParserTest, NothingReceived) {
    EXPECT_EQ(ParseReplies(*channel_, ParseMode::StatusRead, ConditionNoAnswer),
              kParallelReadFailed);
    EXPECT_EQ(channel_->replyPending, 0u);
    channel_->replyPending = 1;
    EXPECT_EQ(ParseReplies(*channel_, ParseMode::StatusRead, ConditionReady), kParallelReadOk);
    EXPECT_EQ(channel_->replyPending, 0u);
    // With the same failing condition, an information read reports busy and sets the pending flag
    // instead of failing.
    EXPECT_EQ(ParseReplies(*channel_, ParseMode::InfoRead, ConditionNoAnswer), kParallelReadBusy);
    EXPECT_EQ(channel_->replyPending, 1u);
}

// Cut anywhere, a reply set parses to the same record as when whole.
TEST_F(ParserTest, RepliesCutIntoPiecesGiveTheWholeResult) {
    const std::string set =
        "\x1bS@40,44\r0\r2\x1b"
        "C@1\n\x1bM@64\n\x1b"
        "E@RPS\n\x1b"
        "F@CHUMINCYO\rGOTHIC\n\x1bT@T\r6\r1\r6\n\x1bZ@1\r3\n\x1bL@1\r0\r2\r1\n"
        "\x1bV@P\r1.00\rE\r2.10\rF\r3.00\n\x1b"
        "D@D\x01\rH\x01\rB\x00\x10\n\x1b "s;
    ASSERT_EQ(Parse(set), kParallelReadOk);
    // Copied by value, because the SetUp calls in the loop destroy the channel that holds the
    // record.
    PrinterStatus whole = info();
    // Runs from 1 to size - 1, so neither piece is empty. Replies complete in the first piece are
    // parsed again with the second, so reading a reply twice must not double its list entries.
    for (size_t cut = 1; cut < set.size(); ++cut) {
        SetUp();
        ASSERT_EQ(Parse(set.substr(0, cut)), kParallelReadBusy) << cut;
        ASSERT_EQ(Parse(set.substr(cut)), kParallelReadOk) << cut;
        // Compares the record as raw bytes, so a field added later is covered without a change
        // here.
        EXPECT_EQ(std::memcmp(&info(), &whole, sizeof whole), 0) << cut;
    }
}

}  // namespace
