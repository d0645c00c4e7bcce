// Output files written whole or not at all: temporary name, checked writes,
// flush to disk, checked close and rename.
#include "platform/output/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Distinguishes the temporaries of several files open at once in one process.
std::atomic<unsigned> temporaryCount{0};

// Creates a new file beside `path`, hidden and named after it (its first
// characters, so that a name near the length limit still has room) and this
// process.
int create_temporary(const std::string& path, std::string& temporary) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1, 128);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "." + name + "." + std::to_string(getpid()) + "-" +
                    std::to_string(temporaryCount++) + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

}  // namespace

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::fail(std::string& error, int code) {
    message_ = "cannot write " + path_ + ": " + std::strerror(code);
    error = message_;
    discard();
    return false;
}

bool OutputFile::usable(std::string& error) {
    if (fd_ >= 0) {
        return true;
    }
    error = message_.empty() ? "cannot write " + path_ + ": not open" : message_;
    return false;
}

bool OutputFile::open(const std::string& path, std::string& error) {
    discard();
    path_ = path;
    temporary_.clear();
    message_.clear();
    written_ = 0;
    if (path.empty() || path.back() == '/') {
        return fail(error, path.empty() ? ENOENT : EISDIR);
    }
    struct stat existing {};
    const bool exists = ::lstat(path.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        return fail(error, errno);
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        return fd_ >= 0 || fail(error, errno);
    }
    // A file the user may not write stays refused, as a plain open refuses it.
    if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail(error, errno);
    }
    fd_ = create_temporary(path, temporary_);
    if (fd_ < 0) {
        const int code = errno;
        temporary_.clear();
        return fail(error, code);
    }
    if (exists && ::fchmod(fd_, existing.st_mode & 07777) != 0) {
        return fail(error, errno);
    }
    return true;
}

bool OutputFile::write(const void* data, size_t size, std::string& error) {
    if (!usable(error)) {
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return fail(error, n < 0 ? errno : EIO);
        }
        bytes += n;
        size -= static_cast<size_t>(n);
        written_ += static_cast<size_t>(n);
    }
    return true;
}

bool OutputFile::commit(std::string& error) {
    if (!usable(error)) {
        return false;
    }
    struct stat opened {};
    if (::fstat(fd_, &opened) != 0) {
        return fail(error, errno);
    }
    if (S_ISREG(opened.st_mode)) {
        // In place, an older and longer file loses its tail.
        if (temporary_.empty() && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0) {
            return fail(error, errno);
        }
        // Some file systems report a full disk only here.
        if (::fsync(fd_) != 0) {
            return fail(error, errno);
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        return fail(error, errno);
    }
    if (!temporary_.empty() && ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        return fail(error, errno);
    }
    temporary_.clear();
    return true;
}

void OutputFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace platform
