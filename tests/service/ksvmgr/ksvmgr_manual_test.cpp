// The manual port: the default printer's port from WIN.INI, manual opens
// and closes, and the requests that act on the manual port.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "service/ports/port_context.h"
#include "tests/service/ksvmgr/service_process.h"

namespace {

using namespace ksvctl;

// Fetches the manual port's record through the ordinary port info request. On failure the returned
// context is all zeros, which looks like a port with open count 0, so callers must check result
// before they trust a field.
PortContext manual_context(HWND hwnd, LRESULT& result) {
    std::vector<uint8_t> bytes;
    PortContext c{};
    result = GetPortInfo(hwnd, kManualPort, bytes);
    if (result == 1) {
        std::memcpy(&c, bytes.data(), sizeof c);
    }
    return c;
}

TEST(KsvmgrManual, OpensTheDefaultPrintersPortAndWatchesIt) {
    ServiceProcess service("[windows]\ndevice=Color Laser,TAVDRV,LPT2:,15,45\n");
    // Starting at 9, a value the request does not answer with here, proves that the helper really
    // stored the 0.
    LRESULT result = 9;
    manual_context(service.hwnd, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(service.error_of(0), 0u) << "no code for -1";
    // An empty name asks for the default printer's port, the third comma-separated field of the
    // device entry. The service writes the name it chose back into the string, colon included.
    std::string name;
    ASSERT_EQ(ManOpen(service.hwnd, name), 1);
    EXPECT_EQ(name, "LPT2:");
    PortContext c = manual_context(service.hwnd, result);
    ASSERT_EQ(result, 1);
    EXPECT_STREQ(c.portName, "LPT2:");
    // The braces copy the field into a plain integer, because the gtest macros take their
    // arguments by reference.
    EXPECT_EQ(uint32_t{c.portId}, 1u);
    EXPECT_EQ(uint32_t{c.openCount}, 1u);
    // The manual open starts the watch by itself, with no SetWatch call. Timer 102 follows from
    // port index 1, as 101 + 1.
    EXPECT_EQ(uint32_t{c.watchInterval}, 3000u);
    EXPECT_EQ(uint32_t{c.watchTimer}, 102u);
    uint32_t interval = 0;
    EXPECT_EQ(GetWatch(service.hwnd, 1, interval), 1);
    EXPECT_EQ(interval, 3000u);

    // The trailing colon does not count when names are compared, so this is a second open of the
    // same port and not a request for another one.
    std::string same = "LPT2";
    EXPECT_EQ(ManOpen(service.hwnd, same), 1);
    EXPECT_EQ(uint32_t{manual_context(service.hwnd, result).openCount}, 2u);
    // Clearing the code first makes the zeros below speak for the refused open alone: a different
    // port is turned down without recording an error.
    SetError(service.hwnd, 0, 0);
    std::string other = "LPT3";
    EXPECT_EQ(ManOpen(service.hwnd, other), 0);
    EXPECT_EQ(service.error_of(0), 0u);
    EXPECT_EQ(service.error_of(1), 0u);

    EXPECT_EQ(ManClose(service.hwnd), 1);
    EXPECT_EQ(uint32_t{manual_context(service.hwnd, result).openCount}, 1u);
    // Without this open, the manual close that takes LPT2 from 1 to 0 would be the last close and
    // end the service before the checks below.
    uint32_t lpt1 = 0;
    ASSERT_EQ(OpenPort(service.hwnd, "LPT1", lpt1), 1);  // keeps the service running
    EXPECT_EQ(ManClose(service.hwnd), 1);
    manual_context(service.hwnd, result);
    EXPECT_EQ(result, 0);
    // The final manual close also removes LPT2 from the table, so a further manual close has
    // nothing to act on and answers 0.
    EXPECT_EQ(EnumAllPorts(service.hwnd).names, std::vector<std::string>{"LPT1"});
    EXPECT_EQ(ManClose(service.hwnd), 0);
    ClosePort(service.hwnd, lpt1);
    int code = -1;
    EXPECT_TRUE(service.ended(code));
}

TEST(KsvmgrManual, DefaultPrinterLookups) {
    struct Case {
        const char* winIni;
        const char* port;
        uint32_t manualError;
    };
    // An entry without a port field and a missing entry are different cases: the first opens a
    // port with an empty name and no code, the second falls back to LPT1: with code 4. The space
    // after a comma is kept as part of the name.
    const Case cases[] = {
        {"[windows]\ndevice=Laser,DRV\n", "", 0},
        {"[windows]\ndevice=Laser,DRV,LPT1:\n", "LPT1:", 0},
        // " LPT1:" is a network name that is no address: its watch cannot
        // send (code 52 on the port).
        {"[windows]\ndevice=Laser,DRV, LPT1:\n", " LPT1:", 52},
        {"[windows]\nload=\n", "LPT1:", 4},
        {"", "LPT1:", 4},
    };
    for (const Case& c : cases) {
        // WIN.INI is given when the service starts, so each case needs its own process.
        ServiceProcess service(c.winIni);
        std::string name;
        ASSERT_EQ(ManOpen(service.hwnd, name), 1) << c.winIni;
        EXPECT_EQ(name, c.port) << c.winIni;
        // Code 4 is set before the manual port exists on the first look-up:
        // a second look-up finds the manual port and records it there.
        std::string again;
        ManOpen(service.hwnd, again);
        uint32_t length = 0;
        std::string text;
        // The request returns the error code itself as its result, not a success flag, so 0 here
        // means that no error is stored.
        EXPECT_EQ(ManGetError(service.hwnd, 512, length, text), static_cast<LRESULT>(c.manualError))
            << c.winIni;
    }
}

TEST(KsvmgrManual, ManualCloseOfLpt1KeepsIt) {
    ServiceProcess service("[windows]\ndevice=Laser,DRV,LPT1:\n");
    std::string name;
    ASSERT_EQ(ManOpen(service.hwnd, name), 1);
    ASSERT_EQ(AddPort(service.hwnd, "X"), 1);
    uint32_t x = 0;
    // X stays open so that closing LPT1 does not end the service. Both names must remain
    // afterwards, whereas a manually closed LPT2 would be dropped.
    ASSERT_EQ(OpenPort(service.hwnd, "X", x), 1);
    EXPECT_EQ(ManClose(service.hwnd), 1);
    EXPECT_EQ(EnumAllPorts(service.hwnd).names.size(), 2u);
    LRESULT result = 9;
    manual_context(service.hwnd, result);
    EXPECT_EQ(result, 0);
    ClosePort(service.hwnd, x);
}

TEST(KsvmgrManual, DeletingTheManualPortClearsIt) {
    ServiceProcess service("[windows]\ndevice=Laser,DRV,LPT2:\n");
    std::string name;
    ASSERT_EQ(ManOpen(service.hwnd, name), 1);
    uint32_t lpt1 = 0;
    ASSERT_EQ(OpenPort(service.hwnd, "LPT1", lpt1), 1);
    // An ordinary close by index lowers the same count but leaves the manual selection alone, so
    // the record can still be read at count 0. LPT1 is open already, which keeps the service
    // alive.
    ASSERT_EQ(ClosePort(service.hwnd, 1), 1);  // the manual port stays set at count 0
    LRESULT result = 0;
    EXPECT_EQ(uint32_t{manual_context(service.hwnd, result).openCount}, 0u);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(DeletePort(service.hwnd, "LPT2"), 1);
    manual_context(service.hwnd, result);
    EXPECT_EQ(result, 0);
    // With no manual port, setting a code still answers 1 but leaves nothing to clear, so clearing
    // the same code answers 0.
    EXPECT_EQ(ManSetError(service.hwnd, 3), 1);
    EXPECT_EQ(ManClearError(service.hwnd, 3), 0);
    ClosePort(service.hwnd, lpt1);
}

}  // namespace
