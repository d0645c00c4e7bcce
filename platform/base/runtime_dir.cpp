// Choosing the private runtime folder among its candidates, and saying why
// a candidate was refused.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/base/paths.h"

namespace platform {
namespace {

constexpr size_t kSocketPathBytes = sizeof(sockaddr_un::sun_path);

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

// HOME wins over the user database; when neither names a folder the result is empty and
// candidates() leaves the home entry out.
std::string home_folder() {
    std::string home = env("HOME");
    if (!home.empty()) {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string owner_refusal(const struct stat& st) {
    return st.st_uid != getuid() ? "belongs to user " + std::to_string(st.st_uid) : std::string();
}

// Where the folder may be made. A parent that is not there is no candidate
// and is passed over silently.
struct Candidate {
    std::string folder;
    std::string parent;    // checked before the folder is made; empty: none
    bool parentExact0700;  // else: no one but its owner may write to it
};

enum class Parent { Missing, Refused, Fine };

// Leaves `reason` empty for Missing, which runtime_dir() skips without a message, and fills it for
// Refused. stat follows links, so a parent may itself be a link to a folder.
Parent check_parent(const Candidate& c, std::string& reason) {
    struct stat st {};
    if (c.parent.empty()) {
        return Parent::Fine;
    }
    if (stat(c.parent.c_str(), &st) != 0) {
        return Parent::Missing;
    }
    if (!S_ISDIR(st.st_mode)) {
        reason = "is not a folder";
        return Parent::Refused;
    }
    reason = owner_refusal(st);
    // The looser rule looks only at the write bits of group and others: 0755 & 022 is 0 and
    // passes, 0775 & 022 is 020 and is refused.
    const bool privateMode =
        c.parentExact0700 ? (st.st_mode & 07777) == 0700 : (st.st_mode & 022) == 0;
    if (reason.empty() && !privateMode) {
        reason = "has mode " + octal(st.st_mode) +
                 (c.parentExact0700 ? ", not 0700" : ": others may write to it");
    }
    return reason.empty() ? Parent::Fine : Parent::Refused;
}

// Why an existing folder cannot serve; empty when it can.
std::string folder_refusal(const std::string& folder) {
    struct stat st {};
    // lstat looks at the entry itself; stat would follow a link and the test for one below could
    // never be true.
    if (lstat(folder.c_str(), &st) != 0) {
        return std::string("cannot be examined: ") + std::strerror(errno);
    }
    if (S_ISLNK(st.st_mode)) {
        return "is a symbolic link";
    }
    if (!S_ISDIR(st.st_mode)) {
        return "is not a folder";
    }
    std::string reason = owner_refusal(st);
    if (reason.empty() && (st.st_mode & 07777) != 0700) {
        reason = "has mode " + octal(st.st_mode) + ", not 0700";
    }
    return reason;
}

// Makes the folder when missing (0700 whatever the umask); why it cannot
// serve, empty when it can.
std::string make_private(const std::string& folder) {
    // Checked before mkdir, so a path that is too long leaves no folder behind. With a 108-byte
    // sun_path, 75 bytes pass (75 + 32 = 107) and 76 are refused, which leaves one byte for the
    // terminating null.
    if (folder.size() + kRuntimeEntryRoom >= kSocketPathBytes) {
        return "is too long for socket addresses (" + std::to_string(folder.size()) +
               " bytes, at most " + std::to_string(kSocketPathBytes - 1 - kRuntimeEntryRoom) + ")";
    }
    if (mkdir(folder.c_str(), 0700) == 0) {
        // The umask can clear bits of the mode given to mkdir. Only a folder made just now is
        // changed; an existing one keeps its mode and is judged by it below.
        chmod(folder.c_str(), 0700);
    } else if (errno != EEXIST) {
        return std::string("cannot be created: ") + std::strerror(errno);
    }
    return folder_refusal(folder);
}

// The order is the order of preference. An empty parent, as for XDG_RUNTIME_DIR and /tmp, skips
// the parent check, so those two rest on the checks of the folder itself.
std::vector<Candidate> candidates() {
    const std::string uid = std::to_string(getuid());
    const std::string root = env("KSVMGR_SYSTEM_ROOT");
    std::vector<Candidate> list;
    const std::string xdg = env("XDG_RUNTIME_DIR");
    if (!xdg.empty()) {
        list.push_back({xdg + "/ksvmgr", {}, false});
    }
    const std::string run = root + "/run/user/" + uid;
    list.push_back({run + "/ksvmgr", run, true});
    const std::string home = home_folder();
    if (!home.empty()) {
        list.push_back({home + "/.ksvmgr", home, false});
    }
    list.push_back({root + "/tmp/ksvmgr-" + uid, {}, false});
    return list;
}

struct Chosen {
    std::string inputs;  // the environment it was chosen from
    std::string folder;
};

// Guards `chosen` and `said`; say() takes no lock itself and relies on runtime_dir() holding this
// one.
std::mutex lock;
Chosen chosen;
std::set<std::string> said;

// Each refusal once per process: clients look the folder up often.
void say(const std::string& line) {
    if (!said.insert(line).second) {
        return;
    }
    const std::string text = std::string(program_invocation_short_name) + ": " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

std::string runtime_dir() {
    // The variables that candidates() reads, joined as a key, so that a change to one of them
    // makes the next call choose again.
    const std::string inputs =
        env("XDG_RUNTIME_DIR") + '\n' + env("HOME") + '\n' + env("KSVMGR_SYSTEM_ROOT");
    std::lock_guard guard(lock);
    // The remembered folder is examined again on each call, so one that was removed or had its
    // mode changed since is not handed out; the search then starts over.
    if (chosen.inputs == inputs && !chosen.folder.empty() &&
        folder_refusal(chosen.folder).empty()) {
        return chosen.folder;
    }
    // Forgets the old folder first: if no candidate serves, the folder stays empty and the next
    // call searches again instead of remembering the failure.
    chosen = {inputs, {}};
    for (const Candidate& c : candidates()) {
        std::string reason;
        const Parent parent = check_parent(c, reason);
        if (parent == Parent::Missing) {
            continue;
        }
        if (parent == Parent::Refused) {
            say("runtime folder " + c.folder + " not used: " + c.parent + " " + reason);
            continue;
        }
        // Reached only with a missing-free, accepted parent, since this step may create the
        // folder; the first candidate to pass ends the search, and later ones are neither made nor
        // examined.
        reason = make_private(c.folder);
        if (reason.empty()) {
            chosen.folder = c.folder;
            return c.folder;
        }
        say("runtime folder " + c.folder + " not used: it " + reason);
    }
    say("no private runtime folder can be used");
    return {};
}

}  // namespace platform
