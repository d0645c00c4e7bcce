// Talking to the status service through the client calls.
#include "backend/service_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tools/ksvctl/client.h"

namespace ksvbackend {
namespace {

constexpr auto kStartWait = std::chrono::seconds(5);
constexpr uint32_t kPortIdMask = 0xFFFFu;
constexpr int kOpenCountShift = 16;

bool Executable(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::string ServiceProgram() {
    if (const char* named = std::getenv("KSVMGR"); named != nullptr && *named != '\0') {
        return named;
    }
    std::vector<char> self(4096);
    ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n > 0) {
        std::string own(self.data(), static_cast<size_t>(n));
        std::string beside = own.substr(0, own.rfind('/') + 1) + "ksvmgr";
        if (Executable(beside)) {
            return beside;
        }
    }
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t from = 0;
    while (from <= folders.size()) {
        size_t colon = folders.find(':', from);
        std::string folder = folders.substr(from, colon - from);
        if (!folder.empty() && Executable(folder + "/ksvmgr")) {
            return folder + "/ksvmgr";
        }
        if (colon == std::string::npos) {
            break;
        }
        from = colon + 1;
    }
    return {};
}

// Starts the service detached: its own session, no descriptor of ours (a
// pipe to cupsd held open would keep the job from ending).
bool StartService(const std::string& program) {
    pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        setsid();
        if (fork() != 0) {
            _exit(0);
        }
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        for (int fd = 3; fd < 1024; ++fd) {
            close(fd);
        }
        execl(program.c_str(), "ksvmgr", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

uint32_t FindOrStartService(std::string& why) {
    if (HWND window = ksvctl::FindService(); window != 0) {
        return window;
    }
    const std::string program = ServiceProgram();
    if (program.empty()) {
        why = "no status service runs and ksvmgr was not found ($KSVMGR, beside the backend, PATH)";
        return 0;
    }
    if (!StartService(program)) {
        why = "cannot start " + program;
        return 0;
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (HWND window = ksvctl::FindService(); window != 0) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    why = program + " started but its window did not appear";
    return 0;
}

ksvctl::MonitorState MonitorStateOf(const PrinterState& state) {
    return {StatusValue(state), state.subStatus, state.paperSource};
}

}  // namespace

bool ServiceSession::Begin(const std::string& port, std::string& why) {
    window_ = FindOrStartService(why);
    if (window_ == 0) {
        return false;
    }
    ksvctl::AddPort(window_, port);  // the port may be there already
    uint32_t handle = 0;
    if (ksvctl::OpenPort(window_, port, handle) != 1 || handle == 0) {
        why = "the service cannot open " + port;
        return false;
    }
    handle_ = handle;
    const uint32_t key = handle_ & kPortIdMask;
    uint32_t interval = 0;
    if (ksvctl::GetWatch(window_, key, interval) != 1 || interval == 0) {
        ksvctl::SetWatch(window_, key, kWatchMilliseconds);
    }
    std::vector<uint8_t> reply(ksvctl::kSuspendReplyBytes, 0);
    if (ksvctl::Suspend(window_, port, reply) != 1) {
        why = "the service does not suspend " + port;
        return false;
    }
    suspended_ = true;
    return true;
}

void ServiceSession::Report(const PrinterState& state) {
    if (suspended_) {
        ksvctl::SetMon(window_, MonitorStateOf(state));
    }
}

void ServiceSession::End(const PrinterState& state) {
    if (suspended_) {
        ksvctl::Resume(window_, MonitorStateOf(state));
        suspended_ = false;
    }
    if (handle_ != 0 && (handle_ >> kOpenCountShift) > 1) {
        ksvctl::ClosePort(window_, handle_ & kPortIdMask);
    }
    handle_ = 0;
}

}  // namespace ksvbackend
