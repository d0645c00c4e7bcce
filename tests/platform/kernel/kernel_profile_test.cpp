// WIN.INI and private profile reads.
#include "platform/kernel/profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/platform/kernel/private_runtime.h"

namespace {

// Writes small INI files into the private drive folder and reads them back through the profile
// calls. Each test gets a new fixture and so an empty WINDOWS folder; write() replaces WIN.INI and
// read() returns just the characters that were reported as copied.
class KernelProfile : public ::testing::Test {
protected:
    void write(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before any read. Binary mode keeps the line ends as given.
        std::ofstream(runtime.root() + "/drive_c/WINDOWS/WIN.INI", std::ios::binary) << text;
    }
    std::string read(const char* section, const char* key, const char* fallback = "",
                     DWORD size = 512) {
        char buffer[512];
        DWORD n = GetProfileStringA(section, key, fallback, buffer, size);
        // Built from the returned length, because key and section lists contain null characters
        // that would cut the string short.
        return std::string(buffer, n);
    }
    PrivateRuntime runtime;
};

TEST_F(KernelProfile, FindsValuesAcrossCaseBlanksAndQuotes) {
    write(
        "; comment\r\n[Windows]\r\n  Device = Color Laser ,TAVDRV,LPT2:\r\nload=\r\n"
        "[ports]\nq=\"quoted text\"\n[windows]\ndevice=second\n");
    // The first matching section wins over the later [windows] with device=second. Blanks around
    // the key and value go, those inside the value stay.
    EXPECT_EQ(read("windows", "device"), "Color Laser ,TAVDRV,LPT2:");
    EXPECT_EQ(read("WINDOWS", "DEVICE"), "Color Laser ,TAVDRV,LPT2:");
    // An empty value counts as found, so the default is not used.
    EXPECT_EQ(read("windows", "load", "dflt"), "");
    EXPECT_EQ(read("ports", "q"), "quoted text");
    EXPECT_EQ(read("windows", "missing", "dflt  "), "dflt");
    EXPECT_EQ(read("nosection", "device", nullptr), "");
    // Room for 6 holds five characters and the terminator.
    EXPECT_EQ(read("windows", "device", "", 6), "Color");
}

TEST_F(KernelProfile, ListsKeysAndSections) {
    write("[a]\nx=1\ny=2\n[b]\n");
    // A null key lists the section's keys, each closed by a null: "x\0y\0" is 4 characters.
    EXPECT_EQ(read("a", nullptr), std::string("x\0y\0", 4));
    EXPECT_EQ(read(nullptr, nullptr), std::string("a\0b\0", 4));
    // With room for 3 the list is cut to one character, leaving two places for the closing nulls.
    EXPECT_EQ(read("a", nullptr, "", 3), std::string("x", 1));
}

TEST_F(KernelProfile, MissingFileGivesTheDefault) {
    EXPECT_EQ(read("windows", "device", "none"), "none");
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "d", buffer, sizeof buffer, "OTHER.INI"), 1u);
    std::ofstream(runtime.root() + "/drive_c/WINDOWS/OTHER.INI") << "[s]\nk=v\n";
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "d", buffer, sizeof buffer, "OTHER.INI"), 1u);
    // Both calls return 1, as "d" and "v" are equally long; only the text shows that the newly
    // written file was read.
    EXPECT_STREQ(buffer, "v");
}

}  // namespace
