// Windows programs of the build run from a test: a console program with its
// output and exit code, and KSVMGR.EXE as a service that a test starts and
// that is ended with the test if it still runs.
#pragma once

#include <windows.h>

#include <string>

namespace win32test {

struct ProgramRun {
    DWORD exitCode = 0xFFFFFFFF;  // also when the program could not be started
    std::string output;           // standard output
    std::string errors;           // standard error
};

// Runs the command line to its end (at most a minute), with `input` as its
// standard input.
ProgramRun RunProgram(const std::string& commandLine, const std::string& input = "");

class ServiceProcess {
public:
    // Starts KSVMGR.EXE of `folder` (the build's bin\ when empty).
    explicit ServiceProcess(const std::string& folder = "");
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // The service window once it is there; null after about ten seconds.
    HWND Window() const;
    // True when the process ends by itself within ten seconds.
    bool Ends() const;
    DWORD id() const { return process_.dwProcessId; }

    // Ends a service this test did not start itself (one a client started)
    // and waits for its end; false when none ran.
    static bool EndRunning();

private:
    PROCESS_INFORMATION process_{};
};

}  // namespace win32test
