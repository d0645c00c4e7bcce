// rastenc --out and rastdec as processes: every form's streams, with the
// header or bare, decode to the image (LS) or to what the decoders give
// for the streams (the lossy forms), and broken streams fail naming why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/tools/tool_process.h"
#include "tools/rastdec/band_pixels.h"
#include "tools/rastdec/stream_header.h"

namespace {

using namespace tooltest;

// Ties the word that --form takes to the number that the stream header and decode_bands use for
// the same form.
struct FormCase {
    const char* form;
    int code;
};

// A wrong code here would make decoded_in_process read the bands as another form. For nls,
// HeaderRecordsFormAndSize finds the 4 in a stream that rastenc wrote.
constexpr FormCase kForms[] = {{"mode1", 1}, {"mode2", 2}, {"ls", 3}, {"nls", 4}};

// Odd sizes: a final single pixel in each line and a final single line.
constexpr uint32_t kWidth = 37, kLines = 11;

// Returns what follows the exact header of a 37 x 11 PPM, 13 bytes here, so that callers compare
// samples alone. A wrong header is recorded without ending the test, and the length of the samples
// (37 * 11 * 3 = 1221 bytes) is left for the callers to compare.
std::string ppm_pixels(const std::string& ppm) {
    const std::string head =
        "P6\n" + std::to_string(kWidth) + " " + std::to_string(kLines) + "\n255\n";
    EXPECT_EQ(ppm.substr(0, head.size()), head);
    // substr throws when its start lies past the end; the smaller of the two sizes turns a file
    // shorter than the header into an empty result.
    return ppm.substr(std::min(head.size(), ppm.size()));
}

// The stream's bands decoded in process.
std::string decoded_in_process(int form, const std::string& stream) {
    std::string pixels, error;
    // Rows are appended in the order they are delivered, so the result is the image when the bands
    // arrive from top to bottom.
    const auto sink = [&](const uint8_t* rows, size_t bytes) {
        pixels.append(rows, rows + bytes);
        return true;
    };
    // A failure does not stop the caller: it gets the rows delivered until then, and its own
    // comparison fails as well.
    EXPECT_TRUE(rastdec::decode_bands({form, kWidth, kLines},
                                      reinterpret_cast<const uint8_t*>(stream.data()),
                                      stream.size(), sink, error))
        << error;
    return pixels;
}

class RastdecRoundTrip : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can take page.ppm as
    // present.
    void SetUp() override {
        const ToolRun made = run_tool("rastenc", {"--sample", std::to_string(kWidth),
                                                  std::to_string(kLines), folder.path("page.ppm")});
        ASSERT_EQ(made.status, 0) << made.errors;
    }

    // Leaves the run's status to the caller, who has to check it before reading the file at out.
    // The options come first and the image last.
    ToolRun encode(const char* form, const std::string& out, bool header) {
        std::vector<std::string> args = {"--form", form, "--out", out};
        if (header) {
            args.push_back("--header");
        }
        args.push_back(folder.path("page.ppm"));
        return run_tool("rastenc", args);
    }

    // Each test gets its own fixture object and so its own folder; page.nls of one test does not
    // meet that of another.
    TempFolder folder;
};

TEST_F(RastdecRoundTrip, EveryFormWithItsHeader) {
    const std::string page = ppm_pixels(file_text(folder.path("page.ppm")));
    for (const FormCase& c : kForms) {
        SCOPED_TRACE(c.form);
        const std::string stream = folder.path(std::string("page.") + c.form);
        ASSERT_EQ(encode(c.form, stream, true).status, 0);
        // back.ppm is written again for each form, so it has to be read within the same pass of
        // the loop.
        const ToolRun decoded = run_tool("rastdec", {"--out", folder.path("back.ppm"), stream});
        ASSERT_EQ(decoded.status, 0) << decoded.errors;
        EXPECT_EQ(decoded.errors, "");
        const std::string pixels = ppm_pixels(file_text(folder.path("back.ppm")));
        const std::string bands = file_text(stream).substr(rastdec::kStreamHeaderBytes);
        // For the lossy forms this shows that the program and the decoders agree, not that the
        // picture is near the page.
        EXPECT_EQ(pixels, decoded_in_process(c.code, bands));
        // Code 3 is ls, the form that has to give the page back byte for byte.
        if (c.code == 3) {
            EXPECT_EQ(pixels, page);
        }
    }
}

// NLS pixels back are as far from the page as rastenc's own check found.
TEST_F(RastdecRoundTrip, NlsErrorIsTheOneRastencReports) {
    const ToolRun check =
        run_tool("rastenc", {"--form", "nls", "--verify", folder.path("page.ppm")});
    ASSERT_EQ(check.status, 0) << check.errors;
    const std::string mark = "largest pixel error ";
    const size_t at = check.output.find(mark);
    ASSERT_NE(at, std::string::npos) << check.output;
    // atoi stops at the first character that is no digit, so whatever follows the number in the
    // line does no harm.
    const int reported = std::atoi(check.output.c_str() + at + mark.size());

    const std::string stream = folder.path("page.nls");
    ASSERT_EQ(encode("nls", stream, true).status, 0);
    ASSERT_EQ(run_tool("rastdec", {"--out", folder.path("back.ppm"), stream}).status, 0);
    const std::string page = ppm_pixels(file_text(folder.path("page.ppm")));
    const std::string back = ppm_pixels(file_text(folder.path("back.ppm")));
    // The loop below indexes both strings by the page's size, so a shorter picture has to end the
    // test here.
    ASSERT_EQ(back.size(), page.size());
    int worst = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        // char may be signed: samples 200 and 100 would then read as -56 and 100 and differ by
        // 156. As uint8_t they differ by 100, and the subtraction itself is done in int.
        worst = std::max(worst,
                         std::abs(static_cast<uint8_t>(page[i]) - static_cast<uint8_t>(back[i])));
    }
    EXPECT_EQ(worst, reported);
    // With an error of 0 the equality above would say little, as a check that measured nothing
    // could report 0 too.
    EXPECT_GT(worst, 0);
}

TEST_F(RastdecRoundTrip, HeaderRecordsFormAndSize) {
    const std::string stream = folder.path("page.nls");
    ASSERT_EQ(encode("nls", stream, true).status, 0);
    const std::string bytes = file_text(stream);
    rastdec::StreamShape shape{};
    std::string error;
    ASSERT_TRUE(rastdec::read_stream_header(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            bytes.size(), shape, error))
        << error;
    EXPECT_EQ(shape.form, 4);
    EXPECT_EQ(shape.width, kWidth);
    EXPECT_EQ(shape.lines, kLines);
}

TEST_F(RastdecRoundTrip, BareStreamWithItsShapeGiven) {
    const std::string stream = folder.path("page.ls");
    ASSERT_EQ(encode("ls", stream, false).status, 0);
    const ToolRun decoded =
        run_tool("rastdec", {"-o", folder.path("back.ppm"), "--form", "ls", "--width",
                             std::to_string(kWidth), "--lines", std::to_string(kLines), stream});
    ASSERT_EQ(decoded.status, 0) << decoded.errors;
    // Whole files are compared, so rastdec has to write the same PPM header as rastenc's sample,
    // not just the same samples.
    EXPECT_EQ(file_text(folder.path("back.ppm")), file_text(folder.path("page.ppm")));
}

struct BrokenCase {
    const char* name;
    std::vector<std::string> shape;  // options after --out; the stream is last
    std::string message;             // part of standard error
};

TEST_F(RastdecRoundTrip, StreamsThatDoNotFitTheirShapeFail) {
    const std::string stream = folder.path("page.ls");
    ASSERT_EQ(encode("ls", stream, false).status, 0);
    const std::string w = std::to_string(kWidth);
    const BrokenCase cases[] = {
        {"no header", {}, "rastdec: " + stream + ": no stream header"},
        {"a line more", {"--form", "ls", "--width", w, "--lines", "12"}, "band at line 10"},
        {"a line less",
         {"--form", "ls", "--width", w, "--lines", "10"},
         "bytes follow the last band"},
        {"another form", {"--form", "mode1", "--width", w, "--lines", "11"}, "rastdec: " + stream},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--out", folder.path("back.ppm")};
        args.insert(args.end(), c.shape.begin(), c.shape.end());
        args.push_back(stream);
        const ToolRun run = run_tool("rastdec", args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // The cases share this path and none may create it, so a file left by one case would fail
        // the later ones too.
        EXPECT_FALSE(std::filesystem::exists(folder.path("back.ppm")));
    }
}

}  // namespace
