// The request lock as flock on a descriptor of each holding thread's own:
// threads of one process exclude each other as processes do, and the
// kernel lets go of a lock whose process has ended. A thread keeps its
// descriptor between requests (the lock itself it lets go of) while the
// path still names that file, so that a turn costs a look at the path, the
// lock and its release. Threads take the lock in the order they asked for it
// (request_queue.h).
#include "tools/ksvclient/request_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/base/paths.h"
#include "tools/ksvclient/request_queue.h"

namespace ksvclient {
namespace {

constexpr char kLockFile[] = "/requests.lock";

// The calling thread's descriptor of the lock file and its hold. A forked
// child holds nothing of its parent's lock and keeps no descriptor of it:
// its descriptor is a copy of the parent's, whose lock it would share.
struct Hold {
    ~Hold() { close(); }
    void close() {
        if (fd >= 0) {
            if (depth > 0 && owner == getpid()) {
                flock(fd, LOCK_UN);
            }
            ::close(fd);  // lets go of its place in the line too
        }
        fd = -1;
        depth = 0;
        place = -1;
        path.clear();
    }
    // The descriptor of the lock file at `lockPath`, opened when this
    // thread has none of the file the path names now.
    bool open(const std::string& lockPath) {
        struct stat named {};
        if (fd >= 0 && path == lockPath && lstat(lockPath.c_str(), &named) == 0 &&
            named.st_dev == device && named.st_ino == inode) {
            return true;
        }
        close();
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        struct stat opened {};
        if (fd < 0 || fstat(fd, &opened) != 0) {
            close();
            return false;
        }
        path = lockPath;
        device = opened.st_dev;
        inode = opened.st_ino;
        owner = getpid();
        return true;
    }
    int fd = -1;
    unsigned depth = 0;
    long place = -1;  // in the line, while the lock is held
    pid_t owner = 0;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
};

Hold& hold() {
    thread_local Hold h;
    if (h.fd >= 0 && h.owner != getpid()) {
        h.close();
    }
    return h;
}

}  // namespace

bool begin_request() {
    Hold& h = hold();
    if (h.depth > 0) {
        ++h.depth;
        return true;
    }
    const std::string folder = platform::runtime_dir();
    if (folder.empty() || !h.open(folder + kLockFile)) {
        return false;
    }
    h.place = join_queue(h.fd);
    while (flock(h.fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            h.close();
            return false;
        }
    }
    h.depth = 1;
    return true;
}

// The lock goes first, so that the next in the line finds it free.
void end_request() {
    Hold& h = hold();
    if (h.depth > 0 && --h.depth == 0) {
        flock(h.fd, LOCK_UN);
        leave_queue(h.fd, h.place);
        h.place = -1;
    }
}

}  // namespace ksvclient
