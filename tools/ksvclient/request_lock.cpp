// The request lock as flock on a descriptor of each holding thread's own:
// threads of one process exclude each other as processes do, and the
// kernel lets go of a lock whose process has ended.
#include "tools/ksvclient/request_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/base/paths.h"

namespace ksvclient {
namespace {

constexpr char kLockFile[] = "/requests.lock";

// The calling thread's hold. A forked child holds nothing of its parent's
// lock: its descriptor is a copy of the parent's, and closing it lets
// nothing go.
struct Hold {
    ~Hold() { release(); }
    void release() {
        if (fd >= 0) {
            if (owner == getpid()) {
                flock(fd, LOCK_UN);
            }
            ::close(fd);
        }
        fd = -1;
        depth = 0;
    }
    int fd = -1;
    unsigned depth = 0;
    pid_t owner = 0;
};

Hold& hold() {
    thread_local Hold h;
    if (h.depth > 0 && h.owner != getpid()) {
        h.release();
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
    if (folder.empty()) {
        return false;
    }
    const int fd =
        ::open((folder + kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return false;
        }
    }
    h.fd = fd;
    h.depth = 1;
    h.owner = getpid();
    return true;
}

void end_request() {
    Hold& h = hold();
    if (h.depth > 0 && --h.depth == 0) {
        h.release();
    }
}

}  // namespace ksvclient
