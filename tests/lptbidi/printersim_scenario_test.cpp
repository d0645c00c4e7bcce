// The simulator's scenario reader and the replies it scripts.
#include "tools/printersim/scenario.h"

#include <gtest/gtest.h>

#include "tools/printersim/parallel_side.h"

namespace {

using namespace std::string_literals;

// Scenario texts are parsed into lines with key, value and start time, then looked up by time and
// turned into printer replies. ParseScenario judges only the syntax; CheckParallelKeys afterwards
// judges the names and values of the lpt side, and the Parallel functions build replies from the
// scenario plus defaults. The tests follow that order, so a wrong lpt key has to pass the parser
// before the check can refuse it.
TEST(Scenario, ReadsKeysEscapesAndTimes) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(
        ParseScenario("# healthy at first\r\n"
                      "  lpt.status   0  \r\n"
                      "\n"
                      "lpt.reply \\e\\s\\x41\\\\\\r\\n\\t!\n"
                      "net.model  A  B\n"
                      "at 1.5\n"
                      "lpt.status 40,44\n"
                      "lpt.tray\n",
                      scenario, error))
        << error;
    ASSERT_EQ(scenario.lines.size(), 5u);
    EXPECT_EQ(scenario.lines[1].value, "\x1b A\\\r\n\t!");
    EXPECT_EQ(scenario.lines[2].value, "A  B");
    EXPECT_EQ(scenario.lines[3].lineNumber, 7);
    EXPECT_EQ(ScenarioSide("net.model"), "net");

    EXPECT_EQ(*ScenarioValue(scenario, "lpt.status", 0), "0");
    // A lookup returns the latest value set at or before the given time, so 1.4 still gives "0"
    // and 1.5 already gives "40,44".
    EXPECT_EQ(*ScenarioValue(scenario, "lpt.status", 1.4), "0");
    EXPECT_EQ(*ScenarioValue(scenario, "lpt.status", 1.5), "40,44");
    // A null pointer means the key is not set yet or not at all, whereas a key written without a
    // value gives an empty string. Callers must tell the two apart before dereferencing.
    EXPECT_EQ(ScenarioValue(scenario, "lpt.tray", 1), nullptr);
    EXPECT_EQ(*ScenarioValue(scenario, "lpt.tray", 2), "");
    EXPECT_EQ(ScenarioValue(scenario, "lpt.chunk", 9), nullptr);
}

TEST(Scenario, RejectsMalformedLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"lpt.status 0\nStatus 1\n", "line 2: expected a key of a-z, 0-9, '.', '-'"},
        {"status 1\n", "line 1: key \"status\" names no side (side.name)"},
        {"lpt. 1\n", "line 1: key \"lpt.\" names no side (side.name)"},
        {"at x\n", "line 1: \"at\" needs a number of seconds"},
        {"at 2\nat 1\n", "line 2: \"at\" goes back in time"},
        {"lpt.reply \\q\n", "line 1: unknown escape \\q"},
        {"lpt.reply \\x4\n", "line 1: \\x needs two hexadecimal digits"},
        {"lpt.reply a\\\n", "line 1: value ends in a lone backslash"},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        std::string error;
        EXPECT_FALSE(ParseScenario(c.text, scenario, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A failed parse leaves no lines behind, not even the valid lpt.status 0 that precedes the
        // bad line in the first case.
        EXPECT_TRUE(scenario.lines.empty());
    }
    Scenario scenario;
    std::string error;
    EXPECT_FALSE(ReadScenario("/nonexistent/scenario", scenario, error));
}

TEST(Scenario, ParallelKeysAreChecked) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Keys of another side, such as net.anything, pass unchecked. A number must fill the whole
    // value and fit its range: "1.5s" fails for its trailing letter, and 99999999999 is more than
    // 32 bits can hold.
    const Case cases[] = {
        {"lpt.chunk 5\nlpt.condition 5\nlpt.silent 0\nnet.anything x\n", true},
        {"lpt.stauts 1\n", false},
        {"lpt.chunk -1\n", false},
        {"lpt.chunk\n", false},
        {"lpt.condition 99999999999\n", false},
        {"lpt.stall-after 0\nlpt.stall-seconds 0.25\nlpt.stall-status 36\n", true},
        {"lpt.stall-seconds 1.5s\n", false},
        {"lpt.stall-seconds -1\n", false},
        {"lpt.stall-after ten\n", false},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        std::string error;
        ASSERT_TRUE(ParseScenario(c.text, scenario, error)) << error;
        EXPECT_EQ(CheckParallelKeys(scenario, error), c.ok) << c.text << error;
    }
}

TEST(Scenario, DefaultPrinterAnswersEveryReplyKind) {
    Scenario scenario;
    EXPECT_EQ(ParallelDeviceId(scenario, 0),
              "MFG:TAVRO;CMD:R00,RPS,GL2;MDL:SIMCOLOR 1;CLS:PRINTER;"
              "DES:Simulated colour page printer;CID:SIM0001;");
    // The literals are split so that an ESC escape does not swallow a following C, E, F or D as a
    // hex digit. The s suffix keeps the whole length, since the text contains a zero byte that
    // would end a C string.
    EXPECT_EQ(ParallelQueryAnswer(scenario, 0), ("\x1bS@0\r0\r1"
                                                 "\x1b"
                                                 "C@1\n\x1bM@64\n\x1b"
                                                 "E@RPS\n\x1b"
                                                 "F@CHUMINCYO\rGOTHIC\n\x1bT@T\r6\r1\r6\r2\r2\n"
                                                 "\x1bZ@1\r3\r2\r1\n\x1bL@1\r0\r2\r1\n"
                                                 "\x1bV@PROGRAM\r1.00\rENGINE\r2.10\rFONT\r3.00\n"
                                                 "\x1b"
                                                 "D@D\x01\rH\x01\rB\x00\x10\n\x1b "s));
    std::string error;
    ASSERT_TRUE(ParseScenario("lpt.tray\nlpt.status 40,44\nlpt.mfg X\n", scenario, error));
    // An empty lpt.tray removes the last field together with its carriage return, while an absent
    // key gives the default 1.
    EXPECT_EQ(ParallelStatusReport(scenario, 0), "\x1bS@40,44\r0\x1b "s);
    EXPECT_EQ(ParallelDeviceId(scenario, 0).substr(0, 6), "MFG:X;");
}

}  // namespace
