// The real ksvmgr when its descriptors run out: clients holding connections
// exhaust a low descriptor limit; the service must neither spin nor stop
// serving once they let go.
#include <gtest/gtest.h>

#include "tests/service/hardening/hardening_fixtures.h"

namespace {

using namespace hardening;
using std::chrono::milliseconds;

TEST(KsvmgrDescriptors, RunningOutNeitherSpinsNorStopsTheService) {
    constexpr rlim_t kDescriptors = 32;
    Service service({-1, kDescriptors});
    ASSERT_NE(service.hwnd, 0u);
    const std::string socketPath = WindowSocketOf(service);
    ASSERT_FALSE(socketPath.empty());
    {
        // More connections than descriptors, from processes within their
        // share each.
        ConnectionHogs hogs(socketPath, 4, 16);
        ASSERT_GT(hogs.connected(), static_cast<int>(kDescriptors));
        std::this_thread::sleep_for(milliseconds(200));
        const long before = service.cpu_ticks();
        std::this_thread::sleep_for(milliseconds(1500));
        const long used = service.cpu_ticks() - before;
        // An idle service uses nothing; a spinning one all of 1.5 s.
        EXPECT_LT(used, sysconf(_SC_CLK_TCK) * 15 / 100) << "clock ticks of CPU time";
        EXPECT_TRUE(service.running());
    }
    // Once the others have gone, a client's request is served.
    const auto end = Clock::now() + std::chrono::seconds(5);
    uint32_t code = 0;
    while (!(ksvctl::SetError(service.hwnd, 0, 77) == 1 &&
             ksvctl::GetError(service.hwnd, 0, code) == 1) &&
           Clock::now() < end) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    EXPECT_EQ(code, 77u);
}

}  // namespace
