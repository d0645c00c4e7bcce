// KSVCTL.EXE under Wine against KSVMGR.EXE: the same command line as on
// Linux over the system's USER and KERNEL, its output (CRLF line ends, as
// a Windows console program writes them) and its exit statuses.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "ksv/ksv.h"
#include "tests/win32/dll_image.h"
#include "tests/win32/win32_processes.h"

namespace {

using win32test::ProgramRun;

ProgramRun Ksvctl(const std::string& arguments) {
    return win32test::RunProgram("\"" + win32test::program_folder() + "KSVCTL.EXE\" " + arguments);
}

// The output with its lines ended by LF alone; false when a line ends
// otherwise than with CRLF.
bool WithUnixLines(const std::string& text, std::string& lines) {
    lines.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            return false;
        }
        if (text[i] != '\r') {
            lines += text[i];
        }
    }
    return true;
}

std::string Output(const ProgramRun& run) {
    std::string lines;
    EXPECT_TRUE(WithUnixLines(run.output, lines)) << run.output;
    return lines;
}

bool ServiceRuns() {
    return FindWindowA(KSV_SERVICE_CLASS, KSV_SERVICE_TITLE) != nullptr;
}

TEST(KsvctlWin32, WithoutAServiceOnlyTheCommandLineIsChecked) {
    ASSERT_FALSE(ServiceRuns());
    struct Case {
        const char* arguments;
        DWORD exitCode;
        const char* stderrHas;
    } cases[] = {
        {"status", 3, "ksvctl: the status service (ksvmgr) is not running for this user"},
        {"geterror 0", 3, "is not running"},
        {"bogus", 2, "ksvctl: unknown command 'bogus'"},
        {"seterror 0 many", 2, "seterror: 'many' is not a number"},
        {"--json errors", 2, "errors is not a request"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Ksvctl(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_NE(run.errors.find(c.stderrHas), std::string::npos) << c.arguments << run.errors;
        EXPECT_EQ(run.output, "") << c.arguments;
    }
    const ProgramRun errors = Ksvctl("errors");
    EXPECT_EQ(errors.exitCode, 0u);
    EXPECT_NE(Output(errors).find("6: a port name names no port\n"), std::string::npos);
}

TEST(KsvctlWin32, RequestsTheirRepliesAndExitStatuses) {
    win32test::ServiceProcess service;
    ASSERT_NE(service.Window(), nullptr);
    struct Case {
        const char* arguments;
        DWORD exitCode;
        const char* output;
    } cases[] = {
        {"addport 127.0.0.1", 0, "result: 1\n"},
        {"open 127.0.0.1", 0, "result: 1\nhandle: 0x00010001 (port 1, open count 1)\n"},
        {"open NOPE", 1, "result: 0\nhandle: 0x00000000 (port 0, open count 0)\n"},
        {"geterror 0", 0, "result: 1\nlastError: 6 (a port name names no port)\n"},
        {"deleteport 127.0.0.1", 1, "result: 0\n"},
        {"geterror LPT1", 0, "result: 1\nlastError: 14 (a port deleted while it is open)\n"},
        {"open LPT1", 0, "result: 1\nhandle: 0x00010000 (port 0, open count 1)\n"},
        {"setwatch LPT1 700", 0, "result: 1\n"},
        {"getwatch 0", 0, "result: 1\ninterval: 700\n"},
        {"geterror 9", 1, "result: 0\nlastError: 0 (no error)\n"},
        {"geterror 0", 0, "result: 1\nlastError: 2 (a port key names no port)\n"},
        {"geterror NOPORT", 1, ""},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Ksvctl(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << run.errors;
        EXPECT_EQ(Output(run), c.output) << c.arguments;
    }
    EXPECT_NE(Ksvctl("geterror NOPORT").errors.find("ksvctl: the service knows no port NOPORT"),
              std::string::npos);
    // 99 通信不可: no communication (there is no printer on LPT1).
    const std::string status = Output(Ksvctl("status"));
    EXPECT_NE(status.find("0 LPT1: open 1, watch 700 ms, status 99 \xE9\x80\x9A\xE4\xBF\xA1\xE4"
                          "\xB8\x8D\xE5\x8F\xAF (no communication with the printer), error 2 "),
              std::string::npos)
        << status;
    EXPECT_NE(status.find("1 127.0.0.1: open 1, watch off, status none yet, error 0 (no error)\n"),
              std::string::npos)
        << status;

    const std::string info = Output(Ksvctl("portinfo 127.0.0.1"));
    for (const char* line : {"portName: 127.0.0.1\n", "portId: 1\n", "openCount: 1\n",
                             "isLocal: 0\n", "watchInterval: 0\n"}) {
        EXPECT_NE(info.find(line), std::string::npos) << line << info;
    }

    EXPECT_EQ(Output(Ksvctl("close 0x00010000")), "result: 1\n");
    // Closing the last open port ends the service.
    const ProgramRun close = Ksvctl("close 0x00010001");
    EXPECT_EQ(close.exitCode, 0u);
    EXPECT_EQ(Output(close), "result: 1\n");
    EXPECT_TRUE(service.Ends());
}

TEST(KsvctlWin32, JsonObjectsCarryTheFieldsTheResultAndTheExitStatus) {
    win32test::ServiceProcess service;
    ASSERT_NE(service.Window(), nullptr);
    const ProgramRun added = Ksvctl("--json addport LPT1");
    EXPECT_EQ(added.exitCode, 0u);
    const auto addReply = nlohmann::json::parse(Output(added));
    EXPECT_EQ(addReply, (nlohmann::json{{"result", 1}, {"exitStatus", 0}}));

    const ProgramRun error = Ksvctl("--json geterror 0");
    EXPECT_EQ(error.exitCode, 0u);
    const auto errorReply = nlohmann::json::parse(Output(error));
    EXPECT_EQ(errorReply["lastError"], KSV_ERR_ALREADY_PRESENT);
    EXPECT_EQ(errorReply["lastErrorMeaning"], "a port added that already exists");

    const ProgramRun refused = Ksvctl("--json open LPT9");
    EXPECT_EQ(refused.exitCode, 1u);
    const auto refusedReply = nlohmann::json::parse(Output(refused));
    EXPECT_EQ(refusedReply["result"], 0);
    EXPECT_EQ(refusedReply["exitStatus"], 1);
    EXPECT_EQ(refusedReply["handle"], 0);

    const ProgramRun info = Ksvctl("--json portinfo LPT1");
    const auto context = nlohmann::json::parse(Output(info));
    EXPECT_EQ(context["portName"], "LPT1");
    EXPECT_EQ(context["isLocal"], 1);
    EXPECT_EQ(context["openCount"], 0);
}

// The request lock of Windows clients is the session's mutex of this name.
constexpr char kRequestLock[] = "KSVRequestLock";

TEST(KsvctlWin32, ARequestWaitsForTheLockAndTakesOneItsHolderLeftBehind) {
    win32test::ServiceProcess service;
    ASSERT_NE(service.Window(), nullptr);
    HANDLE lock = CreateMutexA(nullptr, TRUE, kRequestLock);
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "no other holder";
    ProgramRun waiting;
    std::atomic<bool> finished{false};
    std::thread client([&] {
        waiting = Ksvctl("geterror 0");
        finished = true;
    });
    // It cannot finish while the lock is held; a broken lock lets it.
    Sleep(300);
    EXPECT_FALSE(finished) << "finished while the lock was held";
    ReleaseMutex(lock);
    client.join();
    EXPECT_EQ(waiting.exitCode, 0u) << waiting.errors;

    // A holder that ends without letting go leaves the mutex abandoned: the
    // next request takes it and is asked all the same.
    std::thread([] {
        WaitForSingleObject(CreateMutexA(nullptr, FALSE, kRequestLock), INFINITE);
    }).join();
    const ProgramRun after = Ksvctl("geterror 0");
    EXPECT_EQ(after.exitCode, 0u) << after.errors;
    EXPECT_EQ(Output(after), "result: 1\nlastError: 0 (no error)\n");
    CloseHandle(lock);
    EXPECT_EQ(Ksvctl("open LPT1").exitCode, 0u);
    EXPECT_EQ(Ksvctl("close 0x00010000").exitCode, 0u);
    EXPECT_TRUE(service.Ends());
}

// watch starts the service through CreateProcessA when none runs, shows the
// port's status with its text as UTF-8, and closes the port at the end,
// which ends the service again.
TEST(KsvctlWin32, WatchOnceStartsTheServiceAndClosesWhatItOpened) {
    ASSERT_FALSE(ServiceRuns());
    const ProgramRun run = Ksvctl("watch LPT2 --once --interval 200");
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
    const std::string shown = Output(run);
    EXPECT_EQ(shown.rfind("LPT2  ", 0), 0u) << shown;
    EXPECT_NE(shown.find("  status 99 \xE9\x80\x9A\xE4\xBF\xA1\xE4\xB8\x8D\xE5\x8F\xAF "
                         "(no communication with the printer), sub-status 1, paper source 3\n"),
              std::string::npos)
        << shown;
    for (int i = 0; i < 500 && ServiceRuns(); ++i) {
        Sleep(20);
    }
    EXPECT_FALSE(win32test::ServiceProcess::EndRunning()) << "the service it started still ran";
}

}  // namespace
