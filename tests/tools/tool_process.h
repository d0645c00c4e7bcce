// Test helper: one run of a built tool as a child process, with its standard
// output sent where the test says (a file, /dev/full), optional resource
// limits, and its exit status, messages and peak memory collected.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tooltest {

// The user a test takes to meet permissions when it runs as root.
inline constexpr uid_t kNobody = 65534;

inline std::string tool_path(const std::string& name) {
    const char* build = std::getenv("KSV_BUILD_DIR");
    return std::string(build != nullptr ? build : ".") + "/bin/" + name;
}

inline std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

struct ToolOptions {
    std::string standardOutput;            // a path to write it to; empty: kept in ToolRun::output
    rlim_t fileSizeLimit = RLIM_INFINITY;  // RLIMIT_FSIZE: a disk that fills up
    bool unprivileged = false;             // as nobody when the test runs as root
};

struct ToolRun {
    int status = -1;         // exit status, or 128 + the signal that ended it
    std::string output;      // standard output, when kept
    std::string errors;      // standard error
    long peakKilobytes = 0;  // largest resident set
};

// A folder of its own for one test, readable by everyone (so that an
// unprivileged run of a tool can read its input), removed afterwards.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/tool-test-XXXXXX";
        root_ = mkdtemp(pattern);
        chmod(root_.c_str(), 0755);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(root_, std::filesystem::perms::all, ignored);
        for (const auto& entry : std::filesystem::directory_iterator(root_, ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(root_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return root_ + "/" + name; }
    const std::string& root() const { return root_; }

    // Every name in the folder, or in its subfolder `sub`, sorted.
    std::vector<std::string> names(const std::string& sub = "") const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(root_ + "/" + sub)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

private:
    std::string root_;
};

// Runs `tool` from the build's bin/ with `args` and waits for it.
inline ToolRun run_tool(const std::string& tool, const std::vector<std::string>& args,
                        const ToolOptions& options = {}) {
    char outName[] = "/tmp/tool-stdout-XXXXXX";
    char errName[] = "/tmp/tool-stderr-XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);
    const std::string program = tool_path(tool);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int out = outFd;
        if (!options.standardOutput.empty()) {
            out = open(options.standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(errFd, 2) < 0) {
            _exit(126);
        }
        // Past the limit a write fails with EFBIG instead of ending the process.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit size{options.fileSizeLimit, options.fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0) {
            _exit(126);
        }
        if (options.unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(126);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ToolRun run;
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.peakKilobytes = usage.ru_maxrss;
    }
    close(outFd);
    close(errFd);
    run.output = file_text(outName);
    run.errors = file_text(errName);
    unlink(outName);
    unlink(errName);
    return run;
}

// How often `part` occurs in `text`.
inline size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace tooltest
