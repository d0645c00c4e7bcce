// Lock files and Unix sockets of published windows.
#include "platform/user/window_socket.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/base/paths.h"
#include "platform/kernel/last_error.h"

namespace platform::user {
namespace {

// A client that finds the identity held but the socket not yet listening
// (the owner is starting) tries again for this long.
constexpr auto kStartupGrace = std::chrono::seconds(2);

// Class names compare without regard to ASCII case, titles exactly.
uint64_t identity_hash(const char* className, const char* title) {
    // Processes meet only if they compute the same value, so changing these constants or the
    // mixing order separates old and new programs. The unsigned multiplication wraps by design.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ull;
    };
    for (const char* p = className; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // Lower-case letters fold to upper case, 'a' (97) to 'A' (65); bytes outside a to z pass
        // unchanged.
        mix(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    // The zero byte marks where the class ends, so "ab" with "c" and "a" with "bc" feed different
    // bytes.
    mix(0);
    for (const char* p = title; *p != '\0'; ++p) {
        mix(static_cast<unsigned char>(*p));
    }
    return h;
}

bool socket_address(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // One byte is kept for the NUL: with a 108-byte sun_path, 107 characters fit and 108 are
    // refused.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

bool identity_of(const char* className, const char* title, Identity& out) {
    std::string dir = runtime_dir();
    if (dir.empty()) {
        return false;
    }
    // The name takes 8 characters plus 16 hex digits and a NUL, 25 of the 32 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "/window-%016llx",
                  static_cast<unsigned long long>(identity_hash(className, title)));
    out.socketPath = dir + name + ".sock";
    out.lockPath = dir + name + ".lock";
    sockaddr_un address{};
    // The length is tested here so that publish can rely on the path fitting.
    return socket_address(out.socketPath, address);
}

// A process that serves a window to others is a service from then on. Win32
// has no SIGPIPE: a message box written to a pipe whose reader has gone must
// not end it. And everything it creates afterwards (logs, events, mappings)
// is the user's alone, whatever umask it was started with.
static void become_service() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
    umask(077);
}

// The owner's lock: an open-file-description write lock on the whole file.
// Lookers only test for it (identity_alive), so that no look can ever hold
// a lock at the moment an owner takes it.
static struct flock whole_file_write_lock() {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return lock;
}

// The lock file, locked, as it stands under its name: an owner removes it
// while it still holds the lock, so a lock taken on a file that has since
// left its name is let go and the new file tried. -1 with the last error.
static int take_lock_file(const std::string& path) {
    for (;;) {
        // Modes are set outright: the process's umask may allow more (or less).
        int lockFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd < 0 || fchmod(lockFd, 0600) != 0) {
            if (lockFd >= 0) {
                close(lockFd);
            }
            SetLastError(ERROR_ACCESS_DENIED);
            return -1;
        }
        struct flock lock = whole_file_write_lock();
        int locked;
        while ((locked = fcntl(lockFd, F_OFD_SETLK, &lock)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            close(lockFd);
            SetLastError(ERROR_ALREADY_EXISTS);
            return -1;
        }
        struct stat held {};
        struct stat named {};
        if (fstat(lockFd, &held) == 0 && lstat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            return lockFd;
        }
        close(lockFd);
    }
}

bool publish(const Identity& identity, Publication& out) {
    const int lockFd = take_lock_file(identity.lockPath);
    if (lockFd < 0) {
        return false;
    }
    sockaddr_un address{};
    socket_address(identity.socketPath, address);
    // Whatever socket is there was left by an owner that has gone.
    unlink(identity.socketPath.c_str());
    int listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0 ||
        bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(identity.socketPath.c_str(), 0600) != 0 || listen(listenFd, 64) != 0) {
        if (listenFd >= 0) {
            close(listenFd);
        }
        close(lockFd);
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    become_service();
    out = {lockFd, listenFd, identity.socketPath, identity.lockPath, getpid()};
    return true;
}

void withdraw(Publication& publication) {
    if (publication.listenFd >= 0) {
        unlink(publication.socketPath.c_str());
        close(publication.listenFd);
    }
    if (publication.lockFd >= 0) {
        unlink(publication.lockPath.c_str());
        close(publication.lockFd);
    }
    publication = {};
}

bool identity_alive(const Identity& identity) {
    int fd = open(identity.lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    struct flock lock = whole_file_write_lock();
    const bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return held;
}

int connect_identity(const Identity& identity) {
    sockaddr_un address{};
    if (!socket_address(identity.socketPath, address)) {
        return -1;
    }
    const auto giveUp = std::chrono::steady_clock::now() + kStartupGrace;
    for (;;) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return -1;
        }
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            if (peer_is_user(fd)) {
                return fd;
            }
            close(fd);
            return -1;
        }
        close(fd);
        // Retrying makes sense only while an owner holds the lock; without one the first failed
        // connect ends the search.
        if (!identity_alive(identity) || std::chrono::steady_clock::now() > giveUp) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool peer_is_user(int fd, pid_t* process) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != geteuid()) {
        return false;
    }
    if (process != nullptr) {
        *process = peer.pid;
    }
    return true;
}

}  // namespace platform::user
