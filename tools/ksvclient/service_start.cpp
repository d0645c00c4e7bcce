// Finding ksvmgr beside this library or on PATH, and starting it detached.
#include "tools/ksvclient/service_start.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace ksvclient {
namespace {

bool executable(const std::string& path) {
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

// dladdr looks up this function's own address, so the answer is the folder of the file this code
// was loaded from, be it a library or the program itself. A path of /opt/ksv/lib/x.so gives
// /opt/ksv/lib, and a bare file name gives the current folder.
std::string library_folder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&library_folder), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

std::string service_program() {
    // A set KSVMGR decides alone: when it names nothing executable the answer is empty, and
    // neither the library's folder nor PATH is tried.
    if (const char* named = std::getenv("KSVMGR"); named != nullptr && *named != '\0') {
        return executable(named) ? named : "";
    }
    const std::string folder = library_folder();
    if (!folder.empty()) {
        for (const char* relative : {"/../libexec/ksv/ksvmgr", "/../bin/ksvmgr", "/ksvmgr"}) {
            if (executable(folder + relative)) {
                return folder + relative;
            }
        }
    }
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string entry; std::getline(folders, entry, ':');) {
        // An empty PATH entry, which a shell reads as the current folder, is passed over.
        if (!entry.empty() && executable(entry + "/ksvmgr")) {
            return entry + "/ksvmgr";
        }
    }
    return {};
}

bool start_service(const std::string& program) {
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        // The service outlives its starter: a session of its own, and a
        // grandchild, so that nobody has to wait for it.
        setsid();
        if (fork() != 0) {
            // _exit skips the exit handlers and stdio buffers copied from the caller, which exit
            // would run and flush a second time.
            _exit(0);
        }
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            close(null);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    pid_t waited;
    // A signal may interrupt the wait; without the retry the child would stay unreaped and the
    // start would count as failed.
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace ksvclient
