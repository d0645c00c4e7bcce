// printersim's garbage replies against the service's own reply parser.
#include <gtest/gtest.h>

#include <string>

#include "service/printer/network/net_reply.h"
#include "tools/printersim/udp_side.h"

namespace {

TEST(PrinterSimGarbage, NoGarbageIsAReplyAndEveryFormOccurs) {
    const std::string blockHead("vqk\x04\x02", 5);
    size_t blockHeads = 0, notificationHeads = 0, oversize = 0, plain = 0;
    for (uint32_t request = 1; request <= 256; ++request) {
        const std::string datagram = GarbageReply(request);
        ASSERT_FALSE(datagram.empty());
        // The same number must always give the same bytes, because the fault test calls the
        // function again to know what to expect.
        EXPECT_EQ(datagram, GarbageReply(request));
        NetQuery query{};
        PrinterStatus record{};
        // 0 means that the service's parser takes the datagram for no reply at all.
        EXPECT_EQ(ParseReply(query, record, reinterpret_cast<const uint8_t*>(datagram.data()),
                             datagram.size()),
                  0)
            << "request " << request;
        // Size is tested first, so a long datagram counts as oversize whatever it starts with, and
        // each one is counted once.
        if (datagram.size() > 2048) {
            ++oversize;
        } else if (datagram.starts_with(blockHead)) {
            ++blockHeads;
        } else if (datagram.starts_with("hbm")) {
            ++notificationHeads;
        } else {
            ++plain;
        }
    }
    // The four counts add up to 256, or 64 each if shared evenly; every form must reach more than
    // half of that.
    EXPECT_GT(blockHeads, 32u);
    EXPECT_GT(notificationHeads, 32u);
    EXPECT_GT(oversize, 32u);
    EXPECT_GT(plain, 32u);
}

}  // namespace
