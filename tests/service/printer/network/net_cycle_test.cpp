// Query cycles: the masks of each cycle, the short-request model and the
// restart after an unanswered status item.
#include "service/printer/network/net_cycle.h"

#include <gtest/gtest.h>

#include <cstring>

#include "service/printer/models/deployment.h"
#include "service/printer/network/net_items.h"
#include "service/printer/network/net_reply.h"
#include "service/printer/network/net_request.h"
#include "tests/service/printer/network/net_fixtures.h"
#include "tests/service/printer/status_fixtures.h"

namespace {

using net_test::block;
using net_test::bytes;
using net_test::number_item;
using net_test::operator+;
using net_test::text_item;

int reply(net_test::Port& port, const net_test::Bytes& datagram) {
    return ParseReply(port.query, port.record, datagram.data(), datagram.size());
}

TEST(NetCycle, ResetKeepsOnlyTheEventHandles) {
    NetQuery query;
    std::memset(&query, 0xA5, sizeof query);
    ResetNetQuery(query);
    EXPECT_EQ(query.createEvent, 0xA5A5A5A5u);
    EXPECT_EQ(query.recvEvent, 0xA5A5A5A5u);
    EXPECT_EQ(query.fastInterval, 500u);
    NetQuery expected{};
    expected.createEvent = query.createEvent;
    expected.recvEvent = query.recvEvent;
    expected.fastInterval = 500;
    EXPECT_EQ(std::memcmp(&query, &expected, sizeof query), 0);
}

TEST(NetCycle, LaterCyclesAskForTheRepeatedItemsAndPerIndexItems) {
    net_test::Port port;
    ResetNetQuery(port.query);
    PrepareNextCycle(port.query, port.record);
    ASSERT_GT(BuildRequest(port.query, port.record), 0u);
    // The printer answers the counts and the status.
    ASSERT_EQ(reply(port, block(3, number_item(bytes({3, 2, 6, 4}), 0, 1) +
                                       number_item(bytes({2, 2, 7}), 2, 1) +
                                       number_item(bytes({2, 2, 0x0B}), 1, 1))),
              1);
    EXPECT_EQ(CheckUnansweredStatus(port.query, port.record), 1);
    EXPECT_EQ(port.query.cycleCount, 1u);

    PrepareNextCycle(port.query, port.record);
    EXPECT_EQ(port.query.cycleCount, 2u);
    EXPECT_EQ(port.query.sentMask, 0u);
    EXPECT_EQ(port.query.answeredMask, 0u);
    EXPECT_EQ(port.query.wantedMask & kRepeatCycleMask, kRepeatCycleMask);
    const uint32_t length = BuildRequest(port.query, port.record);
    const net_test::Bytes request(port.query.request, port.query.request + length);
    // Status, sub-status and the two trays' names, papers and conditions are
    // all asked for now, the emulation's name and version once each.
    const uint32_t perTray = net_bit::kTrayName | net_bit::kTrayPaper | net_bit::kTrayCondition;
    EXPECT_EQ(port.query.sentMask & perTray, perTray);
    EXPECT_NE(port.query.sentMask & net_bit::kEmulationName, 0u);
    EXPECT_FALSE(NetExchangeComplete(port.query));
    PrepareNextCycle(port.query, port.record);
    EXPECT_TRUE(NetExchangeComplete(port.query));
}

TEST(NetCycle, UnansweredStatusRestartsTheExchange) {
    net_test::Port port;
    ResetNetQuery(port.query);
    PrepareNextCycle(port.query, port.record);
    BuildRequest(port.query, port.record);
    ASSERT_EQ(reply(port, block(1, number_item(bytes({3, 2, 6, 4}), 0, 1))), 1);
    PrepareNextCycle(port.query, port.record);
    BuildRequest(port.query, port.record);
    // The second reply brings everything but the status.
    ASSERT_EQ(reply(port, block(1, number_item(bytes({2, 2, 7}), 1, 1))), 1);
    port.record.status = 0;
    EXPECT_EQ(CheckUnansweredStatus(port.query, port.record), 1);
    EXPECT_EQ(port.record.status, 99u);
    EXPECT_EQ(port.record.trayCount, 0u);
    EXPECT_EQ(port.query.cycleCount, 0u);
    EXPECT_EQ(port.query.knownMask, 0u);
    PrepareNextCycle(port.query, port.record);
    EXPECT_EQ(port.query.wantedMask, kFirstCycleMask);
    EXPECT_EQ(BuildRequest(port.query, port.record), 49u);

    // A status that was answered, or never sent, restarts nothing.
    net_test::Port quiet;
    quiet.query.sentMask = net_bit::kTrayCount;
    quiet.query.cycleCount = 2;
    EXPECT_EQ(CheckUnansweredStatus(quiet.query, quiet.record), 1);
    EXPECT_EQ(quiet.query.cycleCount, 2u);
}

TEST(NetCycle, ShortRequestModelGetsTheShortRequest) {
    status_test::TempDir dir;
    const std::string file = dir.file("wdxmodels.txt");
    status_test::write_file(file, "shortrequest.model=SHORT ONE\n");
    ASSERT_TRUE(LoadDeployment(file));

    net_test::Port port;
    ResetNetQuery(port.query);
    PrepareNextCycle(port.query, port.record);
    BuildRequest(port.query, port.record);
    ASSERT_EQ(reply(port, block(2, text_item(bytes({3, 1, 1, 1}), "SHORT ONE") +
                                       number_item(bytes({3, 2, 6, 4}), 0, 1))),
              1);
    PrepareNextCycle(port.query, port.record);
    EXPECT_EQ(port.query.wantedMask & net_bit::kStatus, 0u);  // not asked again
    EXPECT_NE(port.query.wantedMask & net_bit::kShortRequest, 0u);
    EXPECT_EQ(BuildRequest(port.query, port.record), 6u);
    EXPECT_EQ(port.query.sentMask, net_bit::kNotification);
    EXPECT_EQ(reply(port, bytes({'h', 'b', 'm', 0xFD, 1, 1, 0})), 0);
    EXPECT_EQ(port.query.answeredMask, net_bit::kNotification);
    EXPECT_EQ(CheckUnansweredStatus(port.query, port.record), 1);
    EXPECT_EQ(port.query.cycleCount, 2u);
    LoadDeployment(dir.file("missing"));
}

}  // namespace
