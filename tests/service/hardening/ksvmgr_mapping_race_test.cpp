// A hostile client changing a request's name in its mapping while the real
// ksvmgr handles the request: the service reads the name once, so it sees
// one name or the other, never a name longer than the check it passed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/service/hardening/mapping_attack.h"

namespace {

using namespace hardening;

// Requests until the service has ended or this many have been made.
constexpr int kTries = 20000;
constexpr size_t kMappingBytes = 65536;

struct RaceCase {
    const char* request;
    const char* winIni;
    UINT message;
    const char* mapping;
    std::string name;  // flipped at its NUL: the name, or a 65534-byte text
    // Undoes what the request did, so that the next one does it again.
    LRESULT (*undo)(HWND, const std::string&);
};

LRESULT delete_port(HWND service, const std::string& name) {
    return ksvctl::DeletePort(service, name);
}

LRESULT manual_close(HWND service, const std::string&) {
    return ksvctl::ManClose(service);
}

const RaceCase kCases[] = {
    {"addport", "", KSV_REQ_ADDPORT, KSV_MAP_ADDPORT_L, std::string(100, 'A'), delete_port},
    {"manopen", "[windows]\ndevice=Laser,DRV,LPT2:\n", KSV_REQ_MANOPEN, KSV_MAP_MANOPEN_L,
     "LPT2:", manual_close},
};

TEST(KsvmgrMappingRace, AFlippedNameEndIsReadOnce) {
    for (const RaceCase& c : kCases) {
        SCOPED_TRACE(c.request);
        ServiceProcess service(c.winIni);
        ASSERT_NE(service.hwnd, 0u);
        uint32_t keepAlive = 0;
        ASSERT_EQ(ksvctl::OpenPort(service.hwnd, "LPT1", keepAlive), 1);
        ksvctl::ClientMapping in(c.mapping, kMappingBytes);
        ASSERT_TRUE(in.ok());
        std::memset(in.bytes(), 'A', kMappingBytes - 1);
        std::memcpy(in.bytes(), c.name.c_str(), c.name.size() + 1);
        ByteFlipper flipper(c.mapping, kMappingBytes, c.name.size(), '\0', 'A');
        ASSERT_TRUE(flipper.running());
        int tries = 0;
        for (; tries < kTries && Alive(service.pid); ++tries) {
            if (SendMessageA(service.hwnd, c.message, 0, 0) == 1) {
                c.undo(service.hwnd, c.name);
            }
        }
        flipper.Stop();
        ASSERT_TRUE(Alive(service.pid)) << "the service ended after " << tries << " requests";
        for (const std::string& name : ksvctl::EnumAllPorts(service.hwnd).names) {
            EXPECT_LT(name.size(), ksvctl::kPortNameBytes);
        }
        EXPECT_EQ(ksvctl::ClosePort(service.hwnd, keepAlive), 1);
    }
}

}  // namespace
