// The runtime folder where the service and its clients meet: folders
// squatted by another user are named and passed over, and the service, a
// client program and ksvctl all meet in the next one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/service/ksvmgr/service_process.h"

namespace {

using namespace std::chrono_literals;

// A private world (PrivateRuntime) plus a home folder and a system root
// standing for "/" with a sticky tmp; the environment is put back after.
class RuntimeFolder : public ::testing::Test {
protected:
    // Runs after the runtime member is built, so the values saved here are the ones in force at
    // that point. TearDown puts them back before that member is destroyed.
    void SetUp() override {
        for (const char* name : {"XDG_RUNTIME_DIR", "HOME", "KSVMGR_SYSTEM_ROOT"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name,
                               value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        std::filesystem::create_directories(root() + "/sys/tmp");
        // The mode is set by a separate chmod because the umask would take bits away from a mode
        // given at creation.
        chmod((root() + "/sys/tmp").c_str(), 01777);
        mkdir(home().c_str(), 0700);
        setenv("HOME", home().c_str(), 1);
        setenv("KSVMGR_SYSTEM_ROOT", (root() + "/sys").c_str(), 1);
    }
    // Ends a service that is still running and reaps it. A test that has already seen its service
    // exit must set pid back to -1, or this would signal a process id that is no longer its own.
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                // A variable that was unset before is removed again, because an empty value is not
                // the same as none.
                unsetenv(name.c_str());
            }
        }
    }
    std::string root() const { return runtime.root(); }
    std::string home() const { return root() + "/home"; }
    // The folder name carries the user id, for example ksvmgr-1000 for user 1000.
    std::string tmp() const { return root() + "/sys/tmp/ksvmgr-" + std::to_string(getuid()); }
    std::string errorsPath() const { return root() + "/stderr.txt"; }
    // Reads the file anew on each call, so it returns what the service has written so far, or an
    // empty string if the file cannot be opened.
    std::string errors() const {
        std::ifstream file(errorsPath());
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // Starts the service and waits for its window.
    HWND start() {
        // The id is kept before the wait, so TearDown ends the service even if its window does not
        // appear.
        pid = SpawnKsvmgr(errorsPath());
        HWND hwnd = 0;
        const auto end = std::chrono::steady_clock::now() + 10s;
        // Looks every 2 ms for up to 10 seconds. On a timeout the result is 0, which callers must
        // check.
        while ((hwnd = ksvctl::FindService()) == 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(2ms);
        }
        return hwnd;
    }

    // What `ksvctl enumport` prints, with its exit code.
    static std::pair<int, std::string> ksvctl_enumport() {
        const char* build = std::getenv("KSV_BUILD_DIR");
        // Error output is merged into the text so that a failed run explains itself in the test's
        // message.
        const std::string command =
            std::string(build != nullptr ? build : ".") + "/bin/ksvctl enumport 2>&1";
        FILE* out = popen(command.c_str(), "r");
        std::string text;
        char chunk[256];
        // Reads to the end of the output before pclose collects the exit status. If popen failed,
        // the loop is skipped and the returned code is -1, as it is for a command ended by a
        // signal.
        for (size_t n; out != nullptr && (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) {
            text.append(chunk, n);
        }
        const int status = out != nullptr ? pclose(out) : -1;
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
    }

    static bool has_window_socket(const std::string& folder) {
        std::error_code ignored;
        // With the error code passed in, a folder that does not exist gives an empty walk and so
        // the answer false, not an exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            if (entry.is_socket() && entry.path().filename().string().rfind("window-", 0) == 0) {
                return true;
            }
        }
        return false;
    }

    PrivateRuntime runtime;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    pid_t pid = -1;
};

// A folder made first by someone else: another user's when the test may
// give it away, else one opened to everybody.
void squat(const std::string& path) {
    // Created with the mode the service wants, so that after the chown below the owner is the one
    // thing wrong with it.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    } else {
        // Without root the folder cannot be given away, so its mode is made wrong instead; chmod
        // is not subject to the umask, as mkdir is.
        ASSERT_EQ(chmod(path.c_str(), 0777), 0);
    }
}

// The service's wording for the fault squat() creates. Both choose by geteuid(), so they must be
// changed together.
std::string squatter_reason() {
    return geteuid() == 0 ? "belongs to user 65534" : "has mode 0777, not 0700";
}

// The session folder and the tmp folder are both squatted, which leaves the one in the home folder
// as the meeting place.
TEST_F(RuntimeFolder, SquattedFolderIsNamedAndEveryoneMeetsInTheNext) {
    const std::string xdgFolder = root() + "/run/ksvmgr";
    squat(xdgFolder);
    squat(tmp());
    const HWND hwnd = start();
    ASSERT_NE(hwnd, 0u) << errors();
    EXPECT_TRUE(has_window_socket(home() + "/.ksvmgr"));
    EXPECT_NE(
        errors().find("ksvmgr: runtime folder " + xdgFolder + " not used: it " + squatter_reason()),
        std::string::npos)
        << errors();

    uint32_t key = 0;
    // This process holds LPT1 open while ksvctl, a separate program, lists the ports of the same
    // service. Closing it, the last open port, lets the service end by itself.
    ASSERT_EQ(ksvctl::OpenPort(hwnd, "LPT1", key), 1);
    const auto [code, listed] = ksvctl_enumport();
    EXPECT_EQ(code, 0) << listed;
    EXPECT_NE(listed.find("LPT1"), std::string::npos) << listed;
    EXPECT_EQ(ksvctl::ClosePort(hwnd, key), 1);
    int exit = -1;
    EXPECT_TRUE(WaitExit(pid, 5s, exit));
    pid = -1;
}

TEST_F(RuntimeFolder, WithoutASessionFolderASquattedTmpFolderDoesNotMatter) {
    unsetenv("XDG_RUNTIME_DIR");
    squat(tmp());
    const HWND hwnd = start();
    ASSERT_NE(hwnd, 0u) << errors();
    EXPECT_TRUE(has_window_socket(home() + "/.ksvmgr"));
    // No complaint about the squatted tmp folder shows that the home folder is tried before it and
    // ends the search.
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(ksvctl_enumport().first, 0);
}

TEST_F(RuntimeFolder, WhenNothingServesTheServiceSaysWhyAndEnds) {
    squat(root() + "/run/ksvmgr");
    // A plain file takes the name the service needs for its folder, which blocks the home
    // candidate for a different reason than the other two.
    std::ofstream(home() + "/.ksvmgr") << "not a folder";
    squat(tmp());
    // Spawned directly because start() would wait its full 10 seconds for a window that does not
    // come.
    pid = SpawnKsvmgr(errorsPath());
    int exit = -1;
    ASSERT_TRUE(WaitExit(pid, 10s, exit));
    pid = -1;
    EXPECT_EQ(exit, 1);  // a start that failed
    const std::string said = errors();
    // Each of the three candidates must be named with its own reason, followed by the overall
    // failure and what it prevented.
    for (const std::string& part : {"/run/ksvmgr not used: it " + squatter_reason(),
                                    std::string("/home/.ksvmgr not used: it is not a folder"),
                                    tmp() + " not used: it " + squatter_reason(),
                                    std::string("no private runtime folder can be used"),
                                    std::string("ksvmgr: cannot create the service window")}) {
        EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
    }
}

}  // namespace
