// Windows paths on the host, drive roots and the runtime directory.
#include "platform/base/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

namespace {

// Checks the mapping of Windows paths to host paths and the creation of the runtime directory.
// Both depend on environment variables, which the tests set first and unset at the end because
// they are shared by the process.
TEST(Paths, WindowsPathsMapUnderTheirDriveRoot) {
    setenv("KSVMGR_DRIVE_C", "/tmp/dc", 1);
    setenv("XDG_DATA_HOME", "/tmp/data", 1);
    struct Case {
        const char* in;
        std::string out;
    };
    const Case cases[] = {
        {"C:\\WINDOWS\\SYSTEM\\TAVWRDEX.LOG", "/tmp/dc/WINDOWS/SYSTEM/TAVWRDEX.LOG"},
        {"c:\\a", "/tmp/dc/a"},
        {"D:\\LOGS\\X.LOG", "/tmp/data/ksvmgr/drive_d/LOGS/X.LOG"},
        {"\\WINDOWS\\WIN.INI", "/tmp/dc/WINDOWS/WIN.INI"},
        {"sub\\file.bmp", "sub/file.bmp"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::host_path(c.in), c.out) << c.in;
    }
    unsetenv("KSVMGR_DRIVE_C");
    unsetenv("XDG_DATA_HOME");
}

TEST(Paths, RuntimeDirIsPrivate) {
    char base[] = "/tmp/ksvrtXXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    setenv("XDG_RUNTIME_DIR", base, 1);
    std::string dir = platform::runtime_dir();
    ASSERT_EQ(dir, std::string(base) + "/ksvmgr");
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    chmod(dir.c_str(), 0755);
    // An existing directory open to others is refused with an empty string, not tightened back to
    // 0700.
    EXPECT_EQ(platform::runtime_dir(), "");
    rmdir(dir.c_str());
    rmdir(base);
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
