// Decoding reply datagrams into the status record and the query masks.
#include "service/printer/network/net_reply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "service/printer/models/deployment.h"
#include "service/printer/network/net_items.h"
#include "tests/service/printer/network/net_fixtures.h"
#include "tests/service/printer/status_fixtures.h"

namespace {

using net_test::block;
using net_test::Bytes;
using net_test::bytes;
using net_test::index_id;
using net_test::number_item;
using net_test::operator+;
using net_test::text_item;

const Bytes kStatusId = bytes({3, 2, 6, 4});
const Bytes kSubStatusId = bytes({3, 2, 6, 5});
const Bytes kVersionId = bytes({3, 1, 1, 2});
const Bytes kModelId = bytes({3, 1, 1, 1});
const Bytes kTrayCountId = bytes({2, 2, 7});
const Bytes kTrayNameId = bytes({5, 2, 7, 0, 1, 1});
const Bytes kTrayPaperId = bytes({6, 2, 7, 0, 1, 4, 1});
const Bytes kTrayConditionId = bytes({5, 2, 7, 0, 1, 3});
const Bytes kCurrentTrayId = bytes({2, 2, 8});
const Bytes kOptionsId = bytes({3, 2, 0x13, 1});
const Bytes kEmulationCountId = bytes({2, 2, 0x0B});
const Bytes kEmulationNameId = bytes({4, 2, 0x0B, 1, 1});
const Bytes kEmulationVersionId = bytes({4, 2, 0x0B, 1, 3});
const Bytes kCurrentEmulationId = bytes({2, 2, 0x0C});
const Bytes kMemoryId = bytes({3, 2, 0x12, 1});
const Bytes kBinNameId = bytes({5, 2, 9, 0, 1, 1});
const Bytes kBinStatusId = bytes({5, 2, 9, 0, 1, 3});
const Bytes kFontNameId = bytes({5, 2, 0x14, 0, 1, 1});

// Parses a copy of exactly the datagram's bytes, so that the sanitizer sees
// any read past its end.
int parse(net_test::Port& port, const Bytes& datagram) {
    auto copy = std::make_unique<uint8_t[]>(datagram.size());
    if (!datagram.empty()) {
        std::memcpy(copy.get(), datagram.data(), datagram.size());
    }
    return ParseReply(port.query, port.record, copy.get(), datagram.size());
}

TEST(NetReply, NumbersOfEveryLength) {
    struct Case {
        const char* what;
        Bytes item;
        uint32_t bit;
        uint32_t PrinterStatus::*field;
        uint32_t expected;
    };
    const Case cases[] = {
        {"two-byte status keeps its low byte", number_item(kStatusId, 300, 2), net_bit::kStatus,
         &PrinterStatus::status, 44},
        {"one-byte status", number_item(kStatusId, 17, 1), net_bit::kStatus, &PrinterStatus::status,
         17},
        {"three-byte number stays unset", number_item(kStatusId, 5, 3), net_bit::kStatus,
         &PrinterStatus::status, 99},
        {"zero-length number stays unset", number_item(kStatusId, 0, 0), net_bit::kStatus,
         &PrinterStatus::status, 99},
        {"four-byte tray count", number_item(kTrayCountId, 3, 4), net_bit::kTrayCount,
         &PrinterStatus::trayCount, 3},
        {"tray count is also the level count", number_item(kTrayCountId, 3, 4), net_bit::kTrayCount,
         &PrinterStatus::trayLevelCount, 3},
        {"sub-status keeps bit 0", number_item(kSubStatusId, 6, 1), net_bit::kSubStatus,
         &PrinterStatus::subStatus, 0},
        {"memory in KiB", number_item(kMemoryId, 0x00400000, 4), net_bit::kMemory,
         &PrinterStatus::memorySize, 4096},
    };
    for (const Case& c : cases) {
        net_test::Port port;
        port.query.wantedMask = 0xFFFFFFFFu;
        EXPECT_EQ(parse(port, block(1, c.item)), 1) << c.what;
        EXPECT_EQ(port.record.*c.field, c.expected) << c.what;
        EXPECT_EQ(port.query.wantedMask, ~c.bit) << c.what;
        EXPECT_EQ(port.query.answeredMask, c.bit) << c.what;
        EXPECT_EQ(port.query.knownMask, c.bit) << c.what;
    }
    net_test::Port port;
    ASSERT_EQ(parse(port, block(1, number_item(kStatusId, 44, 1))), 1);
    EXPECT_EQ(port.record.errorFlag, 1);
    EXPECT_EQ(port.record.readyFlag, 0);
}

TEST(NetReply, TrayConditionGivesLevelOrMissingCassette) {
    struct Case {
        uint32_t value;
        uint32_t level;
        uint32_t paperSize;
    };
    const Case cases[] = {{0x200, 25, 8}, {0x1, 100, 8},  {0x0, 100, 8},  {0x4, 0, 41},
                          {0x40, 0, 41},  {0x100, 10, 8}, {0x400, 50, 8}, {0x800, 75, 8},
                          {0x202, 0, 8},  {0x10, 0, 8},   {0x1000, 0, 8}};
    for (const Case& c : cases) {
        net_test::Port port;
        port.record.trays[0].paperSize = 8;
        port.record.trayLevels[0].level = 99;
        EXPECT_EQ(parse(port, block(1, number_item(kTrayConditionId, c.value, 4))), 1);
        EXPECT_EQ(port.record.trayLevels[0].level, c.level) << std::hex << c.value;
        EXPECT_EQ(port.record.trays[0].paperSize, c.paperSize) << std::hex << c.value;
    }
}

TEST(NetReply, NamesGoThroughTheNetworkTables) {
    net_test::Port port;
    port.record.trays[1].trayCode = 77;
    port.record.emulations[0] = 1;
    const Bytes items = text_item(kTrayNameId, "Tray1   ") +                  // 1: code 3
                        text_item(index_id(kTrayNameId, 4, 2), "Nowhere") +   // 2: unchanged
                        text_item(kTrayPaperId, "A3R") +                      // 1: 5
                        text_item(index_id(kTrayPaperId, 4, 2), "ZZ") +       // 2: 0
                        text_item(index_id(kBinNameId, 4, 3), "Bin12") +      // bin 3: 18
                        number_item(index_id(kBinStatusId, 4, 3), 0x2, 1) +   // bin 3: 1
                        text_item(index_id(kFontNameId, 4, 2), "GOTHIC") +    // font 2: 13
                        text_item(index_id(kEmulationNameId, 3, 2), "RPS") +  // emulation 2
                        text_item(kEmulationVersionId, "V2.50 ");             // emulation 1 is 1
    ASSERT_EQ(parse(port, block(9, items)), 1);
    EXPECT_EQ(port.record.trays[0].trayCode, 3u);
    EXPECT_EQ(port.record.trayLevels[0].trayCode, 3u);
    EXPECT_EQ(port.record.trays[1].trayCode, 77u);
    EXPECT_EQ(port.record.trays[0].paperSize, 5u);
    EXPECT_EQ(port.record.trays[1].paperSize, 0u);
    EXPECT_EQ(port.record.bins[2].binCode, 18u);
    EXPECT_EQ(port.record.bins[2].binStatus, 1u);
    EXPECT_EQ(port.record.fonts[1], 13u);
    EXPECT_EQ(port.record.emulations[1], 2u);
    EXPECT_STREQ(port.record.versionText2, "V2.50");

    // The version of an emulation other than code 1 is not stored.
    ASSERT_EQ(parse(port, block(1, text_item(index_id(kEmulationVersionId, 3, 2), "V9"))), 1);
    EXPECT_STREQ(port.record.versionText2, "V2.50");
}

TEST(NetReply, TextsLoseTrailingBlanksBeforeTheirNul) {
    struct Case {
        Bytes item;
        const char* stored;
    };
    const Case cases[] = {
        {text_item(kVersionId, "V1.0   "), "V1.0"},
        {text_item(kVersionId, "   "), ""},
        {text_item(kVersionId, "AB ", false), "AB "},  // its last byte is taken as the NUL
        {text_item(kVersionId, "", false), ""},
        {text_item(kVersionId, "123456789012345"), "123456789012345"},
    };
    for (const Case& c : cases) {
        net_test::Port port;
        std::memset(port.record.versionText1, 'x', sizeof port.record.versionText1);
        ASSERT_EQ(parse(port, block(1, c.item)), 1);
        EXPECT_EQ(std::string(port.record.versionText1, strnlen(port.record.versionText1, 16)),
                  c.stored);
    }
}

TEST(NetReply, OptionWords) {
    net_test::Port port;
    port.record.optFinisher = 0x6;
    port.record.optSorter = 4;
    ASSERT_EQ(parse(port, block(1, text_item(kOptionsId, "DuplexUnit,Stapler,10BinSorter"))), 1);
    EXPECT_EQ(port.record.duplexUnit, 1u);
    EXPECT_EQ(port.record.optFinisher, 0x7u);
    EXPECT_EQ(port.record.optSorter, 16u);
    EXPECT_EQ(port.record.optHardDisk, 0u);
    EXPECT_EQ(port.record.optMemorySort, 0u);
    EXPECT_EQ(port.record.optO, 1u);
    EXPECT_EQ(port.record.binCount, 1u);

    ASSERT_EQ(parse(port, block(1, text_item(kOptionsId, "HardDiskUnit ElectronicSort"))), 1);
    EXPECT_EQ(port.record.duplexUnit, 0u);
    EXPECT_EQ(port.record.optFinisher, 0x6u);
    EXPECT_EQ(port.record.optSorter, 16u);  // no sorter word: unchanged
    EXPECT_EQ(port.record.optHardDisk, 1u);
    EXPECT_EQ(port.record.optMemorySort, 1u);

    ASSERT_EQ(parse(port, block(1, text_item(kOptionsId, "ReverseUnit,20BinSorter,stapler"))), 1);
    EXPECT_EQ(port.record.optSorter, 8u);
    EXPECT_EQ(port.record.optFinisher, 0x6u);  // case-sensitive
}

TEST(NetReply, CurrentTrayAndEmulationNeedTheirTables) {
    net_test::Port port;
    // Tray names not answered yet: the current tray changes nothing.
    ASSERT_EQ(
        parse(port, block(2, number_item(kTrayCountId, 2, 1) + number_item(kCurrentTrayId, 2, 1))),
        1);
    EXPECT_EQ(port.record.paperSource, 3u);
    const Bytes trays =
        text_item(kTrayNameId, "Tray1") + text_item(index_id(kTrayNameId, 4, 2), "LCT");
    ASSERT_EQ(parse(port, block(3, trays + number_item(kCurrentTrayId, 2, 1))), 1);
    EXPECT_EQ(port.record.paperSource, 7u);
    ASSERT_EQ(parse(port, block(1, number_item(kCurrentTrayId, 3, 1))), 1);  // beyond trayCount
    EXPECT_EQ(port.record.paperSource, 7u);

    const Bytes emulations = number_item(kEmulationCountId, 3, 1) +
                             text_item(kEmulationNameId, "RPS") +
                             text_item(index_id(kEmulationNameId, 3, 2), "R00") +
                             text_item(index_id(kEmulationNameId, 3, 3), "RTF");
    ASSERT_EQ(parse(port, block(5, emulations + number_item(kCurrentEmulationId, 3, 2))), 1);
    EXPECT_EQ(port.record.activeEmulation, 13u);
    // An unset number picks the first emulation whose code is 1.
    ASSERT_EQ(parse(port, block(1, number_item(kCurrentEmulationId, 3, 3))), 1);
    EXPECT_EQ(port.record.activeEmulation, 1u);
    port.record.activeEmulation = 5;
    ASSERT_EQ(parse(port, block(1, number_item(kCurrentEmulationId, 4, 1))), 1);
    EXPECT_EQ(port.record.activeEmulation, 5u);
}

TEST(NetReply, NotificationSetsThePrintingFlag) {
    net_test::Port port;
    port.query.wantedMask = net_bit::kNotification | net_bit::kShortRequest;
    EXPECT_EQ(parse(port, bytes({'h', 'b', 'm', 0xFD, 1, 1, 0})), 0);
    EXPECT_EQ(port.record.printingFlag, 1);
    EXPECT_EQ(port.query.wantedMask, net_bit::kShortRequest);
    EXPECT_EQ(port.query.answeredMask, net_bit::kNotification);

    EXPECT_EQ(parse(port, bytes({'h', 'b', 'm', 0x10, 2, 9, 9, 0xFD, 1, 0})), 0);
    EXPECT_EQ(port.record.printingFlag, 0);
    // An item that claims more bytes than remain is not used.
    EXPECT_EQ(parse(port, bytes({'h', 'b', 'm', 0xFD, 3, 1})), 0);
    EXPECT_EQ(port.record.printingFlag, 0);
}

TEST(NetReply, ValuesWithoutAFieldAreSteppedOver) {
    net_test::Port port;
    const Bytes skipped = text_item(kVersionId, "1234567890123456") +         // 17 bytes
                          text_item(index_id(kTrayNameId, 4, 65), "Tray2") +  // no tray 65
                          text_item(index_id(kTrayNameId, 4, 0), "Tray2") +   // no tray 0
                          text_item(bytes({3, 9, 9, 9}), "unknown item") +
                          text_item(index_id(kTrayNameId, 4, 17), "Tray3");  // tray, no level
    ASSERT_EQ(parse(port, block(6, skipped + number_item(kStatusId, 0, 1))), 1);
    EXPECT_STREQ(port.record.versionText1, "");
    EXPECT_EQ(port.record.trays[16].trayCode, 5u);
    EXPECT_EQ(port.record.trayLevels[15].trayCode, 0u);
    EXPECT_EQ(port.record.status, 0u);
}

TEST(NetReply, BlocksAndMalformedDatagrams) {
    const Bytes two =
        block(1, number_item(kStatusId, 1, 1)) + block(1, number_item(kSubStatusId, 0, 1));
    net_test::Port port;
    EXPECT_EQ(parse(port, two), 1);
    EXPECT_EQ(port.record.status, 1u);
    EXPECT_EQ(port.record.subStatus, 0u);

    struct Case {
        const char* what;
        Bytes datagram;
    };
    const Case cases[] = {
        {"empty", Bytes{}},
        {"neither header", bytes({'x', 'q', 'k', 4, 2, 0})},
        {"garbage after the items", block(0, Bytes{}) + bytes({'v'})},
        {"identifier length 0", block(1, bytes({0, 0, 0}))},
        {"identifier length 7", block(1, bytes({7, 1, 2, 3, 4, 5, 6, 7, 0, 0}))},
        {"count beyond the items", block(2, number_item(kStatusId, 1, 1))},
        {"header without count", bytes({'v', 'q', 'k', 4, 2})},
    };
    for (const Case& c : cases) {
        net_test::Port fresh;
        const PrinterStatus before = fresh.record;
        EXPECT_EQ(parse(fresh, c.datagram), 0) << c.what;
        if (c.datagram.size() < 6) {
            EXPECT_EQ(std::memcmp(&before, &fresh.record, sizeof before), 0) << c.what;
        }
    }

    // Every cut of a good reply ends the decoding without reading past it.
    const Bytes good = block(3, text_item(kModelId, "MODEL X") + number_item(kStatusId, 2, 2) +
                                    text_item(kOptionsId, "DuplexUnit"));
    for (size_t cut = 0; cut < good.size(); ++cut) {
        net_test::Port fresh;
        EXPECT_EQ(parse(fresh, Bytes(good.begin(), good.begin() + cut)), 0) << cut;
    }
}

TEST(NetReply, ModelNameRefreshesTheModelClass) {
    status_test::TempDir dir;
    const std::string file = dir.file("wdxmodels.txt");
    status_test::write_file(file, "special.model=NET PRINTER 1\nspecial.description=Special one\n");
    ASSERT_TRUE(LoadDeployment(file));

    net_test::Port port;
    ASSERT_EQ(parse(port, block(1, text_item(kModelId, "NET PRINTER 1  "))), 1);
    EXPECT_STREQ(port.record.modelName, "NET PRINTER 1");
    EXPECT_EQ(port.record.modelClass, 120);
    EXPECT_STREQ(port.record.maker, "TAVRO");
    EXPECT_STREQ(port.record.description, "Special one");
    EXPECT_NE(port.query.knownMask & net_bit::kModelName, 0u);

    net_test::Port other;
    ASSERT_EQ(parse(other, block(1, text_item(kModelId, "OTHER"))), 1);
    EXPECT_EQ(other.record.modelClass, 255);
    EXPECT_STREQ(other.record.maker, "");
    LoadDeployment(dir.file("missing"));
}

}  // namespace
