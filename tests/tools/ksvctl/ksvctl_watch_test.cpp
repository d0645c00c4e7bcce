// ksvctl as a user meets it: help, version, exit statuses, and watching a
// simulated printer (once, line by line, and live in a real terminal),
// the status list and the log as UTF-8. ksvctl starts the service itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ksv_version.h"
#include "tests/lptbidi/sim_process.h"
#include "tests/platform/kernel/private_runtime.h"
#include "tests/tools/tool_process.h"
#include "tools/ksvctl/client.h"

namespace {

using namespace std::chrono_literals;
using tooltest::run_tool;

// Waits until `done` holds, up to the limit.
template <typename Done>
bool Eventually(Done done, std::chrono::milliseconds limit = 15s) {
    // The deadline is tested before each call of `done`, so a condition that itself takes long,
    // such as one that starts tmux, can run past the limit but is not started again in the loop.
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(20ms)) {
        if (done()) {
            return true;
        }
    }
    // One last try after the deadline counts a condition that came true during the final sleep,
    // and gives even a zero limit one check.
    return done();
}

bool ServiceRuns() {
    return ksvctl::FindService() != 0;
}

TEST(KsvctlCommandLine, HelpVersionAndUsageErrors) {
    PrivateRuntime runtime;  // no service runs in it
    const tooltest::ToolRun help = run_tool("ksvctl", {"--help"});
    EXPECT_EQ(help.status, 0);
    // `rfind` with position 0 can only match at the very start, so this is a starts-with test. The
    // checks on watch and status output use it the same way.
    EXPECT_EQ(help.output.rfind("usage: ksvctl", 0), 0u);
    EXPECT_NE(help.output.find("PORT is a port's name"), std::string::npos);
    EXPECT_EQ(help.errors, "");
    const tooltest::ToolRun version = run_tool("ksvctl", {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("ksvctl ") + KSV_VERSION_STRING + "\n");
    // The command line is checked before the service is looked for.
    const struct {
        std::vector<std::string> args;
        // A piece of text that the error message must contain, so that the user is told which
        // argument was wrong.
        const char* named;
    } usage[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "'frobnicate'"},
        {{"geterror"}, "geterror: an argument is missing"},
        {{"setwatch", "LPT1", "soon"}, "'soon' is not a number"},
        {{"close", "1", "2"}, "unexpected argument '2'"},
        {{"watch", "LPT1", "--interval", "0"}, "--interval: '0'"},
        {{"--nosuch", "status"}, "'--nosuch'"},
    };
    // No service runs here, so a tool that looked for one first would exit with 3, as `status`
    // does below. Status 2 with an empty standard output shows that the arguments were refused
    // before that.
    for (const auto& u : usage) {
        const tooltest::ToolRun run = run_tool("ksvctl", u.args);
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_NE(run.errors.find(u.named), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "");
    }
    // This command line is well formed, so it gets past the argument check and fails only on the
    // missing service.
    const tooltest::ToolRun none = run_tool("ksvctl", {"status"});
    EXPECT_EQ(none.status, 3) << none.errors;
    EXPECT_NE(none.errors.find("not running"), std::string::npos);
}

// The members are built before the constructor body, which needs the runtime's folder and the
// printer's socket name to write WIN.INI. The destructor body runs before they are destroyed, so
// the service is closed while both still exist. `printer` is declared last and so goes first,
// before the runtime whose folder the tests use.
class KsvctlWatch : public ::testing::Test {
protected:
    KsvctlWatch() {
        // The tools are separate processes and learn the drive folder only through the environment
        // they inherit. It must therefore be set before a test starts one.
        setenv("KSVMGR_DRIVE_C", (runtime.root() + "/drive_c").c_str(), 1);
        // A value from the shell that runs the tests must not reach the tools.
        unsetenv("KSVMGR");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a tool can read it. A stream creates no folders; WINDOWS has to exist
        // already.
        std::ofstream(runtime.root() + "/drive_c/WINDOWS/WIN.INI")
            << "[lptbidi]\r\nLPT1=sim:" << printer.socket() << "\r\n";
    }
    ~KsvctlWatch() override {
        // A watch stopped by a failing test must not leave its service.
        if (HWND service = ksvctl::FindService(); service != 0) {
            // This is the handle that the first open of LPT1 returns, as the JSON test checks.
            // Closing the only open port makes the service end.
            ksvctl::ClosePort(service, 0x00010000u);
        }
    }
    std::string log_path() const { return runtime.root() + "/drive_c/WINDOWS/SYSTEM/TAVWRDEX.LOG"; }

    PrivateRuntime runtime;
    SimPrinter printer;
};

TEST_F(KsvctlWatch, OnceShowsTheCurrentStateAndEndsTheServiceAgain) {
    ASSERT_TRUE(printer.Start("lpt.status 36\n"));
    const tooltest::ToolRun run = run_tool("ksvctl", {"watch", "LPT1", "--once"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // Only the text up to the time of the last change is compared, since that time differs from
    // run to run.
    EXPECT_EQ(run.output.rfind("LPT1  SIMCOLOR 1  (last change ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("status 36 カバーオープン (cover open)"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  tray 1: paper "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  bin 1: status "), std::string::npos) << run.output;
    EXPECT_TRUE(Eventually([] { return !ServiceRuns(); }));  // its ports closed again
}

TEST_F(KsvctlWatch, OneLinePerChangeWhenNotATerminalAndTheLogAsUtf8) {
    // The printer starts at 17 and changes once, to 0, which is why exactly two lines are expected
    // below.
    ASSERT_TRUE(printer.Start("lpt.status 17\nat 1\nlpt.status 0\n"));
    const std::string out = runtime.root() + "/watch.txt";
    // `watch` goes on until it is interrupted, so it is forked here to keep a pid for the signal.
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string program = tooltest::tool_path("ksvctl");
        // With standard output sent to a file, ksvctl sees no terminal and writes lines instead of
        // redrawing. The parent reads the same file while the watch runs.
        freopen(out.c_str(), "w", stdout);
        execl(program.c_str(), program.c_str(), "watch", "LPT1", "--interval", "100",
              static_cast<char*>(nullptr));
        // Reached only if `execl` fails. `_exit` leaves without running the test program's exit
        // handlers or flushing its copied buffers a second time.
        _exit(127);
    }
    // The interrupt must wait for the second status; sent earlier, it would end the watch before
    // the change was written.
    EXPECT_TRUE(Eventually([&] {
        return tooltest::file_text(out).find("status 0 異常なし") != std::string::npos;
    })) << tooltest::file_text(out);
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    // `WIFEXITED` is false for a process killed by a signal, so this requires ksvctl to catch
    // SIGINT and finish with status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string lines = tooltest::file_text(out);
    // The first state and the one change give two lines. Polling at an interval of 100 must add
    // none for an unchanged status.
    EXPECT_EQ(tooltest::count_of(lines, "\n"), 2u) << lines;
    EXPECT_NE(
        lines.find(" LPT1 status 17 ウォームアップ中 (warming up) sub-status 0 model SIMCOLOR 1"),
        std::string::npos)
        << lines;
    // Once ksvctl and the service have both ended, neither can still add to the log that is read
    // below.
    EXPECT_TRUE(Eventually([] { return !ServiceRuns(); }));

    // The log is CP932 with CRLF; ksvctl gives UTF-8 with Unix line ends.
    const std::string raw = tooltest::file_text(log_path());
    // These two checks show that the file really holds CRLF and no UTF-8 text. Without them the
    // conversion checks below would also pass on a log that needed no conversion.
    ASSERT_NE(raw.find("\r\n"), std::string::npos);
    ASSERT_EQ(raw.find("ウォームアップ中"), std::string::npos);
    const tooltest::ToolRun log = run_tool("ksvctl", {"log", "LPT1"});
    EXPECT_EQ(log.status, 0) << log.errors;
    EXPECT_EQ(log.output.find('\r'), std::string::npos);
    EXPECT_NE(log.output.find("  Status: 17, ウォームアップ中\n"), std::string::npos) << log.output;
    EXPECT_NE(log.output.find("  Status: 0, 異常なし\n"), std::string::npos) << log.output;
    EXPECT_EQ(tooltest::count_of(log.output, "***** LOGGING END *****\n"), 1u) << log.output;
}

TEST_F(KsvctlWatch, LiveInATerminalShowsTheChange) {
    // A machine without tmux skips the test instead of failing it; the command's output is
    // discarded because only its exit status matters.
    if (std::system("tmux -V >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "tmux is not installed";
    }
    ASSERT_TRUE(printer.Start("lpt.status 17\nat 2\nlpt.status 44\n"));
    // A socket of its own gives this test a separate tmux server, so the `kill-server` at the end
    // cannot touch a session of the user's.
    const std::string socket = runtime.root() + "/tmux.sock";
    const std::string tmux = "tmux -S " + socket + " ";
    // ksvctl is started by the tmux server, not by this process, so the folders it needs are
    // written into its command line.
    const std::string command = "env XDG_RUNTIME_DIR=" + runtime.root() +
                                "/run KSVMGR_DRIVE_C=" + runtime.root() + "/drive_c " +
                                tooltest::tool_path("ksvctl") + " watch LPT1 --interval 100";
    // The size is fixed because the checks search the screen's text: a line wrapped in a narrow
    // window would split the words they look for. The single quotes keep the command one argument
    // for the shell.
    ASSERT_EQ(std::system((tmux + "new-session -d -x 100 -y 20 '" + command + "'").c_str()), 0);
    // Takes the pane's visible text by way of a file. If tmux fails, the redirection still leaves
    // an empty file, so the caller finds nothing and tries again.
    auto screen = [&] {
        const std::string file = runtime.root() + "/screen.txt";
        std::system((tmux + "capture-pane -p > " + file + " 2>/dev/null").c_str());
        return tooltest::file_text(file);
    };
    // The first status has to be seen on the screen before the change; otherwise its absence later
    // would not show that it was overwritten.
    EXPECT_TRUE(Eventually([&] { return screen().find("warming up") != std::string::npos; }))
        << screen();
    EXPECT_TRUE(Eventually([&] {
        return screen().find("paper jam at the feed") != std::string::npos;
    })) << screen();
    // One capture serves all the checks that follow, so they judge the same moment.
    const std::string last = screen();
    // Redrawn in place: the old status is gone, the header shown once.
    EXPECT_EQ(last.find("warming up"), std::string::npos) << last;
    // Output appended instead of redrawn would show the header a second time.
    EXPECT_EQ(tooltest::count_of(last, "LPT1  SIMCOLOR 1"), 1u) << last;
    EXPECT_NE(last.find("status 44 給紙部紙づまり"), std::string::npos) << last;
    // Ends the watch from the keyboard, as a user would; the service it started has to go with it.
    std::system((tmux + "send-keys C-c").c_str());
    EXPECT_TRUE(Eventually([] { return !ServiceRuns(); }));
    // The server may already have ended with its only session, so its error text and status are
    // ignored.
    std::system((tmux + "kill-server 2>/dev/null").c_str());
}

TEST_F(KsvctlWatch, StatusListsPortsAndRequestsTakeNamesAndExitByTheirResult) {
    ASSERT_TRUE(printer.Start("lpt.status 0\n"));
    // A service of its own for the requests.
    const std::string program = tooltest::tool_path("ksvmgr");
    const pid_t service = fork();
    if (service == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // A request made before the service can be found would fail with status 3, like `status` in
    // the first test.
    ASSERT_TRUE(Eventually(ServiceRuns));
    EXPECT_EQ(run_tool("ksvctl", {"addport", "LPT2"}).status, 0);
    const tooltest::ToolRun listed = run_tool("ksvctl", {"status"});
    EXPECT_EQ(listed.status, 0);
    // Adding a port does not open it, so both ports are closed and neither has a status yet.
    EXPECT_EQ(listed.output,
              "0 LPT1: closed, watch off, status none yet, error 0 (no error)\n"
              "1 LPT2: closed, watch off, status none yet, error 0 (no error)\n");
    // The name is given in small letters and must still find LPT2, with its number 1.
    const tooltest::ToolRun one = run_tool("ksvctl", {"status", "lpt2"});
    EXPECT_EQ(one.output.rfind("1 LPT2: ", 0), 0u) << one.output;
    EXPECT_EQ(run_tool("ksvctl", {"status", "LPT7"}).status, 1);
    // Names and numbers alike; a refusal exits 1 with the code's meaning.
    const tooltest::ToolRun byName = run_tool("ksvctl", {"getwatch", "LPT2"});
    EXPECT_EQ(byName.status, 0) << byName.errors;
    EXPECT_EQ(run_tool("ksvctl", {"deleteport", "LPT9"}).status, 1);
    // Reads back the code left by the refused `deleteport` just above, so the two must stay in
    // this order.
    const tooltest::ToolRun error = run_tool("ksvctl", {"geterror", "0"});
    EXPECT_EQ(error.output, "result: 1\nlastError: 6 (a port name names no port)\n");
    const tooltest::ToolRun unknown = run_tool("ksvctl", {"getwatch", "LPT7"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.errors.find("no port LPT7"), std::string::npos);
    // setlog changes only what it is given.
    ASSERT_EQ(run_tool("ksvctl", {"setlog", "LPT2", "--log", "C:\\A.LOG", "--limit", "9"}).status,
              0);
    // The second call names only the backup; the log and the limit of 9 from the first call must
    // survive it.
    ASSERT_EQ(run_tool("ksvctl", {"setlog", "LPT2", "--backup", "C:\\B.LOG"}).status, 0);
    const tooltest::ToolRun settings = run_tool("ksvctl", {"getlog", "LPT2"});
    EXPECT_EQ(settings.output, "result: 1\nlog: C:\\A.LOG\nbackup: C:\\B.LOG\nlimit: 9\n");
    // No port was opened here, so there is no closing of a last port to end the service; the test
    // stops it and collects its exit.
    kill(service, SIGTERM);
    waitpid(service, nullptr, 0);
}

// The bytes of a --raw dump ("00000: 11 00 ...").
std::vector<uint8_t> DumpBytes(const std::string& dump) {
    std::vector<uint8_t> bytes;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        // Drops the offset before the colon: "00000: 11 00" leaves "11 00", which becomes the
        // bytes 17 and 0. On a line without a colon, `npos + 1` wraps to 0 and the whole line is
        // read as bytes.
        std::istringstream words(line.substr(line.find(':') + 1));
        for (std::string word; words >> word;) {
            // Each word is read as hexadecimal; one that is not makes `stoul` throw, which fails
            // the test.
            bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
        }
    }
    return bytes;
}

TEST_F(KsvctlWatch, JsonGivesOneObjectPerRequestMatchingTheRawRecord) {
    // The scenario has no later step, so the status stays the same between the separate JSON and
    // raw requests compared below.
    ASSERT_TRUE(printer.Start("lpt.status 44\nlpt.sub-status 1\n"));
    const std::string program = tooltest::tool_path("ksvmgr");
    const pid_t service = fork();
    if (service == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_TRUE(Eventually(ServiceRuns));
    // The open port belongs to the service, not to this ksvctl process, so it stays open for the
    // commands that follow until `close`.
    const tooltest::ToolRun open = run_tool("ksvctl", {"--json", "open", "LPT1"});
    ASSERT_EQ(open.status, 0) << open.errors;
    const nlohmann::json opened = nlohmann::json::parse(open.output);
    EXPECT_EQ(opened["result"], 1);
    EXPECT_EQ(opened["handle"], 0x00010000);
    EXPECT_EQ(opened["portId"], 0);
    EXPECT_EQ(opened["openCount"], 1);
    EXPECT_EQ(opened["exitStatus"], 0);
    ASSERT_EQ(run_tool("ksvctl", {"setwatch", "LPT1", "100"}).status, 0);

    const tooltest::ToolRun json = run_tool("ksvctl", {"--json", "prninfo", "LPT1"});
    const tooltest::ToolRun raw = run_tool("ksvctl", {"--raw", "prninfo", "LPT1"});
    ASSERT_EQ(json.status, 0) << json.errors;
    EXPECT_EQ(tooltest::count_of(json.output, "\n"), 1u);  // one object, one line
    const nlohmann::json info = nlohmann::json::parse(json.output);
    // The first line of the raw output is not part of the dump and is skipped.
    const std::vector<uint8_t> record = DumpBytes(raw.output.substr(raw.output.find('\n') + 1));
    // Must stop the test on a mismatch, since the copy below reads the full size of the structure
    // from `record`.
    ASSERT_EQ(record.size(), sizeof(KsvPrinterStatus));
    KsvPrinterStatus status;
    std::memcpy(&status, record.data(), sizeof status);
    EXPECT_EQ(info["result"], 1);
    EXPECT_EQ(info["status"], status.status);
    // Agreement alone would also hold if both forms were wrong in the same way; the scenario's own
    // 44 rules that out.
    EXPECT_EQ(info["status"], 44);
    EXPECT_EQ(info["statusText"], "給紙部紙づまり");
    EXPECT_EQ(info["subStatus"], status.subStatus);
    EXPECT_EQ(info["paperSource"], status.paperSource);
    EXPECT_EQ(info["modelName"], std::string(status.modelName));
    EXPECT_EQ(info["portIsLocal"], status.portIsLocal);

    // A refusal: result 0, exit status 1; the code comes with its meaning.
    const tooltest::ToolRun refused = run_tool("ksvctl", {"--json", "deleteport", "LPT9"});
    EXPECT_EQ(refused.status, 1);
    const nlohmann::json deleted = nlohmann::json::parse(refused.output);
    EXPECT_EQ(deleted["result"], 0);
    EXPECT_EQ(deleted["exitStatus"], 1);
    const nlohmann::json error =
        nlohmann::json::parse(run_tool("ksvctl", {"--json", "geterror", "0"}).output);
    EXPECT_EQ(error["lastError"], KSV_ERR_NO_SUCH_NAME);
    EXPECT_EQ(error["lastErrorMeaning"], "a port name names no port");
    // The handle from the open above, in hexadecimal. With an open count of 1 this is the last
    // close, and the service then ends.
    ASSERT_EQ(run_tool("ksvctl", {"close", "0x10000"}).status, 0);
    int code = -1;
    // Waits with no signal sent, so it returns only when the service ends by itself.
    EXPECT_EQ(waitpid(service, &code, 0), service);
}

}  // namespace
