// ksvctl when another client already holds a request's mapping at a size
// too small for the request: it neither writes nor reads past the view it
// got, asks the service nothing, says why and exits with status 75.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/service/ksvmgr/service_process.h"
#include "tests/tools/tool_process.h"

namespace {

constexpr int kExitNotAsked = 75;
constexpr uint8_t kSentinel = 0xA5;

struct SmallCase {
    std::vector<std::string> args;
    const char* mapping;  // held by the test at `bytes`
    size_t bytes;
    size_t needed;
};

const SmallCase kCases[] = {
    {{"addport", std::string(9000, 'N')}, KSV_MAP_ADDPORT_L, 100, 9001},
    {{"enumport"}, KSV_MAP_ENUMPORT_W, 1, 5},
    {{"portinfo", "0"}, KSV_MAP_GETPORTINFO_L, 4096, sizeof(KsvPortContext)},
    {{"prninfo", "0"}, KSV_MAP_GETPRNINFO_L, 100, sizeof(KsvPrinterStatus)},
    {{"manopen"}, KSV_MAP_MANOPEN_L, 16, KSV_PORT_NAME_BYTES},
    {{"suspend", "LPT1"}, KSV_MAP_SUSPEND_L, 8, sizeof(KsvSuspendReply)},
    {{"manerror", "get"}, KSV_MAP_MANGETERROR_W, 64, 512},
};

TEST(KsvctlSmallMapping, AMappingHeldSmallerFailsTheRequestClearly) {
    ServiceProcess service;
    ASSERT_NE(service.hwnd, 0u);
    for (const SmallCase& c : kCases) {
        SCOPED_TRACE(c.args.front());
        ksvctl::ClientMapping held(c.mapping, c.bytes);
        ASSERT_TRUE(held.ok());
        std::memset(held.bytes(), kSentinel, held.size());
        const tooltest::ToolRun run = tooltest::run_tool("ksvctl", c.args);
        EXPECT_EQ(run.status, kExitNotAsked) << run.errors;
        EXPECT_EQ(run.output, "");
        const std::string reason = std::string(c.mapping) + " is held by another client at " +
                                   std::to_string(c.bytes) + " bytes, fewer than the " +
                                   std::to_string(c.needed) + " this request needs";
        EXPECT_NE(run.errors.find("ksvctl: " + reason), std::string::npos) << run.errors;
        EXPECT_EQ(std::vector<uint8_t>(held.bytes(), held.bytes() + held.size()),
                  std::vector<uint8_t>(c.bytes, kSentinel));
    }
    // Nothing reached the service.
    const ksvctl::EnumReply ports = ksvctl::EnumAllPorts(service.hwnd);
    EXPECT_EQ(ports.names, std::vector<std::string>{"LPT1"});
    std::vector<uint8_t> context;
    ASSERT_EQ(ksvctl::GetPortInfo(service.hwnd, 0, context), 1);
    EXPECT_EQ(context[0], 0u) << "LPT1 was opened";
}

}  // namespace
