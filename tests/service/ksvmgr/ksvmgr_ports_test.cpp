// Adding, finding, opening, closing and deleting ports through the
// requests, with the error codes each failure leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "service/ports/port_context.h"
#include "tests/service/ksvmgr/service_process.h"

namespace {

using namespace ksvctl;

// Asks for the port's whole record through GetPortInfo and copies it byte for byte, so the reply
// has to be at least sizeof(PortContext) long. A refused request gives a record of zeros instead
// of failing the test, so an expected value other than zero also proves that the port exists.
PortContext context_of(HWND hwnd, uint32_t key) {
    std::vector<uint8_t> bytes;
    PortContext c{};
    if (GetPortInfo(hwnd, key, bytes) == 1) {
        std::memcpy(&c, bytes.data(), sizeof c);
    }
    return c;
}

// The service starts with LPT1 as port 0. The trailing colon is not part of the name, so this add
// finds that port: it reports success, leaves code 13 on port 0 and the port count stays at one.
TEST(KsvmgrPorts, AddingAnExistingNameSucceedsWithCode13) {
    ServiceProcess service;
    EXPECT_EQ(AddPort(service.hwnd, "LPT1:"), 1);
    EXPECT_EQ(service.error_of(0), 13u);
    EXPECT_EQ(EnumAllPorts(service.hwnd).names.size(), 1u);
}

// A port is local for a plain LPT name, with or without its colon, unless the ini text maps that
// name to a network share, as it does for LPT3 here.
TEST(KsvmgrPorts, ClassificationOfNames) {
    ServiceProcess service("[Network]\nLPT3=\\\\SERVER\\PRN\n");
    struct Case {
        const char* name;
        uint32_t isLocal;
    };
    // The lower-case "lpt1" is added as a port of its own rather than matched to LPT1. A match
    // would add no port and shift the later ids down, and the portId check below would fail.
    const Case cases[] = {{"LPT2:", 1}, {"lpt1", 0}, {"LPT3", 0}, {"192.168.0.9", 0}, {"COM1", 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(AddPort(service.hwnd, c.name), 1);
    }
    // Slots are handed out in the order of adding, starting at 1 because LPT1 holds 0, so id 3
    // belongs to cases[2], LPT3.
    for (uint32_t id = 1; id <= 5; ++id) {
        PortContext c = context_of(service.hwnd, id);
        EXPECT_EQ(uint32_t{c.isLocal}, cases[id - 1].isLocal) << c.portName;
        EXPECT_EQ(uint32_t{c.printerStatus.portIsLocal}, uint32_t{c.isLocal});
        EXPECT_EQ(uint32_t{c.portId}, id);
    }
    EXPECT_EQ(uint32_t{context_of(service.hwnd, 0).isLocal}, 1u);
}

// LPT1 holds slot 0 and P1 to P31 fill slots 1 to 31, so P32 is the 33rd port and is refused with
// code 12.
TEST(KsvmgrPorts, ThirtyTwoPortsAndSlotReuse) {
    ServiceProcess service;
    for (int i = 1; i < 32; ++i) {
        ASSERT_EQ(AddPort(service.hwnd, "P" + std::to_string(i)), 1);
    }
    EXPECT_EQ(AddPort(service.hwnd, "P32"), 0);
    EXPECT_EQ(service.error_of(0), 12u);
    EXPECT_EQ(uint32_t{context_of(service.hwnd, 31).portId}, 31u);
    ASSERT_EQ(DeletePort(service.hwnd, "P5"), 1);
    ASSERT_EQ(AddPort(service.hwnd, "NEW"), 1);
    // NEW takes the freed slot 5, yet it is listed last: the list follows the order of adding, not
    // the slot number.
    EXPECT_EQ(std::string(context_of(service.hwnd, 5).portName), "NEW");
    EXPECT_EQ(EnumAllPorts(service.hwnd).names.back(), "NEW");
}

// A handle is the open count shifted left by 16 bits plus the port's key. The second open of port
// 1 gives 0x00020001, and "NET:" counts as the same port as "NET".
TEST(KsvmgrPorts, HandlesCarryTheOpenCountAndTheHighHalfIsIgnored) {
    ServiceProcess service;
    ASSERT_EQ(AddPort(service.hwnd, "NET"), 1);
    uint32_t first = 0;
    uint32_t second = 0;
    ASSERT_EQ(OpenPort(service.hwnd, "NET", first), 1);
    ASSERT_EQ(OpenPort(service.hwnd, "NET:", second), 1);
    EXPECT_EQ(first, 0x00010001u);
    EXPECT_EQ(second, 0x00020001u);
    // No open ever returned this handle; the low half alone selects port 1, for setting the code
    // and for reading it back.
    EXPECT_EQ(SetError(service.hwnd, 0x00030001u, 61), 1);
    EXPECT_EQ(service.error_of(1), 61u);
    EXPECT_EQ(service.error_of(0x7FFF0001u), 61u);
    PortContext c = context_of(service.hwnd, second);
    EXPECT_EQ(uint32_t{c.openCount}, 2u);
    EXPECT_EQ(uint32_t{c.opened}, 1u);
    EXPECT_EQ(uint32_t{c.printerStatus.status}, 99u);  // reset by the first open
    EXPECT_EQ(uint32_t{c.needFullStatus}, 1u);
    EXPECT_EQ(uint32_t{c.needInfoRead}, 1u);
    ClosePort(service.hwnd, first);
    ClosePort(service.hwnd, second);
}

// The loop opens the port 32768 times, one more than 0x7FFF. The last open still succeeds, but the
// count stays at 0x7FFF, which with key 0 gives the handle 0x7FFF0000.
TEST(KsvmgrPorts, OpenCountSaturatesAt7FFF) {
    ServiceProcess service;
    uint32_t handle = 0;
    for (int i = 0; i < 0x8000; ++i) {
        ASSERT_EQ(OpenPort(service.hwnd, "LPT1", handle), 1);
    }
    EXPECT_EQ(handle, 0x7FFF0000u);
    EXPECT_EQ(uint32_t{context_of(service.hwnd, 0).openCount}, 0x7FFFu);
}

TEST(KsvmgrPorts, FailuresAndTheirCodes) {
    ServiceProcess service;
    // Starts with a value other than zero to show that a failed open writes 0 into the handle.
    uint32_t handle = 0xFFFF;
    EXPECT_EQ(OpenPort(service.hwnd, "NOPE", handle), 0);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(service.error_of(0), 6u);
    EXPECT_EQ(EnumAllPorts(service.hwnd).names.size(), 1u);  // open adds nothing

    ASSERT_EQ(AddPort(service.hwnd, "NET"), 1);
    ASSERT_EQ(OpenPort(service.hwnd, "NET", handle), 1);
    // An open port cannot be deleted. The code goes to port 0, as it does for a name or key that
    // matches no port.
    EXPECT_EQ(DeletePort(service.hwnd, "NET"), 0);
    EXPECT_EQ(service.error_of(0), 14u);
    EXPECT_EQ(DeletePort(service.hwnd, "GONE"), 0);
    EXPECT_EQ(service.error_of(0), 6u);
    uint32_t interval = 0xFFFF;
    EXPECT_EQ(GetWatch(service.hwnd, 9, interval), 0);
    EXPECT_EQ(interval, 0u);
    EXPECT_EQ(service.error_of(0), 2u);
    {
        // Sends the request directly, with a marker in the mapping, to see that a refused request
        // writes nothing: key 9 has no port, so the marker must survive.
        ClientMapping out("fmap_geterror_l", 4);
        out.set_u32(0xABCD);
        EXPECT_EQ(SendMessageA(service.hwnd, kWmUser + 31, 9, 0), 0);
        EXPECT_EQ(out.u32(), 0xABCDu) << "mapping untouched";
    }
    EXPECT_EQ(ClosePort(service.hwnd, 9), 0);

    // With port 0 gone, codes due on port 0 are dropped.
    ASSERT_EQ(DeletePort(service.hwnd, "LPT1"), 1);
    // Clears the code of port 1, the port still there. The failing request for key 7 would report
    // on port 0, and the zero read afterwards shows that its code did not land on port 1 instead.
    EXPECT_EQ(SetError(service.hwnd, 1, 0), 1);
    EXPECT_EQ(SetError(service.hwnd, 7, 3), 0);
    EXPECT_EQ(service.error_of(1), 0u);
    ClosePort(service.hwnd, handle);
}

TEST(KsvmgrPorts, LongNamesAreRefused) {
    ServiceProcess service;
    // 519 characters is the longest name accepted. One more is refused rather than cut short, by
    // open as well as by add.
    EXPECT_EQ(AddPort(service.hwnd, std::string(519, 'N')), 1);
    EXPECT_EQ(AddPort(service.hwnd, std::string(520, 'N')), 0);
    EXPECT_EQ(AddPort(service.hwnd, std::string(4000, 'N')), 0);
    EnumReply r = EnumAllPorts(service.hwnd);
    ASSERT_EQ(r.names.size(), 2u);
    EXPECT_EQ(r.names[1].size(), 519u);
    uint32_t handle = 0;
    EXPECT_EQ(OpenPort(service.hwnd, std::string(520, 'N'), handle), 0);
}

TEST(KsvmgrPorts, LogSettingsRoundTripByteForByte) {
    ServiceProcess service;
    std::vector<uint8_t> settings(ksvctl::kLogSettingsBytes);
    for (size_t i = 0; i < settings.size(); ++i) {
        // Neighbouring bytes differ and the pattern repeats only after 256 bytes (1, 8, 15, and so
        // on), so a shifted or shortened copy would not compare equal.
        settings[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    EXPECT_EQ(SetLog(service.hwnd, 0, settings), 1);
    std::vector<uint8_t> back;
    // The low half of 0x50000 is 0, so this reads port 0, the port just set.
    EXPECT_EQ(GetLog(service.hwnd, 0x50000, back), 1);
    EXPECT_EQ(back, settings);
    EXPECT_EQ(SetLog(service.hwnd, 4, settings), 0);
    const PortContext context = context_of(service.hwnd, 0);
    EXPECT_EQ(0, std::memcmp(&context.logSettings, settings.data(), settings.size()));
}

}  // namespace
