// _lopen, _lread, _llseek and _lclose over POSIX file descriptors.
#include "platform/kernel/lfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "platform/base/paths.h"

namespace {

// Serves the HFILE calls from POSIX descriptors kept in the handle table. Opening wraps the
// descriptor in an LFile and returns the table's handle as an HFILE; the other calls cast it back
// and look the LFile up. Closing drops the table's entry, and the descriptor itself closes with
// the last shared_ptr, which may be after a read still running. Failures are told by HFILE_ERROR
// alone.
struct LFile : platform::Object {
    explicit LFile(int f) : Object(platform::ObjectKind::File), fd(f) {}
    ~LFile() override { ::close(fd); }
    const int fd;
};

std::shared_ptr<LFile> file_of(HFILE file) {
    return platform::find_handle_as<LFile>(static_cast<uint32_t>(file), platform::ObjectKind::File);
}

}  // namespace

HFILE _lopen(LPCSTR path, int mode) {
    if (path == nullptr || platform::should_fail(platform::Fault::FileOpen)) {
        return HFILE_ERROR;
    }
    int flags = O_RDONLY;
    // Only the access bits count: 0x0042, OF_READWRITE with OF_SHARE_DENY_NONE, gives 2. The value
    // 3 names no access and fails.
    switch (mode & 3) {
        case OF_READ:
            flags = O_RDONLY;
            break;
        case OF_WRITE:
            flags = O_WRONLY;
            break;
        case OF_READWRITE:
            flags = O_RDWR;
            break;
        default:
            return HFILE_ERROR;
    }
    const int fd = ::open(platform::host_path(path).c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return HFILE_ERROR;
    }
    return static_cast<HFILE>(platform::add_handle(std::make_shared<LFile>(fd)));
}

UINT _lread(HFILE file, LPVOID buffer, UINT bytes) {
    auto f = file_of(file);
    if (!f || (buffer == nullptr && bytes != 0)) {
        return static_cast<UINT>(HFILE_ERROR);
    }
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    // Goes on after short reads, so a count below bytes means the end of the file. An error
    // answers HFILE_ERROR even if earlier passes read something.
    while (done < bytes) {
        const ssize_t n = ::read(f->fd, out + done, bytes - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return static_cast<UINT>(HFILE_ERROR);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<UINT>(n);
    }
    return done;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    auto f = file_of(file);
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // The range check keeps origin inside the whence table.
    if (!f || origin < 0 || origin > 2) {
        return HFILE_ERROR;
    }
    const off_t at = ::lseek(f->fd, offset, whence[origin]);
    // Positions past what a LONG holds cannot be answered.
    if (at < 0 || at > 0x7FFFFFFF) {
        return HFILE_ERROR;
    }
    return static_cast<LONG>(at);
}

HFILE _lclose(HFILE file) {
    if (!file_of(file)) {
        return HFILE_ERROR;
    }
    // Another thread may have closed the handle since the lookup, so the removal's own result
    // decides.
    return platform::remove_handle(static_cast<uint32_t>(file), platform::ObjectKind::File)
               ? 0
               : HFILE_ERROR;
}
