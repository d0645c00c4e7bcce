// wmkdraw as a process: a face that is not installed and a watermark larger
// than its room are drawn all the same, with a warning naming what happened.
#include <gtest/gtest.h>

#include "tests/tools/tool_process.h"

namespace {

using namespace tooltest;

struct WarningCase {
    const char* name;
    std::vector<std::string> args;  // besides --out, --text and --page
    std::string warning;            // in standard error; "" for none at all
};

TEST(WmkdrawWarnings, MissingFaceAndClippingAreNamed) {
    TempFolder folder;
    const WarningCase cases[] = {
        {"fits", {"--size", "20", "--dpi", "300"}, ""},
        {"installed face in other case",
         {"--size", "20", "--dpi", "300", "--face", "ipaexgothic"},
         ""},
        {"missing face",
         {"--size", "20", "--dpi", "300", "--face", "No Such Face"},
         "wmkdraw: warning: --face No Such Face: not installed; drawn with IPAexGothic\n"},
        {"larger than the page", {"--dpi", "300"}, ") is clipped by its page (900x600)\n"},
        {"larger than its box",
         {"--size", "20", "--dpi", "300", "--place", "box", "--box", "10,10,300,50"},
         ") is clipped by its box (300x50)\n"},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {
            "--out", folder.path("mark.png"), "--text", "Confidential", "--page", "900x600"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = run_tool("wmkdraw", args);
        EXPECT_EQ(run.status, 0);
        if (c.warning.empty()) {
            EXPECT_EQ(run.errors, "");
        } else {
            // The drawn size depends on the installed font's metrics.
            EXPECT_EQ(run.errors.rfind("wmkdraw: warning: ", 0), 0u) << run.errors;
            EXPECT_NE(run.errors.find(c.warning), std::string::npos) << run.errors;
            EXPECT_EQ(count_of(run.errors, "\n"), 1u) << run.errors;
        }
        EXPECT_TRUE(std::filesystem::exists(folder.path("mark.png")));
    }
}

}  // namespace
