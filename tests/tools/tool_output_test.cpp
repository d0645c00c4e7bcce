// Every tool's outputs on a device that is full, in a folder it may not
// write and on a disk that fills up midway: a message naming the file and
// the reason, a failing exit status, and no partial file in place of the
// previous one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "tests/lptbidi/sim_process.h"
#include "tests/service/ksvmgr/service_process.h"
#include "tests/tools/tool_process.h"

namespace {

using namespace tooltest;

// One run of a tool that has to fail. The message is compared with the whole of standard error,
// line break included, so a second complaint would fail the case as well.
struct OutputCase {
    const char* name;
    std::string tool;
    std::vector<std::string> args;
    std::string message;  // on standard error
};

// The tools' inputs: a small PPM and the arguments of a small watermark.
class ToolOutputs : public ::testing::Test {
protected:
    // The page has 301 x 77 pixels, 69531 bytes of samples. The tests that list the folder count
    // on page.ppm being there beside their own files.
    void SetUp() override {
        const ToolRun made =
            run_tool("rastenc", {"--sample", "301", "77", folder.path("page.ppm")});
        ASSERT_EQ(made.status, 0) << made.errors;
    }

    // The same watermark each time, with nothing but the output path changing, so a failure comes
    // from the path and not from the drawing.
    std::vector<std::string> watermark(const std::string& out) const {
        return {"--out",   out,     "--text", "Confidential", "--page",
                "900x600", "--dpi", "300",    "--size",       "20"};
    }

    TempFolder folder;
};

TEST_F(ToolOutputs, AFullDeviceFailsWithTheReason) {
    const std::string page = folder.path("page.ppm");
    // /dev/full can be opened but refuses each write with "No space left on device". The tools
    // therefore get past opening the output and have to notice the failure when they write.
    const OutputCase cases[] = {
        {"rastenc stream",
         "rastenc",
         {"--form", "mode1", "--out", "/dev/full", page},
         "rastenc: cannot write /dev/full: No space left on device\n"},
        {"rastenc sample",
         "rastenc",
         {"--sample", "8", "8", "/dev/full"},
         "rastenc: cannot write /dev/full: No space left on device\n"},
        {"wmkdraw picture", "wmkdraw", watermark("/dev/full"),
         "wmkdraw: cannot write /dev/full: No space left on device\n"},
    };
    for (const OutputCase& c : cases) {
        const ToolRun run = run_tool(c.tool, c.args);
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.errors;
        EXPECT_EQ(run.errors, c.message) << c.name;
    }
}

TEST_F(ToolOutputs, AFullStandardOutputFailsWithTheReason) {
    // Here the work itself succeeds and the report of it cannot be printed. A short text may wait
    // in a buffer until the program ends, so a tool that does not check its last flush would exit
    // with 0.
    const OutputCase cases[] = {
        {"rastenc table",
         "rastenc",
         {"--form", "ls", "--verify", folder.path("page.ppm")},
         "rastenc: cannot write standard output: No space left on device\n"},
        {"wmkdraw result", "wmkdraw", watermark(folder.path("mark.png")),
         "wmkdraw: cannot write standard output: No space left on device\n"},
    };
    for (const OutputCase& c : cases) {
        ToolOptions options;
        options.standardOutput = "/dev/full";
        const ToolRun run = run_tool(c.tool, c.args, options);
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.errors;
        EXPECT_EQ(run.errors, c.message) << c.name;
    }
}

TEST_F(ToolOutputs, AFolderThatMayNotBeWrittenFailsAtOnce) {
    const std::string readOnly = folder.path("read-only");
    // Mode 0555 takes the right to write from everyone but root, who is not held back by mode
    // bits.
    ASSERT_EQ(mkdir(readOnly.c_str(), 0555), 0);
    const std::string page = folder.path("page.ppm");
    const OutputCase cases[] = {
        {"rastenc stream",
         "rastenc",
         {"--form", "nls", "--out", readOnly + "/page.nls", page},
         "rastenc: cannot write " + readOnly + "/page.nls: Permission denied\n"},
        {"rastenc sample",
         "rastenc",
         {"--sample", "8", "8", readOnly + "/page.ppm"},
         "rastenc: cannot write " + readOnly + "/page.ppm: Permission denied\n"},
        {"wmkdraw picture", "wmkdraw", watermark(readOnly + "/mark.png"),
         "wmkdraw: cannot write " + readOnly + "/mark.png: Permission denied\n"},
    };
    for (const OutputCase& c : cases) {
        ToolOptions options;
        // Without this, tests run as root would write into the folder and the expected refusal
        // would not come.
        options.unprivileged = true;
        const ToolRun run = run_tool(c.tool, c.args, options);
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.errors;
        EXPECT_EQ(run.errors, c.message) << c.name;
        // Refused before the work: nothing was printed.
        EXPECT_EQ(run.output, "") << c.name;
    }
    // Checks for leftovers from all three runs at once: neither an output nor a temporary file may
    // be there.
    EXPECT_TRUE(folder.names("read-only").empty());
}

TEST_F(ToolOutputs, AFileThatMayNotBeWrittenStaysAsItWas) {
    // The folder may be written, the file in it not: it is not replaced.
    const std::string shared = folder.path("shared");
    // The umask takes bits away from the mode given to mkdir, for example 0777 to 0755 with a
    // umask of 022. The chmod that follows sets the full mode, so that another user can write
    // here.
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    const std::string kept = shared + "/page.ls";
    folder.write("shared/page.ls", "the previous contents");
    // Renaming a new file over this one would need write permission on the folder alone, which is
    // granted. The refusal expected below therefore has to come from the mode of the file itself.
    ASSERT_EQ(chmod(kept.c_str(), 0444), 0);
    ToolOptions options;
    options.unprivileged = true;
    const ToolRun run =
        run_tool("rastenc", {"--form", "ls", "--out", kept, folder.path("page.ppm")}, options);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.errors, "rastenc: cannot write " + kept + ": Permission denied\n");
    EXPECT_EQ(file_text(kept), "the previous contents");
    // The one name left shows that no temporary file stayed behind in a folder where one could
    // have been made.
    EXPECT_EQ(folder.names("shared"), std::vector<std::string>{"page.ls"});
}

TEST_F(ToolOutputs, ADiskFillingUpKeepsThePreviousFile) {
    const std::string page = folder.path("page.ppm");
    const OutputCase cases[] = {
        {"rastenc stream",
         "rastenc",
         {"--form", "ls", "--out", folder.path("kept"), page},
         "rastenc: cannot write " + folder.path("kept") + ": File too large\n"},
        {"rastenc sample",
         "rastenc",
         {"--sample", "200", "100", folder.path("kept")},
         "rastenc: cannot write " + folder.path("kept") + ": File too large\n"},
        {"wmkdraw picture", "wmkdraw", watermark(folder.path("kept")),
         "wmkdraw: cannot write " + folder.path("kept") + ": File too large\n"},
    };
    for (const OutputCase& c : cases) {
        // Written anew for each case, so a case that damages the file does not make the next one
        // fail.
        folder.write("kept", "the previous contents");
        ToolOptions options;
        // A write past the limit gives "File too large" where SIGXFSZ does not end the process
        // first, so status 1 with that message also shows that the tool lived to report it. The
        // 200 x 100 sample, for one, has 60000 bytes of samples.
        options.fileSizeLimit = 4096;  // each of these outputs is larger
        const ToolRun run = run_tool(c.tool, c.args, options);
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.errors;
        EXPECT_EQ(run.errors, c.message) << c.name;
        EXPECT_TRUE(file_text(folder.path("kept")) == "the previous contents") << c.name;
        // The exact list catches a partial file left under another name, which the contents of
        // kept would not show.
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"kept", "page.ppm"})) << c.name;
    }
}

TEST_F(ToolOutputs, ACompleteOutputReplacesThePreviousFileAndKeepsItsMode) {
    // The old file is larger than the page's 69531 bytes of samples, so a stream written over its
    // start without cutting the rest would still measure 200000 bytes.
    folder.write("page.m1", std::string(200000, 'x'));
    ASSERT_EQ(chmod(folder.path("page.m1").c_str(), 0640), 0);
    const ToolRun run = run_tool(
        "rastenc", {"--form", "mode1", "--out", folder.path("page.m1"), folder.path("page.ppm")});
    ASSERT_EQ(run.status, 0) << run.errors;
    struct stat written {};
    ASSERT_EQ(stat(folder.path("page.m1").c_str(), &written), 0);
    // 0640 is neither the 0644 that a new file gets under the common umask of 022 nor the 0600 of
    // mkstemp, so it has to be carried over from the old file.
    EXPECT_EQ(written.st_mode & 0777, 0640u);
    EXPECT_LT(written.st_size, 200000);
    EXPECT_GT(written.st_size, 0);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"page.m1", "page.ppm"}));
}

TEST(KsvctlOutput, AFullStandardOutputFailsWithTheReason) {
    ServiceProcess service;
    // ksvctl talks to a running service; without its window the command would fail for another
    // reason than the full output.
    ASSERT_NE(service.hwnd, 0u);
    ToolOptions options;
    options.standardOutput = "/dev/full";
    const ToolRun run = run_tool("ksvctl", {"--raw", "enumport"}, options);
    // ksvctl reports this failure with 74, where the tools in the tests above use 1.
    EXPECT_EQ(run.status, 74) << run.errors;
    EXPECT_EQ(run.errors, "ksvctl: cannot write standard output: No space left on device\n");
}

TEST(PrintersimOutput, LptqueryOnAFullStandardOutputFails) {
    SimPrinter printer;
    // The printer has to be up, so that the query gets as far as printing its answer and fails
    // there.
    ASSERT_TRUE(printer.Start());
    ToolOptions options;
    options.standardOutput = "/dev/full";
    const ToolRun run = run_tool("lptquery", {}, options);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.errors, "lptquery: cannot write standard output: No space left on device\n");
}

// True once something accepts connections at the Unix socket `path`.
bool accepts(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the zeroed address then supplies the
    // terminator.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // This fails while the socket file does not exist yet or nobody listens on it, so false also
    // means "not yet". The connection is closed at once, and the simulator sees a client that came
    // and went.
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

TEST(PrintersimOutput, ALogThatCannotBeWrittenStopsTheSimulator) {
    // Start is not called: the test runs its own simulator on this socket, with a log that cannot
    // be written.
    SimPrinter printer;  // its folder and the WIN.INI that leads LPT1 to its socket
    const std::string errors = printer.logPath() + ".stderr";
    const std::string program = tool_path("printersim");
    const std::string socketPath = printer.socket();
    // The strings are built before the fork, so the child has nothing to allocate between here and
    // execl.
    const pid_t sim = fork();
    if (sim == 0) {
        // If the test process dies, the kernel kills the simulator too, instead of leaving it to
        // run out its 60 seconds.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        execl(program.c_str(), "printersim", "--lpt-socket", socketPath.c_str(), "--log",
              "/dev/full", "--seconds", "60", static_cast<char*>(nullptr));
        // Reached when execl fails. Without it the child would carry on as a second copy of the
        // test program; _exit also leaves the buffers inherited from the parent unwritten.
        _exit(127);
    }
    ASSERT_GT(sim, 0);
    // Waits up to about 10 seconds, 1000 tries 10 ms apart. Should the socket not open in that
    // time, the test goes on and the checks below report it.
    for (int i = 0; i < 1000 && !accepts(socketPath); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The first request the printer logs fails to be written.
    run_tool("lptquery", {});
    int code = -1;
    // 30 seconds is well below the simulator's own 60, so reaching the end of its run cannot pass
    // for having stopped over the log.
    const bool ended = WaitExit(sim, std::chrono::seconds(30), code);
    if (!ended) {
        // Ends and reaps the child before the assertion below leaves the test, so that no process
        // is left behind.
        kill(sim, SIGKILL);
        waitpid(sim, nullptr, 0);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(file_text(errors), "printersim: cannot write /dev/full: No space left on device\n");
}

}  // namespace
