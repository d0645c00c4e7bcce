// Shared objects as files in $runtime/objects with open-file-description
// locks: every open holds a read lock; a closer that can take the write lock
// is the last user and removes the file. A directory-wide lock orders opens
// against removals.
#include "platform/kernel/shared_object.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/base/paths.h"
#include "platform/kernel/last_error.h"

namespace platform {
namespace {

constexpr size_t kMaxEncodedName = 200;

// The objects folder of the current runtime directory, and a descriptor of
// its lock file, kept for the process (looked up again when the runtime
// directory changes).
struct Namespace {
    std::mutex lock;
    std::string runtimeEnv;
    std::string dir;
    int lockFd = -1;
};

Namespace& current_namespace() {
    static Namespace* n = new Namespace;  // used by objects closed at exit
    return *n;
}

int open_lock_file(const std::string& dir) {
    return ::open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

std::string objects_dir() {
    const char* env = std::getenv("XDG_RUNTIME_DIR");
    const std::string key = env != nullptr ? env : "";
    Namespace& n = current_namespace();
    std::lock_guard guard(n.lock);
    if (!n.dir.empty() && n.runtimeEnv == key) {
        return n.dir;
    }
    std::string base = runtime_dir();
    if (base.empty()) {
        return {};
    }
    std::string dir = base + "/objects";
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    if (n.lockFd >= 0) {
        ::close(n.lockFd);
    }
    n.lockFd = open_lock_file(dir);
    n.runtimeEnv = key;
    n.dir = n.lockFd >= 0 ? dir : std::string();
    return n.dir;
}

// Object names may hold any byte; file names keep letters and digits and
// escape the rest as %XX.
std::string encode(const char* name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char* p = name; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                     c == '_' || c == '-';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool ofd_lock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Holds the namespace lock of the objects directory for one open or close:
// the process's mutex (threads share the lock file's descriptor) and the
// file lock against other processes.
class NamespaceLock {
public:
    explicit NamespaceLock(const std::string& dir) : guard_(current_namespace().lock) {
        Namespace& n = current_namespace();
        fd_ = n.dir == dir ? n.lockFd : open_lock_file(dir);
        owned_ = fd_ >= 0 && fd_ != n.lockFd;
        if (fd_ >= 0) {
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~NamespaceLock() {
        if (fd_ >= 0) {
            flock(fd_, LOCK_UN);
        }
        if (owned_) {
            ::close(fd_);
        }
    }
    NamespaceLock(const NamespaceLock&) = delete;
    NamespaceLock& operator=(const NamespaceLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    std::lock_guard<std::mutex> guard_;
    int fd_;
    bool owned_;
};

}  // namespace

SharedFile::SharedFile(int fd, size_t size, bool created, std::string path)
    : fd_(fd), size_(size), created_(created), path_(std::move(path)) {}

SharedFile::~SharedFile() {
    // While another open holds the file the write lock fails at once and
    // that holder removes it later. When two last holders close at the same
    // moment neither may remove it: the file is then unheld, and the next
    // open treats it as gone.
    if (!path_.empty() && ofd_lock(fd_, F_WRLCK)) {
        ofd_lock(fd_, F_RDLCK);
        std::string dir = path_.substr(0, path_.rfind('/'));
        NamespaceLock guard(dir);
        if (guard.held() && ofd_lock(fd_, F_WRLCK)) {
            unlink(path_.c_str());
        }
    }
    ::close(fd_);
}

std::unique_ptr<SharedFile> SharedFile::open(const char* kind, const char* name,
                                             size_t createSize) {
    std::string encoded = encode(name);
    if (encoded.empty() || encoded.size() > kMaxEncodedName) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    std::string dir = objects_dir();
    if (dir.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::string path = dir + "/" + kind + "." + encoded;
    NamespaceLock guard(dir);
    if (!guard.held()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    bool created = false;
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        if (createSize > 0) {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            created = fd >= 0;
        }
        if (fd < 0) {
            fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        }
        // A file nobody holds was left by a process that died: it is gone.
        if (fd >= 0 && !created && ofd_lock(fd, F_WRLCK)) {
            unlink(path.c_str());
            ::close(fd);
            fd = -1;
            errno = ENOENT;
        }
    }
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    struct stat st {};
    bool usable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid();
    if (usable && created) {
        usable = ftruncate(fd, static_cast<off_t>(createSize)) == 0;
        st.st_size = static_cast<off_t>(createSize);
    }
    if (!usable || st.st_size <= 0 || !ofd_lock(fd, F_RDLCK)) {
        if (created) {
            unlink(path.c_str());
        }
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    SetLastError(created || createSize == 0 ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return std::unique_ptr<SharedFile>(
        new SharedFile(fd, static_cast<size_t>(st.st_size), created, std::move(path)));
}

std::unique_ptr<SharedFile> SharedFile::anonymous(size_t size) {
    int fd = memfd_create("ksv-object", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return std::unique_ptr<SharedFile>(new SharedFile(fd, size, true, {}));
}

}  // namespace platform
