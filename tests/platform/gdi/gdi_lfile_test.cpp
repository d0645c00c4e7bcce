// _lopen, _lread, _llseek and _lclose on real files under a private drive.
#include "platform/kernel/lfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/base/faults.h"
#include "platform/base/handles.h"

namespace {

// Each test gets its own temporary directory, mapped to drive D through an environment variable,
// with one 18-byte file in it. The count of live file objects taken in SetUp must be the same in
// TearDown, so a test that leaves a handle open fails.
class KernelLFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char tmpl[] = "/tmp/gdi-lfile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("KSVMGR_DRIVE_D", dir_.c_str(), 1);
        std::ofstream(dir_ + "/DATA.BIN", std::ios::binary) << content_;
        files_ = platform::live_objects(platform::ObjectKind::File);
    }
    void TearDown() override {
        EXPECT_EQ(platform::live_objects(platform::ObjectKind::File), files_);
        // The file goes first because rmdir removes only empty directories.
        std::remove((dir_ + "/DATA.BIN").c_str());
        rmdir(dir_.c_str());
        // A fault armed but not used up would otherwise hit the next test.
        platform::clear_faults();
    }
    std::string dir_;
    const std::string content_ = "BM0123456789abcdef";
    size_t files_ = 0;
};

TEST_F(KernelLFile, ReadsSeeksAndClosesAWindowsPath) {
    const HFILE f = _lopen("D:\\DATA.BIN", OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    char buf[32] = {};
    EXPECT_EQ(_lread(f, buf, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), "BM");
    // Offset 14 of 18 bytes leaves four, so the request for 32 comes back short with "cdef".
    EXPECT_EQ(_llseek(f, 14, 0), 14);
    EXPECT_EQ(_lread(f, buf, 32), 4u) << "short only at the end";
    EXPECT_EQ(std::string(buf, 4), "cdef");
    // Origin 2 counts from the end, 18 - 4 = 14, and origin 1 from the current position, 14 + 2 =
    // 16.
    EXPECT_EQ(_llseek(f, -4, 2), 14);
    EXPECT_EQ(_llseek(f, 2, 1), 16);
    EXPECT_EQ(_llseek(f, 0, 3), HFILE_ERROR);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    EXPECT_EQ(_lread(f, buf, 1), static_cast<UINT>(HFILE_ERROR));
}

TEST_F(KernelLFile, MissingFilesAndTheFaultHookFail) {
    EXPECT_EQ(_lopen("D:\\NONE.BIN", OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
    // The armed fault fails one open; the next open of the same file succeeds.
    platform::fail_next(platform::Fault::FileOpen);
    EXPECT_EQ(_lopen("D:\\DATA.BIN", OF_READ), HFILE_ERROR);
    const HFILE f = _lopen("D:\\DATA.BIN", OF_READ);
    EXPECT_NE(f, HFILE_ERROR);
    _lclose(f);
}

}  // namespace
