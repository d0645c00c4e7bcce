// The rastenc tool as a real process: verified encoding of a small image,
// the written stream, and clear refusals of bad files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Starts the rastenc binary from the build directory through the shell and judges it by exit
// status, printed text and the stream file it writes. SetUp makes a private directory and finds
// the tool before the helpers are used, and TearDown removes the directory with everything in it.
// Tests write input images there, or let the tool make a sample, then run the tool on them. The
// expected statuses are 0 for success, 1 for a file it refuses and 2 for a bad thread count.
class RastencTool : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/rastenc-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const char* build = std::getenv("KSV_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        tool_ = std::string(build) + "/bin/rastenc";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void write(const std::string& name, const std::string& bytes) const {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the tool opens it.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    // Runs the tool with `args`; answers its exit status, output in `output`.
    int run(const std::string& args, std::string& output) const {
        // Errors are merged into the same output, so one string holds everything a test may
        // search. The shell splits `args` at spaces.
        const std::string command = tool_ + " " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return -1;
        }
        char buffer[512];
        output.clear();
        // Reads up to the end of the output before pclose, since a tool facing a full pipe would
        // block while pclose waited for it.
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        const int status = pclose(pipe);
        // A shell that did not exit normally gives -1, as a failed popen does, which matches none
        // of the statuses expected by the tests.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
    std::string tool_;
};

TEST_F(RastencTool, VerifiesEveryFormOfASamplePage) {
    std::string output;
    ASSERT_EQ(run("--sample 301 77 " + path("page.ppm"), output), 0) << output;
    ASSERT_EQ(run("--verify " + path("page.ppm"), output), 0) << output;
    for (const char* form : {"mode1", "mode2", "ls", "nls"}) {
        EXPECT_NE(output.find(form), std::string::npos) << output;
    }
    EXPECT_NE(output.find("lossless round trip exact"), std::string::npos) << output;
    EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
}

TEST_F(RastencTool, WritesTheStreamOfOneForm) {
    // A 2 x 1 black image, as P6 and as PNG: one last-line Mode 1 block,
    // 3c b3 e0 00.
    write("black.ppm", std::string("P6\n2 1\n255\n") + std::string(6, '\0'));
    // The length 68 is given explicitly because the PNG holds zero bytes, at which a string built
    // from the bare literal would end.
    write("black.png",
          std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00"
                      "\x00\x02\x00\x00\x00\x01\x08\x02\x00\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00"
                      "\x0b\x49\x44\x41\x54\x78\xda\x63\x60\x00\x03\x00\x00\x07\x00\x01\x21\x22"
                      "\xdb\x13\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                      68));
    for (const char* image : {"black.ppm", "black.png"}) {
        std::string output;
        ASSERT_EQ(run("--form mode1 --out " + path("black.m1") + " " + path(image), output), 0)
            << output;
        std::ifstream in(path("black.m1"), std::ios::binary);
        const std::string stream((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
        // The stream's last byte is zero, so the length 4 is needed here for it to be compared
        // too.
        EXPECT_EQ(stream, std::string("\x3c\xb3\xe0\x00", 4)) << image;
    }
}

TEST_F(RastencTool, StreamsAreTheSameOnAnyNumberOfThreads) {
    // Wide rows and an odd height: several windows of rows, the last one
    // ending in a last-line band.
    std::string output;
    // 21845 is the widest row accepted: at 3 bytes a pixel it takes 65535 bytes, the largest
    // 16-bit value.
    ASSERT_EQ(run("--sample 21845 67 " + path("wide.ppm"), output), 0) << output;
    // Encodes with one form and thread option, then returns the stream. Each call reuses the file
    // "out", so the bytes are read back before the next run.
    auto stream = [&](const char* form, const std::string& threads) {
        std::string result;
        EXPECT_EQ(run("--form " + std::string(form) + threads + " --verify --out " + path("out") +
                          " " + path("wide.ppm"),
                      result),
                  0)
            << result;
        std::ifstream in(path("out"), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const char* form : {"mode1", "mode2", "ls", "nls"}) {
        const std::string serial = stream(form, " --threads 1");
        ASSERT_FALSE(serial.empty()) << form;
        // Compared inside EXPECT_TRUE, so a mismatch names the form without printing two large
        // binary strings.
        EXPECT_TRUE(stream(form, " --threads 3") == serial) << form;
        // Without a --threads option the tool picks the count itself, and the bytes must still
        // equal the serial ones.
        EXPECT_TRUE(stream(form, "") == serial) << form;
    }
}

TEST_F(RastencTool, RefusesABadThreadCount) {
    write("black.ppm", std::string("P6\n2 1\n255\n") + std::string(6, '\0'));
    // Covers zero, a negative number, no number, a number with trailing text and one above 1024.
    // The image is valid, so the count alone can cause the refusal.
    for (const char* count : {"0", "-1", "x", "2x", "100000"}) {
        std::string output;
        EXPECT_EQ(run("--threads " + std::string(count) + " " + path("black.ppm"), output), 2)
            << count;
        EXPECT_NE(output.find("rastenc: --threads " + std::string(count) + ": must be 1..1024"),
                  std::string::npos)
            << output;
    }
}

TEST_F(RastencTool, RefusesBadFilesClearly) {
    // One pixel beyond the limit, with all 3 * 21846 bytes present, so the width is the reason and
    // not a short file.
    write("wide.ppm", "P6\n21846 1\n255\n" + std::string(3 * 21846, 'x'));
    // The header promises 10 * 10 * 3 = 300 bytes but three follow.
    write("short.ppm", "P6\n10 10\n255\nabc");
    write("text.txt", "hello");
    // The eight signature bytes are right, so the file is taken for a PNG and has to be refused
    // for what follows them.
    write("fake.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage");
    // With maxval 65535 a sample takes two bytes, so "ab" is a complete pixel and the depth is
    // what gets refused.
    write("deep.pgm", "P5\n1 1\n65535\nab");
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"missing.ppm", "cannot open"},
        {"wide.ppm", "above the encoders' limit of 21845"},
        {"short.ppm", "shorter than its header"},
        {"text.txt", "neither a PNG nor a binary PNM"},
        {"fake.png", "PNG"},
        {"deep.pgm", "maxval"},
    };
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(run(path(c.file), output), 1) << c.file << ": " << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.file << ": " << output;
    }
}

TEST_F(RastencTool, MessagesNameThePathOnceWithTheReason) {
    write("text.txt", "hello");
    fs::create_directory(path("folder"));
    struct Case {
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        {"missing.png", "cannot open: No such file or directory"},
        {"folder", "cannot read: Is a directory"},
        {"text.txt", "neither a PNG nor a binary PNM (P5/P6) file"},
    };
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(run(path(c.file), output), 1) << c.file;
        // Compares the whole output, so a path named twice or an extra line fails, which a search
        // for the reason would miss.
        EXPECT_EQ(output, "rastenc: " + path(c.file) + ": " + c.reason + "\n");
    }
}

}  // namespace
