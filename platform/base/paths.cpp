// Drive roots and Windows path mapping (the runtime folder: runtime_dir.cpp).
#include "platform/base/paths.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

}  // namespace

// Makes each prefix in turn, so "/a/b" makes "/a" and then "/a/b"; starting at 1 keeps the empty
// prefix before a leading slash from reaching mkdir.
bool make_dirs(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string prefix = path.substr(0, i);
            if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    // EEXIST also comes back for a plain file, so only this check proves that the path ends in a
    // folder.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string drive_root(char letter) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // The variable takes the letter in upper case and the default folder in lower case, so 'd' and
    // 'D' give the same root.
    std::string named = env((std::string("KSVMGR_DRIVE_") + upper).c_str());
    if (!named.empty()) {
        return named;
    }
    std::string data = env("XDG_DATA_HOME");
    if (data.empty()) {
        data = env("HOME") + "/.local/share";
    }
    return data + "/ksvmgr/drive_" +
           static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

std::string host_path(const char* windowsPath) {
    std::string in = windowsPath != nullptr ? windowsPath : "";
    std::string out;
    size_t rest = 0;
    if (in.size() >= 2 && std::isalpha(static_cast<unsigned char>(in[0])) && in[1] == ':') {
        out = drive_root(in[0]);
        rest = 2;
        // A slash is added where none follows the colon: "D:x\y" becomes the root plus "/x/y",
        // while "D:" alone is just the root.
        if (rest < in.size() && in[rest] != '\\' && in[rest] != '/') {
            out += '/';
        }
    } else if (!in.empty() && (in[0] == '\\' || in[0] == '/')) {
        out = drive_root('C');
    }
    for (size_t i = rest; i < in.size(); ++i) {
        out += in[i] == '\\' ? '/' : in[i];
    }
    return out;
}

}  // namespace platform
