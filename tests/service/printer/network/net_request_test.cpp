// The request datagram built from the query masks.
#include "service/printer/network/net_request.h"

#include <gtest/gtest.h>

#include <string>

#include "service/printer/network/net_cycle.h"
#include "service/printer/network/net_items.h"
#include "tests/service/printer/network/net_fixtures.h"

namespace {

using net_test::Bytes;
using net_test::bytes;
using net_test::operator+;

Bytes built(net_test::Port& port) {
    const uint32_t length = BuildRequest(port.query, port.record);
    return Bytes(port.query.request, port.query.request + length);
}

// Each identifier as the item table of the protocol writes it ("ii" for the
// index byte), against the constexpr rows.
TEST(NetItems, IdentifiersMatchTheirDefinitions) {
    struct Row {
        uint32_t bit;
        const char* hex;
        NetValue value;
    };
    const Row rows[] = {
        {0x1, "03 01 01 01", NetValue::Text},
        {0x2, "03 01 01 02", NetValue::Text},
        {0x4, "03 02 06 04", NetValue::Number},
        {0x8, "03 02 06 05", NetValue::Number},
        {0x10, "02 02 0B", NetValue::Number},
        {0x20, "04 02 0B ii 01", NetValue::Text},
        {0x40, "04 02 0B ii 03", NetValue::Text},
        {0x100, "02 02 07", NetValue::Number},
        {0x200, "05 02 07 00 ii 01", NetValue::Text},
        {0x400, "06 02 07 00 ii 04 01", NetValue::Text},
        {0x800, "02 02 08", NetValue::Number},
        {0x1000, "03 02 13 01", NetValue::Text},
        {0x40000, "02 02 0C", NetValue::Number},
        {0x80000, "03 02 12 01", NetValue::Number},
        {0x100000, "02 02 09", NetValue::Number},
        {0x200000, "05 02 09 00 ii 01", NetValue::Text},
        {0x400000, "05 02 09 00 ii 03", NetValue::Number},
        {0x800000, "05 02 07 00 ii 03", NetValue::Number},
        {0x2000000, "02 02 14", NetValue::Number},
        {0x4000000, "05 02 14 00 ii 01", NetValue::Text},
    };
    ASSERT_EQ(std::size(rows), std::size(kNetItems));
    for (const Row& row : rows) {
        const NetItem* item = FindNetItem(row.bit);
        ASSERT_NE(item, nullptr) << row.bit;
        std::string hex;
        char part[4];
        std::snprintf(part, sizeof part, "%02X", item->length);
        hex += part;
        for (uint8_t i = 0; i < item->length; ++i) {
            if (i == item->indexAt) {
                hex += " ii";
            } else {
                std::snprintf(part, sizeof part, " %02X", item->bytes[i]);
                hex += part;
            }
        }
        EXPECT_EQ(hex, row.hex) << std::hex << row.bit;
        EXPECT_EQ(item->value, row.value) << std::hex << row.bit;
    }
    for (const auto* order : {std::data(kRequestOrder), std::data(kReplyMatchOrder)}) {
        uint32_t all = 0;
        for (size_t i = 0; i < std::size(kNetItems); ++i) {
            EXPECT_NE(FindNetItem(order[i]), nullptr);
            all |= order[i];
        }
        EXPECT_EQ(std::popcount(all), static_cast<int>(std::size(kNetItems)));
    }
}

TEST(NetRequest, FirstRequestAsksForTwelveItemsIn49Bytes) {
    net_test::Port port;
    ResetNetQuery(port.query);
    PrepareNextCycle(port.query, port.record);
    EXPECT_EQ(port.query.wantedMask, 0xFEFCFFFFu);
    const Bytes expected = bytes({0x21, 0x02, 'H',  'B', 'M', 0x04, 0x0C,     //
                                  3,    1,    1,    1,   3,   2,    6,    4,  // 0x1 0x4
                                  3,    2,    6,    5,   3,   2,    0x13, 1,  // 0x8 0x1000
                                  3,    1,    1,    2,   2,   2,    7,        // 0x2 0x100
                                  2,    2,    8,    2,   2,   9,              // 0x800 0x100000
                                  2,    2,    0x14, 3,   2,   0x12, 1,        // 0x2000000 0x80000
                                  2,    2,    0x0B, 2,   2,   0x0C});         // 0x10 0x40000
    EXPECT_EQ(built(port), expected);
    EXPECT_EQ(expected.size(), 49u);
    EXPECT_EQ(port.query.sentMask, 0x21C191Fu);
    // Per-index items with unknown counts stay wanted for a later cycle.
    EXPECT_EQ(port.query.wantedMask, 0xFEFCFFFFu);
}

TEST(NetRequest, PerIndexItemsFollowTheKnownCount) {
    net_test::Port port;
    port.query.wantedMask = net_bit::kTrayName | net_bit::kFontName;
    port.query.knownMask = net_bit::kTrayCount | net_bit::kFontCount;
    port.record.trayCount = 2;
    port.record.fontCount = 0;
    EXPECT_EQ(built(port), bytes({0x21, 0x02, 'H', 'B', 'M', 4, 2,  //
                                  5, 2, 7, 0, 1, 1, 5, 2, 7, 0, 2, 1}));
    EXPECT_EQ(port.query.sentMask, net_bit::kTrayName);

    // A count the printer has not given yet: nothing to ask, buffer emptied.
    net_test::Port unknown;
    unknown.record.trayCount = 2;
    unknown.query.wantedMask = net_bit::kTrayName;
    unknown.query.request[0] = 0x77;
    EXPECT_EQ(BuildRequest(unknown.query, unknown.record), 0u);
    EXPECT_EQ(unknown.query.request[0], 0);
    EXPECT_EQ(unknown.query.sentMask, 0u);
    EXPECT_EQ(unknown.query.wantedMask, net_bit::kTrayName);
}

TEST(NetRequest, ItemCountWrapsAndOverlongRequestsGiveZero) {
    net_test::Port port;
    port.query.wantedMask = net_bit::kFontName;
    port.query.knownMask = net_bit::kFontCount;
    port.record.fontCount = 300;  // 300 x 6 bytes still fit
    const Bytes request = built(port);
    ASSERT_EQ(request.size(), 7u + 300u * 6u);
    EXPECT_EQ(request[6], 300 % 256);
    EXPECT_EQ(Bytes(request.end() - 6, request.end()), bytes({5, 2, 0x14, 0, 300 & 0xFF, 1}));

    port.record.fontCount = 341;  // 7 + 341 x 6 would pass 2048
    EXPECT_EQ(BuildRequest(port.query, port.record), 0u);
    port.record.fontCount = 340;  // 7 + 340 x 6 = 2047
    EXPECT_EQ(BuildRequest(port.query, port.record), 2047u);
}

TEST(NetRequest, ShortBitsSelectTheSixByteRequest) {
    for (uint32_t bit : {net_bit::kShortA, net_bit::kShortRequest, net_bit::kNotification}) {
        net_test::Port port;
        port.query.wantedMask = bit | net_bit::kStatus;
        EXPECT_EQ(built(port), bytes({0x21, 0x02, 'H', 'B', 'M', 0x01})) << bit;
        EXPECT_EQ(port.query.sentMask, net_bit::kNotification);
    }
}

}  // namespace
