// Finding KSVMGR.EXE beside this program or on PATH, and starting it as a
// process of its own, without a console.
#include <cstdlib>
#include <string>

#include "platform/win32.h"
#include "tools/ksvclient/service_start.h"

namespace ksvclient {
namespace {

constexpr char kProgramName[] = "KSVMGR.EXE";

bool is_file(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The folder of the running program with its trailing backslash; empty
// when its name cannot be had.
std::string program_folder() {
    char name[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, name, sizeof name);
    if (n == 0 || n >= sizeof name) {
        return {};
    }
    const std::string path(name, n);
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace

std::string service_program() {
    if (const char* named = std::getenv("KSVMGR"); named != nullptr && *named != '\0') {
        return is_file(named) ? named : "";
    }
    if (const std::string beside = program_folder() + kProgramName; is_file(beside)) {
        return beside;
    }
    // The folders of PATH alone: the system's default search would also
    // start a KSVMGR.EXE that lies in whatever the current folder is.
    const char* path = std::getenv("PATH");
    if (path == nullptr || *path == '\0') {
        return {};
    }
    char found[MAX_PATH];
    const DWORD n = SearchPathA(path, kProgramName, nullptr, sizeof found, found, nullptr);
    return n > 0 && n < sizeof found ? std::string(found, n) : std::string();
}

bool start_service(const std::string& program) {
    std::string command = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                        &process)) {
        return false;
    }
    // Nobody waits for the service: it outlives its starter.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace ksvclient
