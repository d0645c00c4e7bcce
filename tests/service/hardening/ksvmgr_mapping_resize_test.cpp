// A hostile client cutting a request mapping's object down to nothing and
// growing it back while the real ksvmgr reads or writes the mapping: the
// service survives, answers 0 or 1, and serves sound replies afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/service/hardening/mapping_attack.h"

namespace {

using namespace hardening;

constexpr int kRequests = 4000;

// A mapping of the request: its name, size and first u32.
struct Made {
    const char* name;
    size_t bytes;
    uint32_t value;
};

struct ResizeCase {
    const char* request;
    UINT message;
    WPARAM wParam;
    Made attacked;  // cut and regrown; setlog's holds the port's own settings
    Made other;     // left alone; none when its name is null
};

const ResizeCase kCases[] = {
    {"getportinfo (out)",
     KSV_REQ_GETPORTINFO,
     0,
     {KSV_MAP_GETPORTINFO_L, sizeof(KsvPortContext), 0},
     {}},
    {"setlog (in)", KSV_REQ_SETLOG, 0, {KSV_MAP_SETLOG_L, sizeof(KsvLogSettings), 0}, {}},
    {"getlog (out)", KSV_REQ_GETLOG, 0, {KSV_MAP_GETLOG_L, sizeof(KsvLogSettings), 0}, {}},
    {"enumport names (out, sized)",
     KSV_REQ_ENUMPORT,
     1,
     {KSV_MAP_ENUMPORT_W, 8192, 0},
     {KSV_MAP_ENUMPORT_L, 4, 8192}},
    {"enumport sizes (in and out)",
     KSV_REQ_ENUMPORT,
     1,
     {KSV_MAP_ENUMPORT_L, 4, 8192},
     {KSV_MAP_ENUMPORT_W, 8192, 0}},
    {"manopen (text buffer in and out)",
     KSV_REQ_MANOPEN,
     0,
     {KSV_MAP_MANOPEN_L, KSV_PORT_NAME_BYTES, 0},
     {}},
};

TEST(KsvmgrMappingResize, ACutObjectNeitherCrashesNorCorruptsTheService) {
    for (const ResizeCase& c : kCases) {
        SCOPED_TRACE(c.request);
        ServiceProcess service("[windows]\ndevice=Laser,DRV,LPT1:\n");
        ASSERT_NE(service.hwnd, 0u);
        uint32_t keepAlive = 0;
        ASSERT_EQ(ksvctl::OpenPort(service.hwnd, "LPT1", keepAlive), 1);
        std::vector<uint8_t> settings;
        ASSERT_EQ(ksvctl::GetLog(service.hwnd, 0, settings), 1);
        {
            ksvctl::ClientMapping attacked(c.attacked.name, c.attacked.bytes);
            ASSERT_TRUE(attacked.ok());
            std::string fill(c.attacked.bytes, '\0');
            std::memcpy(fill.data(), &c.attacked.value, std::min(fill.size(), sizeof(uint32_t)));
            if (c.message == KSV_REQ_SETLOG) {
                fill.assign(settings.begin(), settings.end());
            }
            std::unique_ptr<ksvctl::ClientMapping> other;
            if (c.other.name != nullptr) {
                other = std::make_unique<ksvctl::ClientMapping>(c.other.name, c.other.bytes);
                other->set_u32(c.other.value);
            }
            ObjectResizer resizer(ObjectFileOf(service.runtime, c.attacked.name), c.attacked.bytes,
                                  0, fill);
            ASSERT_TRUE(resizer.running());
            int unsound = 0;
            int tries = 0;
            for (; tries < kRequests && Alive(service.pid); ++tries) {
                const LRESULT result = SendMessageA(service.hwnd, c.message, c.wParam, 0);
                unsound += result != 0 && result != 1;
            }
            resizer.Stop();
            ASSERT_TRUE(Alive(service.pid)) << "the service ended after " << tries << " requests";
            EXPECT_EQ(unsound, 0);
        }
        std::vector<uint8_t> context;
        ASSERT_EQ(ksvctl::GetPortInfo(service.hwnd, 0, context), 1);
        EXPECT_STREQ(reinterpret_cast<const char*>(context.data() + 4), "LPT1");
        if (c.message == KSV_REQ_SETLOG) {
            // Each byte the settings' own or the zero of a regrown object.
            std::vector<uint8_t> after;
            ASSERT_EQ(ksvctl::GetLog(service.hwnd, 0, after), 1);
            ASSERT_EQ(after.size(), settings.size());
            for (size_t i = 0; i < after.size(); ++i) {
                ASSERT_TRUE(after[i] == settings[i] || after[i] == 0) << "byte " << i;
            }
        }
        const ksvctl::EnumReply ports = ksvctl::EnumAllPorts(service.hwnd);
        EXPECT_EQ(ports.result, 1);
        EXPECT_FALSE(ports.names.empty());
        EXPECT_EQ(ports.names.front(), "LPT1");
    }
}

}  // namespace
