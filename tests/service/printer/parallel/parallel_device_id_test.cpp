// Device-ID decoding and the query command.
#include "service/printer/parallel/parallel_device_id.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace std::string_literals;

class DeviceIdTest : public ::testing::Test {
protected:
    void SetUp() override { info_ = PrinterStatus{}; }

    bool Parse(const std::string& id) { return ParseDeviceId(id.data(), id.size(), info_, keys_); }

    PrinterStatus& info() { return info_; }

    PrinterStatus info_;
    uint32_t keys_ = 0;
};

TEST_F(DeviceIdTest, AcceptsAllSixKeysAndSkipsEmptyCommands) {
    EXPECT_TRUE(Parse("MFG:X;CMD:R00,RPS,,GL2;MDL:M;CLS:PRINTER;DES:D;CID:Z;"));
    EXPECT_EQ(keys_, kDeviceIdAllKeys);
    EXPECT_STREQ(info().maker, "X");
    EXPECT_STREQ(info().modelName, "M");
    EXPECT_STREQ(info().description, "D");
    ASSERT_EQ(info().emulationCount, 3u);
    EXPECT_EQ(info().emulations[0], 1u);
    EXPECT_EQ(info().emulations[1], 2u);
    EXPECT_EQ(info().emulations[2], 12u);
}

TEST_F(DeviceIdTest, MissingKeysAreRefused) {
    struct Case {
        std::string id;
        uint32_t keys;
    };
    const Case cases[] = {
        {"MFG:X;CMD:R00;MDL:M;CLS:PRINTER;DES:D;"s, 31},        // no CID
        {"MFG:X;CMD:R00;MDL:M;CLS:PRINTER;DES:D;CID:Z"s, 31},   // last value lacks ';'
        {"MFG:X;CMD:R00;MDL:M;CLS:PRINTER;DES:D;CID:"s, 31},    // key at the very end
        {"mfg:X;CMD:R00;MDL:M;CLS:PRINTER;DES:D;CID:Z;"s, 62},  // keys are case-sensitive
        {"MFG:X;CMD:R00;MDL:M;CLS:P\0DES:D;CID:Z;"s, 7},        // the text ends at a NUL
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_FALSE(Parse(c.id)) << c.id;
        EXPECT_EQ(keys_, c.keys) << c.id;
        EXPECT_STREQ(info().modelName, "M") << c.id;  // found values are kept
    }
}

TEST_F(DeviceIdTest, FieldsAreCutAndCommandsLimited) {
    std::string commands;
    for (int n = 0; n < 40; ++n) {
        commands += n == 0 ? "RGL" : ",R00";
    }
    std::string longModel(300, 'm');
    EXPECT_TRUE(Parse("XMFG:MAKER-NAME-LONGER-THAN-SIXTEEN;MFG:B;CMD:" + commands +
                      ";MDL:" + longModel + ";CLS:;DES:D;CID:Z;"));
    EXPECT_STREQ(info().maker, "MAKER-NAME-LONG");  // first occurrence, cut to 15 bytes
    EXPECT_EQ(std::string(info().modelName), longModel.substr(0, 255));
    EXPECT_EQ(info().emulationCount, 32u);
    EXPECT_EQ(info().emulations[0], 11u);
}

TEST_F(DeviceIdTest, EmptyIdClearsNamesAndAbsentCommandsStoreNothing) {
    std::strcpy(info().maker, "OLD");
    std::strcpy(info().modelName, "OLD");
    std::strcpy(info().description, "OLD");
    info().emulationCount = 5;
    EXPECT_FALSE(Parse(""));
    EXPECT_STREQ(info().maker, "");
    EXPECT_STREQ(info().modelName, "");
    EXPECT_STREQ(info().description, "OLD");
    EXPECT_EQ(info().emulationCount, 0u);

    // Another ID's commands are not taken over.
    EXPECT_TRUE(Parse("MFG:X;CMD:R00,RPS;MDL:M;CLS:P;DES:D;CID:Z;"));
    EXPECT_FALSE(Parse("MFG:X;MDL:M;CLS:P;DES:D;CID:Z;"));
    EXPECT_EQ(keys_, kDeviceIdAllKeys & ~kDeviceIdCmd);
    EXPECT_EQ(info().emulationCount, 0u);
}

TEST(QueryCommand, IsTheTwentyNineBytes) {
    const uint8_t expected[] = {0x12, 0x14, 0x12, 0x1B, 0x54, 0x0A, 0x1B, 0x46, 0x0A, 0x1B,
                                0x4D, 0x0A, 0x1B, 0x56, 0x0A, 0x1B, 0x45, 0x0A, 0x1B, 0x5A,
                                0x0A, 0x1B, 0x4C, 0x0A, 0x1B, 0x44, 0x0A, 0x1B, 0x20};
    ASSERT_EQ(kParallelQueryCommand.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(kParallelQueryCommand.data(), expected, sizeof expected), 0);
}

}  // namespace
