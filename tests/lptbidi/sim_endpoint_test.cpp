// The loopback endpoints of the simulator's TCP form, as lptbidi and
// printersim parse them.
#include "lptbidi/sim_endpoint.h"

#include <gtest/gtest.h>

namespace {

// A table of texts goes through ParseLoopbackEndpoint, which must accept exactly four decimal
// bytes starting with 127, a colon and a port up to 65535, and must leave its output alone
// otherwise.
TEST(SimEndpoint, TakesFourDecimalBytesOfTheLoopbackRangeAndAPort) {
    struct Case {
        const char* text;
        bool taken;
        uint32_t address;
        uint16_t port;
    };
    const Case cases[] = {
        {"127.0.0.1:9100", true, 0x7F000001, 9100},
        {"127.255.254.3:65535", true, 0x7FFFFE03, 65535},
        {"127.0.0.1:0", true, 0x7F000001, 0},
        {"127.000.000.001:00080", true, 0x7F000001, 80},
        {"128.0.0.1:9100", false, 0, 0},
        {"126.255.255.255:9100", false, 0, 0},
        {"0.0.0.0:9100", false, 0, 0},
        {"10.0.0.1:9100", false, 0, 0},
        {"127.0.0.256:9100", false, 0, 0},
        {"127.0.0.1:65536", false, 0, 0},
        {"127.0.0.1:100000", false, 0, 0},
        {"127.0.0.1:", false, 0, 0},
        {"127.0.0.1", false, 0, 0},
        {"127.1:9100", false, 0, 0},
        {"127.0.0.0.1:9100", false, 0, 0},
        {"127.0.0.1:9100 ", false, 0, 0},
        {" 127.0.0.1:9100", false, 0, 0},
        {"127.0.0.1:+9100", false, 0, 0},
        {"127.0.0.1:-1", false, 0, 0},
        {"127.0.0.0001:9100", false, 0, 0},
        {"127..0.1:9100", false, 0, 0},
        {"localhost:9100", false, 0, 0},
        {"[::1]:9100", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects 1 or 2, so a refused parse that stored anything, even zeros, would show.
        lptsim::LoopbackEndpoint endpoint{1, 2};
        ASSERT_EQ(lptsim::ParseLoopbackEndpoint(c.text, endpoint), c.taken);
        EXPECT_EQ(endpoint.address, c.taken ? c.address : 1u) << "left alone when refused";
        EXPECT_EQ(endpoint.port, c.taken ? c.port : 2u);
    }
}

}  // namespace
