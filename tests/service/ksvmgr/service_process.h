// A ksvmgr process of its own for one test, in a private runtime and drive
// folder, reached through libksvclient.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/platform/kernel/private_runtime.h"
#include "tools/ksvctl/client.h"

inline std::string KsvmgrPath() {
    const char* build = std::getenv("KSV_BUILD_DIR");
    return std::string(build != nullptr ? build : ".") + "/bin/ksvmgr";
}

// Starts ksvmgr, its standard error into `errorsPath` when given; -1 when
// it cannot be started.
inline pid_t SpawnKsvmgr(const std::string& errorsPath = "") {
    std::string path = KsvmgrPath();
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test that crashed
        if (!errorsPath.empty()) {
            int fd = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                dup2(fd, STDERR_FILENO);
                close(fd);
            }
        }
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// True when the process ended within the time; its exit code in `code`.
inline bool WaitExit(pid_t pid, std::chrono::milliseconds limit, int& code) {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        if (r < 0 || std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class ServiceProcess {
public:
    // `winIni`: the contents of C:\WINDOWS\WIN.INI, none when empty.
    // `keepErrors`: the service's standard error (its message boxes) goes to
    // errors() instead of the test's output.
    explicit ServiceProcess(const std::string& winIni = "", bool keepErrors = false) {
        if (!winIni.empty()) {
            std::ofstream(runtime.root() + "/drive_c/WINDOWS/WIN.INI") << winIni;
        }
        pid = SpawnKsvmgr(keepErrors ? errorsPath() : "");
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((hwnd = ksvctl::FindService()) == 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~ServiceProcess() {
        int code = 0;
        if (pid > 0 && !WaitExit(pid, std::chrono::milliseconds(0), code)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool ended(int& code, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        bool done = WaitExit(pid, limit, code);
        if (done) {
            pid = -1;
        }
        return done;
    }
    std::string errorsPath() const { return runtime.root() + "/stderr.txt"; }
    std::string errors() const {
        std::ifstream file(errorsPath());
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    uint32_t error_of(uint32_t key) {
        uint32_t code = 0xDEADBEEF;
        ksvctl::GetError(hwnd, key, code);
        return code;
    }

    PrivateRuntime runtime;
    pid_t pid = -1;
    HWND hwnd = 0;
};
