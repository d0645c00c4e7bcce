// Host files behind CreateFileA, ReadFile, WriteFile, SetFilePointer and
// CloseHandle, and the system directory.
#include "platform/kernel/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "platform/kernel/handle.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/system_directory.h"
#include "tests/platform/kernel/private_runtime.h"

namespace {

class Files : public ::testing::Test {
protected:
    // Faults are cleared first, so one that was armed but not used up cannot reach the next test.
    void TearDown() override {
        platform::clear_faults();
        EXPECT_EQ(platform::live_objects(platform::ObjectKind::File), 0u);
    }
    // The name is appended unchanged, so it takes forward slashes: DIR/DATA.BIN here is
    // C:\DIR\DATA.BIN for the calls.
    std::string host(const std::string& name) const { return runtime.root() + "/drive_c/" + name; }
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the next call looks.
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(host(name), std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, so a test that must tell the two apart also asks
    // whether the file exists.
    std::string get(const std::string& name) const {
        std::ifstream in(host(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static HANDLE open(const char* path, DWORD disposition,
                       DWORD access = GENERIC_READ | GENERIC_WRITE) {
        return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, 0);
    }

    PrivateRuntime runtime;
};

struct DispositionCase {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;          // when it does not open
    // An empty string means the file is there with no bytes, which is not the same as null.
    const char* content;  // afterwards; null: no file
};

TEST_F(Files, DispositionsOnExistingAndMissingFiles) {
    // The last row's 9 is none of the five dispositions; it must be refused and leave the existing
    // bytes alone.
    const DispositionCase cases[] = {
        {CREATE_NEW, false, true, 0, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, 0, ""},
        {CREATE_ALWAYS, true, true, 0, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, 0, "old"},
        {OPEN_ALWAYS, false, true, 0, ""},
        {OPEN_ALWAYS, true, true, 0, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, 0, ""},
        {9, true, false, ERROR_INVALID_PARAMETER, "old"},
    };
    for (const DispositionCase& c : cases) {
        // Rows share one file name and may leave the file behind, so each starts by removing it;
        // removing a missing file is no error.
        std::filesystem::remove(host("F.TXT"));
        if (c.exists) {
            put("F.TXT", "old");
        }
        const HANDLE file = open("C:\\F.TXT", c.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.disposition << "/" << c.exists;
        if (file != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(file));
        } else {
            // Read straight after the failed open, before another call can change it. Rows that
            // open never compare their error field.
            EXPECT_EQ(GetLastError(), c.error) << c.disposition;
        }
        EXPECT_EQ(std::filesystem::exists(host("F.TXT")), c.content != nullptr);
        if (c.content != nullptr) {
            EXPECT_EQ(get("F.TXT"), c.content) << c.disposition << "/" << c.exists;
        }
    }
}

TEST_F(Files, ReadWriteAndMoveThePointer) {
    std::filesystem::create_directories(host("DIR"));
    const HANDLE file = open("C:\\DIR\\DATA.BIN", CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Starts at a value the write cannot give, so a count that was not stored shows.
    DWORD n = 99;
    EXPECT_TRUE(WriteFile(file, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    // Read while the handle is still open: written bytes must reach the host file without waiting
    // for the close.
    EXPECT_EQ(get("DIR/DATA.BIN"), "hello world");

    EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
    char buffer[16] = {};
    // Asks for 16 bytes with 5 left: a short read succeeds and n gives the 5. The next read, at
    // the end, also succeeds, with n at 0.
    EXPECT_TRUE(ReadFile(file, buffer, 16, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "world");
    EXPECT_TRUE(ReadFile(file, buffer, 16, &n, nullptr));
    EXPECT_EQ(n, 0u);

    // From the end 11 - 5 = 6, then 6 - 2 = 4. The next move would land on 4 - 5 = -1, so it is
    // refused and the pointer stays at 4.
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
    EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_CURRENT), 4u);
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4u);
    // The high half makes the target 4294967296 + 3, far past the 11 bytes. The return value is
    // the low half, 3, and the high half comes back in the variable. Moving there does not
    // lengthen the file: the end is still 11.
    LONG high = 1;
    EXPECT_EQ(SetFilePointer(file, 3, &high, FILE_BEGIN), 3u);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), 11u);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, 3), INVALID_SET_FILE_POINTER);

    EXPECT_TRUE(CloseHandle(file));
    // Nothing was opened since the close, so the old value names no file and each call must refuse
    // it.
    EXPECT_FALSE(ReadFile(file, buffer, 16, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(WriteFile(file, "x", 1, &n, nullptr));
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Files, AccessModesAreKept) {
    put("RO.TXT", "data");
    const HANDLE reader = open("C:\\RO.TXT", OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
    EXPECT_EQ(n, 0u);
    CloseHandle(reader);
    // Truncating needs write access. The refusal has to come before the host file is cut, which
    // the unchanged bytes show.
    EXPECT_EQ(open("C:\\RO.TXT", TRUNCATE_EXISTING, GENERIC_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(get("RO.TXT"), "data");
}

TEST_F(Files, FoldersMissingPathsAndFaults) {
    std::filesystem::create_directories(host("FOLDER"));
    EXPECT_EQ(open("C:\\FOLDER", OPEN_EXISTING, GENERIC_READ), INVALID_HANDLE_VALUE);
    // CREATE_NEW makes the file but not the folders above it.
    EXPECT_EQ(open("C:\\NO\\SUCH\\DIR.TXT", CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(open("", CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(nullptr, CREATE_NEW), INVALID_HANDLE_VALUE);

    // The fault hits one open and must strike before the host file is made; otherwise the same
    // CREATE_NEW below would fail because the file exists.
    platform::fail_next(platform::Fault::FileOpen);
    EXPECT_EQ(open("C:\\A.TXT", CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(std::filesystem::exists(host("A.TXT")));
    const HANDLE file = open("C:\\A.TXT", CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The failed write sets n from 7 to 0. The retry leaves exactly "abc", so the failure neither
    // wrote bytes nor moved the pointer.
    platform::fail_next(platform::Fault::FileWrite);
    DWORD n = 7;
    EXPECT_FALSE(WriteFile(file, "abc", 3, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(WriteFile(file, "abc", 3, &n, nullptr));
    CloseHandle(file);
    EXPECT_EQ(get("A.TXT"), "abc");
}

TEST_F(Files, IdentityOfOpenFiles) {
    put("ONE.TXT", "12345");
    put("TWO.TXT", "12345");
    // A hard link gives one file two names, while TWO.TXT is another file with the same size and
    // bytes, so only the identity fields can tell them apart.
    ASSERT_EQ(link(host("ONE.TXT").c_str(), host("LINK.TXT").c_str()), 0);
    const HANDLE one = open("C:\\ONE.TXT", OPEN_EXISTING, GENERIC_READ);
    const HANDLE link = open("C:\\LINK.TXT", OPEN_EXISTING, GENERIC_READ);
    const HANDLE two = open("C:\\TWO.TXT", OPEN_EXISTING, GENERIC_READ);
    BY_HANDLE_FILE_INFORMATION a{}, b{}, c{};
    ASSERT_TRUE(GetFileInformationByHandle(one, &a));
    ASSERT_TRUE(GetFileInformationByHandle(link, &b));
    ASSERT_TRUE(GetFileInformationByHandle(two, &c));
    EXPECT_EQ(a.nFileSizeLow, 5u);
    EXPECT_EQ(a.nNumberOfLinks, 2u);
    EXPECT_EQ(a.dwVolumeSerialNumber, b.dwVolumeSerialNumber);
    // The file index is split over two fields, and both halves must match for it to be the same
    // file.
    EXPECT_TRUE(a.nFileIndexLow == b.nFileIndexLow && a.nFileIndexHigh == b.nFileIndexHigh);
    EXPECT_FALSE(a.nFileIndexLow == c.nFileIndexLow && a.nFileIndexHigh == c.nFileIndexHigh);
    // Somewhere after 2020 in 100 ns units since 1601.
    EXPECT_GT(a.ftLastWriteTime.dwHighDateTime, 0x01D5C000u);
    for (HANDLE h : {one, link, two}) {
        CloseHandle(h);
    }
    EXPECT_FALSE(GetFileInformationByHandle(one, &a));
}

TEST_F(Files, DeleteRemovesFilesAndLinksOnly) {
    put("GONE.TXT", "x");
    put("TARGET.TXT", "kept");
    // Deleting through a symbolic link must remove the link itself and not the file it points to.
    ASSERT_EQ(symlink(host("TARGET.TXT").c_str(), host("ALIAS.TXT").c_str()), 0);
    std::filesystem::create_directories(host("FOLDER"));
    EXPECT_TRUE(DeleteFileA("C:\\GONE.TXT"));
    EXPECT_FALSE(std::filesystem::exists(host("GONE.TXT")));
    EXPECT_TRUE(DeleteFileA("C:\\ALIAS.TXT"));
    EXPECT_EQ(get("TARGET.TXT"), "kept");
    struct Case {
        const char* path;
        DWORD error;
    };
    // The first row relies on GONE.TXT having been deleted above. The folder is empty, yet it must
    // be refused and still be there at the end.
    const Case cases[] = {
        {"C:\\GONE.TXT", ERROR_FILE_NOT_FOUND},
        {"C:\\NO\\SUCH.TXT", ERROR_FILE_NOT_FOUND},
        {"C:\\FOLDER", ERROR_ACCESS_DENIED},
        {"", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(DeleteFileA(c.path)) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    EXPECT_TRUE(std::filesystem::is_directory(host("FOLDER")));
}

TEST_F(Files, SystemDirectoryIsThereOnTheDriveRoot) {
    char buffer[64];
    // Filled so that a call which leaves the buffer alone can be told from one that writes to it.
    std::memset(buffer, 'x', sizeof buffer);
    // The path has 17 characters and needs 18 with its terminator. Too small a buffer returns the
    // size needed, 18; one that fits returns the length without the terminator, 17. A result below
    // the size passed in therefore means success.
    EXPECT_EQ(GetSystemDirectoryA(buffer, 17), 18u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(GetSystemDirectoryA(buffer, 18), 17u);
    EXPECT_STREQ(buffer, "C:\\WINDOWS\\SYSTEM");
    EXPECT_TRUE(std::filesystem::is_directory(host("WINDOWS/SYSTEM")));
}

}  // namespace
