// Output files: complete in place only when committed, the previous file
// kept otherwise, and every failure named with its file and reason.
#include "platform/output/output_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/output-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return dir + "/" + name; }
    static std::string text(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void put(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string dir;
};

TEST_F(OutputFileTest, AFileAppearsOnlyWhenCommitted) {
    std::string error;
    platform::OutputFile out;
    ASSERT_TRUE(out.open(path("page.out"), error)) << error;
    ASSERT_TRUE(out.write("band one ", 9, error)) << error;
    ASSERT_TRUE(out.write("band two", 8, error)) << error;
    EXPECT_FALSE(fs::exists(path("page.out")));
    ASSERT_TRUE(out.commit(error)) << error;
    EXPECT_EQ(text(path("page.out")), "band one band two");
    EXPECT_EQ(names(), std::vector<std::string>{"page.out"});
}

TEST_F(OutputFileTest, ANameAtTheLengthLimitIsWrittenToo) {
    const std::string name(255, 'n');
    std::string error;
    platform::OutputFile out;
    ASSERT_TRUE(out.open(path(name), error) && out.write("x", 1, error) && out.commit(error))
        << error;
    EXPECT_EQ(names(), std::vector<std::string>{name});
}

TEST_F(OutputFileTest, AnUncommittedFileLeavesThePreviousOne) {
    put(path("page.out"), "previous");
    for (bool discardCalled : {false, true}) {
        std::string error;
        platform::OutputFile out;
        ASSERT_TRUE(out.open(path("page.out"), error)) << error;
        ASSERT_TRUE(out.write("new", 3, error)) << error;
        if (discardCalled) {
            out.discard();
        }
    }
    EXPECT_EQ(text(path("page.out")), "previous");
    EXPECT_EQ(names(), std::vector<std::string>{"page.out"});
}

TEST_F(OutputFileTest, ACommittedFileKeepsThePermissionsOfTheOneItReplaces) {
    put(path("page.out"), "previous");
    ASSERT_EQ(chmod(path("page.out").c_str(), 0604), 0);
    std::string error;
    platform::OutputFile out;
    ASSERT_TRUE(out.open(path("page.out"), error) && out.write("new", 3, error) &&
                out.commit(error))
        << error;
    struct stat written {};
    ASSERT_EQ(stat(path("page.out").c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, 0604u);
    EXPECT_EQ(text(path("page.out")), "new");
}

TEST_F(OutputFileTest, ALinkIsWrittenThroughInPlace) {
    put(path("target"), "a longer previous file");
    fs::create_symlink(path("target"), path("link"));
    std::string error;
    platform::OutputFile out;
    ASSERT_TRUE(out.open(path("link"), error) && out.write("short", 5, error) && out.commit(error))
        << error;
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_EQ(text(path("target")), "short");
}

TEST_F(OutputFileTest, FailuresNameTheFileAndTheReason) {
    put(path("file"), "x");
    fs::create_directory(path("folder"));
    struct Case {
        std::string destination;
        std::string message;
    };
    const Case cases[] = {
        {path("none/page.out"), "No such file or directory"},
        {path("file/page.out"), "Not a directory"},
        {path("folder"), "Is a directory"},
        {path("folder") + "/", "Is a directory"},
        {"/dev/full", "No space left on device"},
    };
    for (const Case& c : cases) {
        std::string error;
        platform::OutputFile out;
        const bool ok =
            out.open(c.destination, error) && out.write("bytes", 5, error) && out.commit(error);
        EXPECT_FALSE(ok) << c.destination;
        EXPECT_EQ(error, "cannot write " + c.destination + ": " + c.message);
        // Every later call repeats the first failure.
        std::string again;
        EXPECT_FALSE(out.write("more", 4, again));
        EXPECT_EQ(again, error);
        EXPECT_FALSE(out.commit(again));
        EXPECT_EQ(again, error);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"file", "folder"}));
    EXPECT_EQ(text(path("file")), "x");
}

}  // namespace
