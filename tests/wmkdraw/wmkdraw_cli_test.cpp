// The wmkdraw tool run as a real process: options, messages, exit codes, PNGs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/gdi/png_io.h"
#include "tests/wmkdraw/bitmap_files.h"
#include "tests/wmkdraw/page_fixture.h"

namespace {

// `status` is the exit code, or -1 when the process did not end by a normal exit.
struct ToolRun {
    int status;
    std::string output;  // standard output and standard error
};

class WmkdrawCli : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/wmkdraw-cli-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
        // The tool is found through the environment, so the tests need KSV_BUILD_DIR to be set.
        // When it is missing, the assertion fails in SetUp and the test body does not run.
        const char* build = std::getenv("KSV_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        tool = std::string(build) + "/bin/wmkdraw";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The command goes through the shell, so a caller must put quotes around paths and texts in
    // `arguments`.
    ToolRun run(const std::string& arguments) const {
        std::string command = "'" + tool + "' " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char buffer[256];
        // Reads until the tool closes its output and only then collects the exit status, so a long
        // output cannot block the tool on a full pipe. Longer lines arrive in pieces and are
        // joined again.
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        int status = pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    std::string folder;
    std::string tool;
};

TEST_F(WmkdrawCli, DrawsTextOntoABlankPage) {
    std::string out = folder + "/text.png";
    ToolRun r = run("--out '" + out +
                    "' --text '社外秘' --page 300x200 --dpi 100 --size 40 --place box"
                    " --box 10,10,280,180 --frame rect --color 102030 --opaque --bold");
    ASSERT_EQ(r.status, 0) << r.output;
    // The tool prints the drawn width and height; a count of 2 from sscanf means that both numbers
    // were there.
    unsigned width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(r.output.c_str(), "result %u %d", &width, &height), 2) << r.output;
    EXPECT_GT(width, 100u);
    EXPECT_GT(height, 40);

    HBITMAP page = platform::read_png(out, nullptr);
    ASSERT_NE(page, 0u);
    size_t coloured = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            COLORREF c = platform::dib_pixel(page, x, y);
            // Only pure white and the exact colour from --color are accepted, so smoothed edges
            // with colours in between would fail.
            ASSERT_TRUE(c == RGB(255, 255, 255) || c == RGB(0x10, 0x20, 0x30)) << x << "," << y;
            coloured += c != RGB(255, 255, 255) ? 1 : 0;
        }
    }
    // A lower bound is used because the exact number of inked pixels depends on the glyphs and the
    // frame.
    EXPECT_GT(coloured, 500u);
    DeleteObject(page);
}

TEST_F(WmkdrawCli, DrawsABitmapOntoAnExistingPng) {
    wmktest::BitmapFile b =
        wmktest::BitmapFile::rgb24(4, 4, [](int, int) { return RGB(0, 0, 255); });
    std::string bmp = folder + "/mark.bmp";
    // Each bytes() call builds a new vector, but the temporaries live to the end of the whole
    // statement, so the pointer stays valid during the write.
    std::ofstream(bmp, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.bytes().data()),
               static_cast<std::streamsize>(b.bytes().size()));
    std::string blank = folder + "/blank.png";
    // White text on a white page gives a blank PNG to use as input for the second run.
    ASSERT_EQ(run("--out '" + blank + "' --text x --page 40x30 --dpi 10 --color FFFFFF").status, 0);
    std::string out = folder + "/bitmap.png";
    // Size 200 doubles the 4 x 4 bitmap to 8 x 8. From the box corner (5, 5) it covers 5 to 12 in
    // both directions, so (12, 12) is still blue and (13, 12) is white again.
    ToolRun r = run("--in '" + blank + "' --out '" + out + "' --bitmap '" + bmp +
                    "' --size 200 --place box --box 5,5,30,20 --align 1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "result 8 8\n");
    HBITMAP page = platform::read_png(out, nullptr);
    EXPECT_EQ(platform::dib_pixel(page, 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(platform::dib_pixel(page, 12, 12), RGB(0, 0, 255));
    EXPECT_EQ(platform::dib_pixel(page, 13, 12), RGB(255, 255, 255));
    DeleteObject(page);
}

TEST_F(WmkdrawCli, BadCommandLinesAndFilesFail) {
    std::string out = " --out '" + folder + "/x.png'";
    struct Row {
        std::string arguments;
        int status;
        const char* message;
    };
    for (const Row& row : {
             Row{"--text a --bogus 1" + out, 2, "--bogus: unknown option"},
             Row{"--text a --color 12345G" + out, 2, "--color: bad value"},
             Row{"--text a --frame square" + out, 2, "--frame: bad value"},
             Row{"--text a --align 7" + out, 2, "--align: bad value"},
             Row{"--text a --page 0x10" + out, 2, "--page: bad value"},
             Row{"--text a --angle 40000" + out, 2, "--angle: bad value"},
             Row{"--text a --bitmap b.bmp" + out, 2, "exactly one of"},
             Row{"--text a", 2, "--out: is required"},
             Row{"--size 5" + out, 2, "give exactly one"},
             Row{"--bitmap '" + folder + "/none.bmp'" + out, 1, "cannot read"},
             Row{"--text a --in '" + folder + "/none.png'" + out, 1, "cannot read PNG"},
         }) {
        ToolRun r = run(row.arguments);
        EXPECT_EQ(r.status, row.status) << row.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(row.message), std::string::npos) << row.arguments << "\n"
                                                                 << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/x.png"));
}

}  // namespace
