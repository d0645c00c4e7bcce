// The DLL start-up: loading a deliverable-shaped module calls its DllMain
// with process attach and the module's load address, unloading it with
// process detach; a refused attach is reported.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/dll_main.h"

namespace {

// The fixture loads the probe module and reads back what its DllMain logged. SetUp must set
// KSV_PROBE_LOG before load calls dlopen, because the attach runs inside that call; notifications
// then parses the file into pairs to compare with the address load returned.
class DllStartup : public testing::Test {
protected:
    void SetUp() override {
        const char* build = std::getenv("KSV_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        module = std::string(build) + "/lib/libdll_startup_probe.so";
        log = testing::TempDir() + "dll_startup_" + std::to_string(getpid()) + ".log";
        // The probe appends to its log, so a file left by an earlier run would add false
        // notifications.
        std::remove(log.c_str());
        setenv("KSV_PROBE_LOG", log.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("KSV_PROBE_LOG");
        unsetenv("KSV_PROBE_REFUSE");
        std::remove(log.c_str());
    }

    // The notifications logged so far, as (reason, instance) pairs.
    std::vector<std::pair<DWORD, HINSTANCE>> notifications() const {
        std::vector<std::pair<DWORD, HINSTANCE>> seen;
        std::ifstream in(log);
        DWORD reason = 0;
        HINSTANCE instance = 0;
        // Extraction stops at the end of the file, and a log that was never created gives an empty
        // list.
        while (in >> reason >> instance) {
            seen.emplace_back(reason, instance);
        }
        return seen;
    }

    // Loads the probe and answers its load address's low 32 bits.
    HINSTANCE load(void*& handle) const {
        handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            ADD_FAILURE() << dlerror();
            return 0;
        }
        Dl_info info{};
        // The marker lies inside the probe, so dladdr on it yields the base address of that module
        // and not of the test program.
        EXPECT_NE(dladdr(dlsym(handle, "dll_startup_probe_marker"), &info), 0);
        return static_cast<HINSTANCE>(reinterpret_cast<uintptr_t>(info.dli_fbase));
    }

    std::string module, log;
};

TEST_F(DllStartup, LoadAttachesAndUnloadDetachesWithTheLoadAddress) {
    void* handle = nullptr;
    const HINSTANCE instance = load(handle);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(instance, 0u);
    const std::vector<std::pair<DWORD, HINSTANCE>> attached = {{DLL_PROCESS_ATTACH, instance}};
    EXPECT_EQ(notifications(), attached);
    // This handle should be the only reference, so closing it unloads the module and runs the
    // detach before the log is read again.
    ASSERT_EQ(dlclose(handle), 0);
    const std::vector<std::pair<DWORD, HINSTANCE>> both = {{DLL_PROCESS_ATTACH, instance},
                                                           {DLL_PROCESS_DETACH, instance}};
    EXPECT_EQ(notifications(), both);
}

TEST_F(DllStartup, RefusedAttachIsReportedWithTheModule) {
    // The probe reads this variable during the attach, so it has to be set before load; TearDown
    // clears it for later tests.
    setenv("KSV_PROBE_REFUSE", "1", 1);
    testing::internal::CaptureStderr();
    void* handle = nullptr;
    load(handle);
    // The capture ends before the assertion, which could otherwise return with stderr still
    // redirected. The handle is expected to be valid, as a refusal is reported without making
    // dlopen fail.
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(handle, nullptr) << "the loader here cannot refuse";
    EXPECT_NE(said.find(module + ": DllMain refused the process attach"), std::string::npos)
        << said;
    dlclose(handle);
}

}  // namespace
