// The conventions every tool follows, through the programs: --help on
// standard output with status 0, --version, status 2 for a usage error and
// 1 for a failed operation, messages naming the bad word and the reason;
// printersim's lines saying where it listens and its FILE:LINE messages.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "ksv_version.h"
#include "tests/platform/winsock/loopback.h"
#include "tests/tools/tool_process.h"

namespace {

using namespace tooltest;

// The first two tests run over this list, so a tool added here has to answer --help, --version and
// an unknown option in the common way.
constexpr const char* kTools[] = {"printersim", "rastenc", "rastdec", "wmkdraw", "lptquery"};

TEST(ToolConventions, HelpAndVersionOnStandardOutput) {
    for (const char* name : kTools) {
        SCOPED_TRACE(name);
        const ToolRun help = run_tool(name, {"--help"});
        EXPECT_EQ(help.status, 0);
        // rfind from position 0 can match at the very start or not at all, which makes it a test
        // for a prefix.
        EXPECT_EQ(help.output.rfind(std::string("usage: ") + name + " ", 0), 0u) << help.output;
        EXPECT_NE(help.output.find("exit status: 0 "), std::string::npos) << help.output;
        EXPECT_EQ(help.errors, "");
        const ToolRun version = run_tool(name, {"--version"});
        EXPECT_EQ(version.status, 0);
        // The whole output is compared: the name, a space, the version and one line break, with
        // nothing around them.
        EXPECT_EQ(version.output, std::string(name) + " " + KSV_VERSION_STRING + "\n");
        EXPECT_EQ(version.errors, "");
    }
}

TEST(ToolConventions, UsageErrorsNameTheWordAndExitTwo) {
    for (const char* name : kTools) {
        SCOPED_TRACE(name);
        const ToolRun run = run_tool(name, {"--no-such-option"});
        EXPECT_EQ(run.status, 2);
        // The line break is part of the prefix, so the first line is fixed to its end while
        // further lines may follow it.
        EXPECT_EQ(run.errors.rfind(std::string(name) + ": --no-such-option: unknown option\n", 0),
                  0u)
            << run.errors;
        EXPECT_EQ(run.output, "");
    }
    struct Case {
        const char* tool;
        std::vector<std::string> args;
        std::string message;  // the first line of standard error
    };
    // Words are judged before any work is done: the images and streams named here are not created
    // by the test, and a tool that tried to open them first would end with status 1 instead of 2.
    const Case cases[] = {
        {"rastdec", {"--out"}, "rastdec: --out: needs a value"},
        {"rastdec", {"--form", "jpeg", "-o", "x.ppm", "s"}, "rastdec: jpeg: no such form"},
        {"rastenc", {"--form", "ls", "--header", "page.ppm"}, "rastenc: --header: goes with --out"},
        {"rastenc",
         {"--sample", "8", "8", "page.png"},
         "rastenc: page.png: the sample is written as PPM: name it .ppm"},
        {"printersim",
         {"--seconds", "soon", "--udp", "127.0.0.1"},
         "printersim: --seconds soon: needs a positive number"},
        {"printersim",
         {"--lpt-tcp", "localhost:9100"},
         "printersim: --lpt-tcp localhost:9100: needs a loopback address and port "
         "(127.x.y.z:PORT)"},
        {"lptquery", {"--polls", "0"}, "lptquery: --polls 0: needs a number of 1 or more"},
        {"wmkdraw",
         {"--text", "a", "--dpi", "x", "--out", "x.png"},
         "wmkdraw: --dpi: bad value 'x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun run = run_tool(c.tool, c.args);
        EXPECT_EQ(run.status, 2);
        // Just the first line is compared. If there is no line break, find gives npos and substr
        // takes the whole text.
        EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), c.message);
    }
}

TEST(ToolConventions, FailedOperationsExitOneWithTheReason) {
    TempFolder folder;
    const std::string missing = folder.path("missing");
    struct Case {
        const char* tool;
        std::vector<std::string> args;
        std::string message;
    };
    // Nothing creates the path in missing, so the system's reason is the same for reading it and
    // for making a socket in a folder of that name.
    const Case cases[] = {
        {"rastenc", {missing}, "rastenc: " + missing + ": cannot open: No such file or directory"},
        {"rastdec",
         {"-o", folder.path("x.ppm"), missing},
         "rastdec: " + missing + ": No such file or directory"},
        {"printersim",
         {"--lpt-socket", missing + "/s"},
         "printersim: cannot listen on " + missing + "/s: No such file or directory"},
        {"wmkdraw",
         {"--text", "a", "--in", missing, "--out", folder.path("x.png")},
         "wmkdraw: " + missing + ": cannot read PNG: No such file or directory"},
        {"lptquery", {"--port", "LPT7"}, "lptquery: LPT7: cannot open the port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun run = run_tool(c.tool, c.args);
        EXPECT_EQ(run.status, 1);
        // Unlike a usage error, a failed operation prints its one line and nothing after it.
        EXPECT_EQ(run.errors, c.message + "\n");
    }
}

TEST(ToolConventions, PrintersimSaysWhereItListens) {
    TempFolder folder;
    const std::string socket = folder.path("lpt.sock");
    // An address of this process alone, so that parallel runs do not meet.
    const std::string address = test::loopback_address(0);
    // Port 0 lets the system choose a free one, and --seconds 0.1 makes the simulator end by
    // itself so that run_tool returns.
    const ToolRun run = run_tool("printersim", {"--lpt-socket", socket, "--lpt-tcp", address + ":0",
                                                "--udp", address, "--seconds", "0.1"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The TCP line names the port the system chose.
    const std::string dotted = std::regex_replace(address, std::regex("\\."), "\\.");
    std::smatch found;
    // regex_match has to cover the whole output, so the three lines must come in this order with
    // nothing before, between or after them. The address has its dots escaped, as a bare dot would
    // match any character.
    ASSERT_TRUE(std::regex_match(run.output, found,
                                 std::regex("listening on (.*) \\(parallel side\\)\n"
                                            "listening on " +
                                            dotted +
                                            ":([0-9]+)/tcp \\(parallel side\\)\n"
                                            "listening on " +
                                            dotted + ":8450/udp \\(network side\\)\n")))
        << run.output;
    // The path is captured and compared as plain text, so characters in it that mean something in
    // a pattern do no harm.
    EXPECT_EQ(found[1].str(), socket);
    // A 0 here would be the port that was asked for, not the one the socket was bound to.
    EXPECT_NE(std::stoul(found[2].str()), 0u);
}

TEST(ToolConventions, PrintersimScenarioErrorsNameFileAndLine) {
    TempFolder folder;
    struct Case {
        const char* name;
        const char* text;
        const char* message;  // after "printersim: FILE:"
    };
    const Case cases[] = {
        {"parse", "lpt.status 1\n\nStatus 1\n", "3: expected a key of a-z, 0-9, '.', '-'"},
        {"side", "# a printer\nfax.status 1\n", "2: unknown side in fax.status"},
        {"parallel key", "at 1\nlpt.nosuch 1\n", "2: unknown key lpt.nosuch"},
        {"time", "at 2\nat 1\n", "2: \"at\" goes back in time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.path("scenario");
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before the simulator starts. Opening it also empties the file of the case before.
        std::ofstream(file) << c.text;
        const ToolRun run = run_tool(
            "printersim", {"--lpt-socket", folder.path("s"), "--scenario", file, "--seconds", "1"});
        // An error in the scenario's text counts as a usage error, with status 2; the network key
        // below ends with 1.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors, "printersim: " + file + ":" + c.message + "\n");
    }
    const std::string file = folder.path("net");
    std::ofstream(file) << "\nnet.bogus 1\n";
    const ToolRun run =
        run_tool("printersim", {"--udp", "127.0.41.8", "--scenario", file, "--seconds", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "printersim: " + file + ":2: bad network key or value net.bogus\n");
}

}  // namespace
