// Whatever umask the real ksvmgr is started with, everything it creates is
// its user's alone: files and sockets 0600, folders 0700.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/winsock/loopback.h"
#include "tests/service/hardening/hardening_fixtures.h"
#include "tests/service/ksvmgr/monitor_fixtures.h"

namespace {

using namespace hardening;
namespace fs = std::filesystem;

// "path mode" for each entry whose mode is not the private one of its kind.
void CheckModes(const fs::path& path, std::vector<std::string>& wrong) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return;  // gone meanwhile (a client's mapping)
    }
    const mode_t wanted = S_ISDIR(st.st_mode) ? 0700 : 0600;
    if ((st.st_mode & 07777) != wanted) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
        wrong.push_back(path.string() + " " + mode);
    }
}

TEST(KsvmgrFileModes, EverythingTheServiceCreatesIsPrivateWhateverTheUmask) {
    const mode_t saved = umask(0);
    Service service;
    umask(saved);
    ASSERT_NE(service.hwnd, 0u);
    // Objects of each kind: the window's socket and lock (at the start), a
    // status event, a network port's events, a log file.
    ASSERT_EQ(ksvctl::StatusEvent(service.hwnd, 0), 1);
    const std::string address = test::loopback_address(7);
    uint32_t handle = 0;
    ASSERT_EQ(ksvctl::AddPort(service.hwnd, address), 1);
    ASSERT_EQ(ksvctl::OpenPort(service.hwnd, address, handle), 1);
    ASSERT_EQ(ksvctl::SetLog(service.hwnd, 0, monitor_test::LogAt("C:\\MODES.LOG")), 1);
    ASSERT_EQ(ksvctl::SetWatch(service.hwnd, 0, 0), 1);  // writes the log's end entry

    const fs::path runtime = service.runtime.root() + "/run/ksvmgr";
    const fs::path log = service.runtime.root() + "/drive_c/MODES.LOG";
    ASSERT_TRUE(fs::exists(log));
    std::vector<std::string> wrong;
    size_t sockets = 0;
    size_t files = 0;
    CheckModes(runtime, wrong);
    CheckModes(log, wrong);
    for (const auto& entry : fs::recursive_directory_iterator(runtime)) {
        CheckModes(entry.path(), wrong);
        sockets += entry.is_socket();
        files += entry.is_regular_file();
    }
    EXPECT_EQ(sockets, 1u);
    EXPECT_GE(files, 4u);  // the lock and three events at least
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

}  // namespace
