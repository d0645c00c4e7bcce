// What crosses the boundary in the mappings: enumport packing, the
// too-small mapping and the unterminated name, mangeterror texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "service/ports/error_codes.h"
#include "tests/service/ksvmgr/service_process.h"

namespace {

using namespace ksvctl;

constexpr UINT kEnumPort = kWmUser + 10;
constexpr UINT kGetPortInfo = kWmUser + 20;
constexpr UINT kManGetError = kWmUser + 36;
// Buffers are filled with this value before a request, so a byte that still holds it was not
// written.
constexpr uint8_t kSentinel = 0xA5;

TEST(KsvmgrMappings, EnumportSizeQueryWithNoCapacity) {
    ServiceProcess service;
    EnumReply r = EnumPorts(service.hwnd, false, 0);
    EXPECT_EQ(r.result, 0);
    // The size counts the terminator: "LPT1" is 4 + 1 = 5 bytes. A capacity of 0 is thus a way to
    // ask for the size, at the price of code 4 on port 0.
    EXPECT_EQ(r.needed, 5u);
    EXPECT_EQ(service.error_of(0), 4u);
}

TEST(KsvmgrMappings, EnumportWithExactCapacityWritesNothingBeyond) {
    ServiceProcess service;
    ASSERT_EQ(AddPort(service.hwnd, "10.0.0.7"), 1);
    // The names take 5 + 9 = 14 bytes. The literal is split because "\0" directly followed by "10"
    // would be read as one octal escape, and the explicit length keeps the NULs inside the string.
    const std::string packed(
        "LPT1\0"
        "10.0.0.7\0",
        14);
    ClientMapping sizes("fmap_enumport_l", 4);
    ClientMapping names("fmap_enumport_w", 64);
    std::memset(names.bytes(), kSentinel, names.size());
    sizes.set_u32(14);
    EXPECT_EQ(SendMessageA(service.hwnd, kEnumPort, 1, 0), 1);
    EXPECT_EQ(sizes.u32(), 14u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(names.bytes()), 14), packed);
    EXPECT_EQ(names.bytes()[14], kSentinel);
    // One byte short: the first name only, and code 4.
    std::memset(names.bytes(), kSentinel, names.size());
    // After the first name 13 - 5 = 8 bytes are left and the second needs 9, so it is left out
    // whole. The size reply still gives the full 14, which tells the caller what to retry with.
    sizes.set_u32(13);
    EXPECT_EQ(SendMessageA(service.hwnd, kEnumPort, 1, 0), 0);
    EXPECT_EQ(sizes.u32(), 14u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(names.bytes()), 6), std::string("LPT1\0\xA5", 6));
    EXPECT_EQ(service.error_of(0), 4u);
}

TEST(KsvmgrMappings, EnumportOfAnEmptyTable) {
    ServiceProcess service;
    ASSERT_EQ(DeletePort(service.hwnd, "LPT1"), 1);
    // An empty table succeeds even at capacity 0, yet the size reply is 5, the same as for LPT1
    // alone. The size therefore does not show whether there are ports.
    EnumReply r = EnumPorts(service.hwnd, true, 0);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.needed, 5u);
}

TEST(KsvmgrMappings, EnumportCapacityBeyondTheMappingFails) {
    ServiceProcess service;
    ClientMapping sizes("fmap_enumport_l", 4);
    ClientMapping names("fmap_enumport_w", 3);
    // The capacity is the client's claim and the mapping holds only 3 bytes. The claim is checked
    // before any reply, so even the size stays at 100 instead of becoming the needed 5.
    sizes.set_u32(100);
    EXPECT_EQ(SendMessageA(service.hwnd, kEnumPort, 1, 0), 0);
    EXPECT_EQ(sizes.u32(), 100u) << "nothing written";
}

TEST(KsvmgrMappings, TooSmallOrMissingMappingsChangeNothing) {
    ServiceProcess service;
    // Code 33 is a marker for the whole test: none of the refusals below may record an error of
    // its own, so it must still be there at the end.
    ASSERT_EQ(SetError(service.hwnd, 0, 33), 1);
    {
        // Each block closes its mappings when it ends. The request after this one relies on that
        // to find no mapping under the same name.
        ClientMapping small("fmap_getportinfo_l", 10714);
        std::memset(small.bytes(), kSentinel, small.size());
        EXPECT_EQ(SendMessageA(service.hwnd, kGetPortInfo, 0, 0), 0);
        EXPECT_EQ(small.bytes()[0], kSentinel);
        EXPECT_EQ(small.bytes()[10713], kSentinel);
    }
    EXPECT_EQ(SendMessageA(service.hwnd, kGetPortInfo, 0, 0), 0);  // no mapping at all
    {
        ClientMapping small("fmap_geterror_l", 3);
        EXPECT_EQ(SendMessageA(service.hwnd, kWmUser + 31, 0, 0), 0);
    }
    {
        // All 8 bytes are nonzero, so a plain string read would run off the end of the mapping.
        // The name has to be refused and no port added.
        ClientMapping name("fmap_addport_l", 8);
        std::memset(name.bytes(), 'X', name.size());  // no NUL inside
        EXPECT_EQ(SendMessageA(service.hwnd, kWmUser + 11, 0, 0), 0);
    }
    {
        // The name is valid, but there is nowhere to return the handle. The request must fail
        // before it counts an open that the client would not know about.
        ClientMapping in("fmap_portopen_l", 8);
        in.set_text("LPT1");
        EXPECT_EQ(SendMessageA(service.hwnd, kWmUser + 13, 0, 0), 0);  // no _w mapping
    }
    {
        ClientMapping buffer("fmap_manopen_l", 519);
        EXPECT_EQ(SendMessageA(service.hwnd, kWmUser + 38, 0, 0), 0);
    }
    EXPECT_EQ(service.error_of(0), 33u);
    EXPECT_EQ(EnumAllPorts(service.hwnd).names.size(), 1u);
    std::vector<uint8_t> info;
    ASSERT_EQ(GetPortInfo(service.hwnd, 0, info), 1);
    EXPECT_EQ(info[0], 0u) << "LPT1 was not opened";
}

// Names longer than any port name, their NUL near or far: refused as names
// (code 6), while a text with no NUL anywhere in its mapping changes nothing.
TEST(KsvmgrMappings, LongNamesAreNoPortsAndUnendedOnesChangeNothing) {
    ServiceProcess service;
    const std::string longest(519, 'X');
    ASSERT_EQ(AddPort(service.hwnd, longest), 1);
    struct Case {
        const char* what;
        std::string text;
        size_t mappingBytes;  // the text's NUL, when it has one, ends the mapping
        LRESULT result;
        uint32_t code;  // on port 0 afterwards; 33 when none was recorded
    };
    const Case cases[] = {
        {"600 bytes", std::string(600, 'A'), 601, 0, 6},
        {"the longest name, a colon and more", longest + ":" + std::string(100, 'Z'), 621, 0, 6},
        {"70000 bytes", std::string(70000, 'A'), 70001, 0, 6},
        {"no NUL in 70000 bytes", std::string(70000, 'A'), 70000, 0, 33},
        {"the longest name and a colon", longest + ":", 521, 1, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetError(service.hwnd, 0, 33), 1);
        {
            ClientMapping name("fmap_deleteport_l", c.mappingBytes);
            ASSERT_TRUE(name.ok());
            std::memcpy(name.bytes(), c.text.data(), std::min(c.text.size(), name.size()));
            if (c.text.size() < name.size()) {
                name.bytes()[c.text.size()] = 0;
            }
            EXPECT_EQ(SendMessageA(service.hwnd, kWmUser + 12, 0, 0), c.result);
        }
        EXPECT_EQ(service.error_of(0), c.code);
    }
    EXPECT_EQ(EnumAllPorts(service.hwnd).names, std::vector<std::string>{"LPT1"});
}

TEST(KsvmgrMappings, ManualErrorTextsAndTheirLengths) {
    ServiceProcess service("[windows]\ndevice=Laser,DRV,LPT1:\n");
    std::string name;
    ASSERT_EQ(ManOpen(service.hwnd, name), 1);
    for (uint32_t code = 1; code <= 6; ++code) {
        ASSERT_EQ(ManSetError(service.hwnd, code), 1);
        uint32_t length = 0;
        std::string text;
        EXPECT_EQ(ManGetError(service.hwnd, 512, length, text), static_cast<LRESULT>(code));
        EXPECT_EQ(text, std::string(ManualErrorText(code)));
        // The reported length leaves out the terminator, unlike the sizes in the enumport reply.
        EXPECT_EQ(length, text.size());
    }
    EXPECT_EQ(ToUtf8(std::string(ManualErrorText(6))), "\u5370\u5237\u4e2d\u3067\u3059\u3002");
    EXPECT_EQ(ToUtf8(std::string(ManualErrorText(2))),
              "TAVRO\u30d7\u30ea\u30f3\u30bf\u3092\u63a5\u7d9a\u3057\u3066\u304f\u3060\u3055\u3044"
              "\u3002");
    // Capacity equal to the length: the length is reported, the text is not copied.
    ManSetError(service.hwnd, 6);
    {
        // The text for code 6 is six characters of two bytes each, 12 in all, so a capacity of 12
        // has no room for the NUL. Only the first byte is cleared, leaving an empty string, and
        // the result is still the code.
        ClientMapping text("fmap_mangeterror_w", 12);
        ClientMapping sizes("fmap_mangeterror_l", 4);
        std::memset(text.bytes(), kSentinel, text.size());
        sizes.set_u32(12);
        EXPECT_EQ(SendMessageA(service.hwnd, kManGetError, 0, 0), 6);
        EXPECT_EQ(sizes.u32(), 12u);
        EXPECT_EQ(text.bytes()[0], 0u);
        EXPECT_EQ(text.bytes()[1], kSentinel);
        // A capacity beyond the text mapping: refused, nothing written.
        sizes.set_u32(13);
        // The previous call set this byte to 0, so it needs the sentinel again before it can show
        // that the refused call wrote nothing.
        text.bytes()[0] = kSentinel;
        EXPECT_EQ(SendMessageA(service.hwnd, kManGetError, 0, 0), 0);
        EXPECT_EQ(sizes.u32(), 13u);
        EXPECT_EQ(text.bytes()[0], kSentinel);
    }
    // A code without a text: cleared replies, the code as result.
    ManSetError(service.hwnd, 40);
    // Both variables start with something in them, so the checks prove that the replies were
    // really cleared.
    uint32_t length = 9;
    std::string none = "x";
    EXPECT_EQ(ManGetError(service.hwnd, 512, length, none), 40);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(none, "");
    // Clearing works only with the code that is stored: 41 leaves 40 in place, and 40 then removes
    // it. The manual port is LPT1 here, so the result shows on port 0.
    EXPECT_EQ(ManClearError(service.hwnd, 41), 0);
    EXPECT_EQ(ManClearError(service.hwnd, 40), 1);
    EXPECT_EQ(service.error_of(0), 0u);
}

}  // namespace
