// WIN.INI and private profile reads.
#include "platform/kernel/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/profile_file.h"

#include "tests/platform/kernel/private_runtime.h"

namespace {

class KernelProfile : public ::testing::Test {
protected:
    // A read that blocks (a FIFO opened for reading waits for a writer)
    // ends the test program instead of hanging it.
    void SetUp() override { alarm(60); }
    void TearDown() override { alarm(0); }
    std::string winIni() const { return runtime.root() + "/drive_c/WINDOWS/WIN.INI"; }
    void write(const std::string& text) { std::ofstream(winIni(), std::ios::binary) << text; }
    // Sets the modification time, seconds and nanoseconds, well in the past.
    void age(long nanoseconds) const {
        const timespec times[2] = {{0, UTIME_OMIT}, {946684800, nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, winIni().c_str(), times, 0), 0);
    }
    std::string read(const char* section, const char* key, const char* fallback = "",
                     DWORD size = 512) {
        char buffer[512];
        DWORD n = GetProfileStringA(section, key, fallback, buffer, size);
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

TEST_F(KernelProfile, WhatIsNotARegularFileReadsAsMissing) {
    const std::string other = runtime.root() + "/drive_c/WINDOWS/OTHER.INI";
    struct Case {
        const char* what;
        int (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"fifo", [](const std::string& path) { return mkfifo(path.c_str(), 0600); }},
        {"folder", [](const std::string& path) { return mkdir(path.c_str(), 0700); }},
        {"link to a fifo",
         [](const std::string& path) {
             const std::string target = path + ".fifo";
             return mkfifo(target.c_str(), 0600) | symlink(target.c_str(), path.c_str());
         }},
        {"device", [](const std::string& path) { return symlink("/dev/zero", path.c_str()); }},
    };
    for (const Case& c : cases) {
        for (const std::string& path : {winIni(), other}) {
            std::filesystem::remove_all(path);
            ASSERT_EQ(c.make(path), 0) << c.what;
        }
        EXPECT_EQ(read("windows", "device", "none"), "none") << c.what;
        EXPECT_EQ(read(nullptr, nullptr), "") << c.what;
        char buffer[16];
        EXPECT_EQ(GetPrivateProfileStringA("s", "k", "d", buffer, sizeof buffer, "OTHER.INI"), 1u)
            << c.what;
    }
}

TEST_F(KernelProfile, OnlyTheFirst64KBAreRead) {
    const std::string head = "[windows]\ndevice=first\n[filler]\nnear=the start\n";
    std::string text = head;
    while (text.size() < platform::kProfileFileLimit - 20) {
        text += "key" + std::to_string(text.size()) + "=some value\n";
    }
    text += std::string(platform::kProfileFileLimit - 10 - text.size(), ';') + "\n";
    ASSERT_EQ(text.size(), platform::kProfileFileLimit - 9);
    text += "[cut]\nkey=a line the cap cuts\n[later]\nkey=beyond\n";
    text += std::string(1 << 20, ';');
    write(text);
    EXPECT_EQ(read("windows", "device"), "first");
    EXPECT_EQ(read("filler", "near"), "the start");
    EXPECT_EQ(read("cut", "key", "absent"), "absent");
    EXPECT_EQ(read("later", "key", "absent"), "absent");
    EXPECT_EQ(read(nullptr, nullptr), std::string("windows\0filler\0cut\0", 19))
        << "the section line before the cut is whole";

    // A first line longer than the cap leaves nothing.
    write("[windows]" + std::string(platform::kProfileFileLimit, ' ') + "\ndevice=x\n");
    EXPECT_EQ(read(nullptr, nullptr), "");
}

TEST_F(KernelProfile, AChangeIsSeenByTheNextCall) {
    // Just written: the timestamp may not tell a same-size change.
    write("[s]\nk=1\n");
    EXPECT_EQ(read("s", "k"), "1");
    write("[s]\nk=2\n");
    EXPECT_EQ(read("s", "k"), "2");

    // Settled long ago: each part of the file's identity tells a change.
    age(5);
    EXPECT_EQ(read("s", "k"), "2");
    write("[s]\nk=3\n");
    age(6);
    EXPECT_EQ(read("s", "k"), "3") << "a nanosecond later";

    const std::string replacement = winIni() + ".new";
    std::ofstream(replacement, std::ios::binary) << "[s]\nk=4\n";
    const timespec times[2] = {{0, UTIME_OMIT}, {946684800, 6}};
    ASSERT_EQ(utimensat(AT_FDCWD, replacement.c_str(), times, 0), 0);
    ASSERT_EQ(std::rename(replacement.c_str(), winIni().c_str()), 0);
    EXPECT_EQ(read("s", "k"), "4") << "another file, same size and time";

    write("[s]\nk=55\n");
    age(6);
    EXPECT_EQ(read("s", "k"), "55") << "another size";

    std::filesystem::remove(winIni());
    EXPECT_EQ(read("s", "k", "gone"), "gone");
    ASSERT_EQ(mkfifo(winIni().c_str(), 0600), 0);
    EXPECT_EQ(read("s", "k", "fifo"), "fifo");
}

}  // namespace
