// Console programs through pipes, and the service process.
#include "tests/win32/win32_processes.h"

#include <thread>

#include "ksv/service.h"
#include "tests/win32/dll_image.h"

namespace win32test {
namespace {

constexpr DWORD kProgramWaitMs = 60000;

// An anonymous pipe whose one end the child inherits.
struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    explicit Pipe(bool childReads) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        CreatePipe(&read, &write, &inherit, 0);
        SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
    }
    ~Pipe() {
        close(read);
        close(write);
    }
    static void close(HANDLE& handle) {
        if (handle != nullptr) {
            CloseHandle(handle);
            handle = nullptr;
        }
    }
};

std::string read_all(HANDLE from) {
    std::string text;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(from, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        text.append(chunk, got);
    }
    return text;
}

}  // namespace

ProgramRun RunProgram(const std::string& commandLine, const std::string& input) {
    Pipe in(true);
    Pipe out(false);
    Pipe err(false);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read;
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    std::string command = commandLine;
    PROCESS_INFORMATION process{};
    ProgramRun run;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return run;
    }
    // Only the child holds the ends it writes to, so the reads end with it.
    Pipe::close(in.read);
    Pipe::close(out.write);
    Pipe::close(err.write);
    DWORD written = 0;
    WriteFile(in.write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    Pipe::close(in.write);
    std::thread errors([&] { run.errors = read_all(err.read); });
    run.output = read_all(out.read);
    errors.join();
    if (WaitForSingleObject(process.hProcess, kProgramWaitMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

ServiceProcess::ServiceProcess(const std::string& folder) {
    std::string command = "\"" + (folder.empty() ? program_folder() : folder) + "KSVMGR.EXE\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                   &process_);
}

ServiceProcess::~ServiceProcess() {
    if (process_.hProcess == nullptr) {
        return;
    }
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, 10000);
    }
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
}

HWND ServiceProcess::Window() const {
    for (int i = 0; i < 500; ++i) {
        if (HWND window = FindWindowA(KSV_SERVICE_CLASS, KSV_SERVICE_TITLE)) {
            return window;
        }
        Sleep(20);
    }
    return nullptr;
}

bool ServiceProcess::EndRunning() {
    HWND window = FindWindowA(KSV_SERVICE_CLASS, KSV_SERVICE_TITLE);
    DWORD id = 0;
    if (window == nullptr || GetWindowThreadProcessId(window, &id) == 0) {
        return false;
    }
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
    return true;
}

bool ServiceProcess::Ends() const {
    return process_.hProcess != nullptr &&
           WaitForSingleObject(process_.hProcess, 10000) == WAIT_OBJECT_0;
}

}  // namespace win32test
