// Shared objects as files in $runtime/objects with open-file-description
// locks: every open holds a read lock, and a closer that can turn it into
// the write lock is the last user and removes the file. A creator holds the
// write lock while it sizes a new file, so a named file nobody holds is one
// whose holders are gone.
#include "platform/kernel/shared_object.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/base/paths.h"
#include "platform/kernel/last_error.h"

namespace platform {

// The objects folder of one runtime directory, open for lookups relative to
// it.
struct ObjectsFolder {
    ObjectsFolder(int folderFd, uid_t ownerUid) : fd(folderFd), uid(ownerUid) {}
    ~ObjectsFolder() { ::close(fd); }
    ObjectsFolder(const ObjectsFolder&) = delete;
    ObjectsFolder& operator=(const ObjectsFolder&) = delete;
    const int fd;
    const uid_t uid;
};

namespace {

constexpr size_t kMaxEncodedName = 200;
// Each round of an open either finds the object, finds it missing, or
// clears away a file that was going or gone; the rounds cover races with
// several such files in a row.
constexpr int kOpenRounds = 8;

// The folder of the current runtime directory, kept for the process (looked
// up again when the runtime directory changes).
struct Namespace {
    std::mutex lock;
    std::string runtimeEnv;
    std::shared_ptr<const ObjectsFolder> folder;
};

Namespace& current_namespace() {
    static Namespace* n = new Namespace;  // used by objects closed at exit
    return *n;
}

std::shared_ptr<const ObjectsFolder> objects_folder() {
    const char* env = std::getenv("XDG_RUNTIME_DIR");
    const std::string key = env != nullptr ? env : "";
    Namespace& n = current_namespace();
    std::lock_guard guard(n.lock);
    if (n.folder && n.runtimeEnv == key) {
        return n.folder;
    }
    std::string base = runtime_dir();
    if (base.empty()) {
        return nullptr;
    }
    std::string dir = base + "/objects";
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return nullptr;
    }
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return nullptr;
    }
    n.folder = std::make_shared<const ObjectsFolder>(fd, getuid());
    n.runtimeEnv = key;
    return n.folder;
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

bool ofd_lock(int fd, short type, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

enum class Step { Done, Missing, Again, Denied };

// The file under the name, held. A write lock taken at once means nobody
// holds it: a file left by holders that died (or let go at the same
// moment), or one its last holder has just removed; either way it is gone.
// While this lock is held nobody else can remove or hold the file, so the
// name still refers to it when it is still linked.
Step open_existing(const ObjectsFolder& folder, const std::string& fileName, int& out,
                   size_t& size) {
    int fd = openat(folder.fd, fileName.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return errno == ENOENT ? Step::Missing : Step::Denied;
    }
    struct stat st {};
    if (ofd_lock(fd, F_WRLCK, false)) {
        if (fstat(fd, &st) == 0 && st.st_nlink > 0) {
            unlinkat(folder.fd, fileName.c_str(), 0);
        }
        ::close(fd);
        return Step::Again;
    }
    // A writer now is a last holder or a clearer about to remove it: the
    // wait ends when it has, and the link count then says so.
    bool held = (errno == EAGAIN || errno == EACCES) && ofd_lock(fd, F_RDLCK, true);
    if (!held || fstat(fd, &st) != 0) {
        ::close(fd);
        return Step::Denied;
    }
    if (st.st_nlink == 0) {
        ::close(fd);
        return Step::Again;
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != folder.uid || st.st_size <= 0) {
        ::close(fd);
        return Step::Denied;
    }
    out = fd;
    size = static_cast<size_t>(st.st_size);
    return Step::Done;
}

// A new object under the name; Missing when the name was taken meanwhile.
// The creator holds the write lock until the file has its size, so openers
// wait for it; an opener that looked before the lock was taken has cleared
// the file away, and the creator then starts again.
Step create_exclusive(const ObjectsFolder& folder, const std::string& fileName, size_t size,
                      int& out) {
    int fd = openat(folder.fd, fileName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    0600);
    if (fd < 0) {
        return errno == EEXIST ? Step::Missing : Step::Denied;
    }
    struct stat st {};
    if (!ofd_lock(fd, F_WRLCK, false) || fstat(fd, &st) != 0 || st.st_nlink == 0) {
        ::close(fd);
        return Step::Again;
    }
    if (ftruncate(fd, static_cast<off_t>(size)) != 0 || !ofd_lock(fd, F_RDLCK, false)) {
        unlinkat(folder.fd, fileName.c_str(), 0);
        ::close(fd);
        return Step::Denied;
    }
    out = fd;
    return Step::Done;
}

}  // namespace

SharedFile::SharedFile(int fd, size_t size, bool created,
                       std::shared_ptr<const ObjectsFolder> folder, std::string fileName)
    : fd_(fd),
      size_(size),
      created_(created),
      folder_(std::move(folder)),
      fileName_(std::move(fileName)) {}

SharedFile::~SharedFile() {
    // While another open holds the file the write lock fails at once and
    // that holder removes it later. When two last holders close at the same
    // moment neither removes it: the file is then unheld, and the next open
    // clears it away.
    if (folder_ && ofd_lock(fd_, F_WRLCK, false)) {
        unlinkat(folder_->fd, fileName_.c_str(), 0);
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
    auto folder = objects_folder();
    if (!folder) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::string fileName = std::string(kind) + "." + encoded;
    for (int round = 0; round < kOpenRounds; ++round) {
        int fd = -1;
        if (createSize > 0) {
            Step made = create_exclusive(*folder, fileName, createSize, fd);
            if (made == Step::Done) {
                SetLastError(ERROR_SUCCESS);
                return std::unique_ptr<SharedFile>(
                    new SharedFile(fd, createSize, true, std::move(folder), fileName));
            }
            if (made == Step::Denied) {
                break;
            }
            if (made == Step::Again) {
                continue;
            }
        }
        size_t size = 0;
        Step found = open_existing(*folder, fileName, fd, size);
        if (found == Step::Done) {
            SetLastError(createSize > 0 ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
            return std::unique_ptr<SharedFile>(
                new SharedFile(fd, size, false, std::move(folder), fileName));
        }
        if (found == Step::Denied || (found == Step::Missing && createSize == 0)) {
            SetLastError(found == Step::Missing ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
            return nullptr;
        }
    }
    SetLastError(createSize > 0 ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    return nullptr;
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
    return std::unique_ptr<SharedFile>(new SharedFile(fd, size, true, nullptr, {}));
}

}  // namespace platform
