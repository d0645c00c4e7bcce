// Reading profile files: regular files only, capped, parsed once per change.
#include "platform/kernel/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <map>
#include <mutex>
#include <string_view>

namespace platform {
namespace {

// Timestamps of some file systems have a granularity of up to 2 seconds: a
// file modified less than that before it was read may change again with
// the same timestamp. Whole seconds are compared, hence one more.
constexpr time_t kSettleSeconds = 3;

// A handful of files at most are read (WIN.INI and a few private files).
constexpr size_t kCachedFiles = 8;

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const Identity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

Identity identity_of(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

struct Parsed {
    Identity identity;
    bool settled = false;  // may be reused while the identity holds
    std::shared_ptr<const ProfileEntries> entries;
};

std::mutex cacheLock;
std::map<std::string, Parsed> cache;

std::string_view trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void parse_line(std::string_view line, std::string& section, bool& inSection,
                ProfileEntries& entries) {
    std::string_view t = trim(line);
    if (t.empty() || t[0] == ';') {
        return;
    }
    if (t[0] == '[') {
        const size_t close = t.find(']');
        section =
            std::string(trim(t.substr(1, close == std::string_view::npos ? close : close - 1)));
        inSection = true;
        entries.push_back({section, {}, {}});
        return;
    }
    if (!inSection) {
        return;
    }
    const size_t eq = t.find('=');
    const std::string_view key = trim(t.substr(0, eq));
    std::string_view value =
        eq == std::string_view::npos ? std::string_view() : trim(t.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    if (!key.empty()) {
        entries.push_back({section, std::string(key), std::string(value)});
    }
}

ProfileEntries parse(std::string_view text) {
    ProfileEntries entries;
    std::string section;
    bool inSection = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        parse_line(text.substr(0, end), section, inSection, entries);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return entries;
}

// Up to the cap, without the line the cap cuts; false on a read error.
bool read_capped(int fd, std::string& text) {
    text.resize(kProfileFileLimit + 1);
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    if (got > kProfileFileLimit) {
        const size_t lastEnd = text.rfind('\n', kProfileFileLimit - 1);
        got = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    }
    text.resize(got);
    return true;
}

bool regular(const struct stat& st) {
    return S_ISREG(st.st_mode);
}

}  // namespace

std::shared_ptr<const ProfileEntries> profile_entries(const std::string& path) {
    static const auto none = std::make_shared<const ProfileEntries>();
    // Looked at before opening, so that a FIFO or device is never opened.
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !regular(st)) {
        return none;
    }
    {
        std::lock_guard guard(cacheLock);
        const auto found = cache.find(path);
        if (found != cache.end() && found->second.settled &&
            found->second.identity == identity_of(st)) {
            return found->second.entries;
        }
    }
    // Non-blocking, in case it was replaced by a FIFO since.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return none;
    }
    std::string text;
    const bool ok = fstat(fd, &st) == 0 && regular(st) && read_capped(fd, text);
    close(fd);
    if (!ok) {
        return none;
    }
    Parsed parsed;
    parsed.identity = identity_of(st);
    parsed.entries = std::make_shared<const ProfileEntries>(parse(text));
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    parsed.settled = st.st_mtim.tv_sec + kSettleSeconds < now.tv_sec;

    std::lock_guard guard(cacheLock);
    if (cache.size() >= kCachedFiles && cache.find(path) == cache.end()) {
        cache.clear();
    }
    cache[path] = parsed;
    return parsed.entries;
}

}  // namespace platform
