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

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// "path mode" for each entry whose mode is not the private one of its kind;
// every entry seen goes to `seen` the same way.
void CheckModes(const fs::path& path, std::vector<std::string>& wrong,
                std::vector<std::string>& seen) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return;  // gone meanwhile (a client's mapping)
    }
    const std::string line = path.string() + " " + ModeText(st.st_mode);
    seen.push_back(line);
    const mode_t wanted = S_ISDIR(st.st_mode) ? 0700 : 0600;
    if ((st.st_mode & 07777) != wanted) {
        wrong.push_back(line);
    }
}

TEST(KsvmgrFileModes, EverythingTheServiceCreatesIsPrivateWhateverTheUmask) {
    StartOptions options;
    options.fileModeMask = 0;
    Service service(options);
    ASSERT_NE(service.hwnd, 0u) << "no ksvmgr window within the start time";
    // Objects of each kind: the window's socket and lock (at the start), a
    // status event, a network port's events, a log file.
    ASSERT_EQ(ksvctl::StatusEvent(service.hwnd, 0), 1) << "statusevent";
    const std::string address = test::loopback_address(7);
    uint32_t handle = 0;
    ASSERT_EQ(ksvctl::AddPort(service.hwnd, address), 1) << "addport " << address;
    ASSERT_EQ(ksvctl::OpenPort(service.hwnd, address, handle), 1) << "openport " << address;
    ASSERT_EQ(ksvctl::SetLog(service.hwnd, 0, monitor_test::LogAt("C:\\MODES.LOG")), 1) << "setlog";
    ASSERT_EQ(ksvctl::SetWatch(service.hwnd, 0, 0), 1) << "setwatch";  // writes the log's end entry

    const fs::path runtime = service.runtime.root() + "/run/ksvmgr";
    const fs::path log = service.runtime.root() + "/drive_c/MODES.LOG";
    ASSERT_TRUE(fs::exists(log));
    std::vector<std::string> wrong;
    std::vector<std::string> seen;
    size_t sockets = 0;
    size_t files = 0;
    CheckModes(runtime, wrong, seen);
    CheckModes(log, wrong, seen);
    std::error_code error;
    for (fs::recursive_directory_iterator entry(runtime, error), end; !error && entry != end;
         entry.increment(error)) {
        CheckModes(entry->path(), wrong, seen);
        sockets += entry->is_socket(error);
        files += entry->is_regular_file(error);
    }
    const std::string listing = ::testing::PrintToString(seen);
    EXPECT_FALSE(error) << error.message() << " in " << listing;
    EXPECT_EQ(sockets, 1u) << listing;
    EXPECT_GE(files, 4u) << listing;  // the lock and three events at least
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

}  // namespace
