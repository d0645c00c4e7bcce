// Shared objects as files in $runtime/objects with open-file-description
// locks: every holding process holds a read lock, and a closer that can turn
// it into the write lock is the last user and removes the file. A creator
// holds the write lock while it sizes a new file, so a named file nobody
// holds is one whose holders are gone. Opens of an object this process
// already holds share that hold.
#include "platform/kernel/shared_object.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "platform/base/paths.h"
#include "platform/kernel/last_error.h"

namespace platform {

// The objects folder of one runtime directory, open for lookups relative to
// it, and the objects of it this process holds.
struct ObjectsFolder {
    ObjectsFolder(int folderFd, uid_t ownerUid) : fd(folderFd), uid(ownerUid), owner(getpid()) {}
    ~ObjectsFolder() { ::close(fd); }
    ObjectsFolder(const ObjectsFolder&) = delete;
    ObjectsFolder& operator=(const ObjectsFolder&) = delete;

    std::shared_ptr<const HeldObject> find(const std::string& fileName) {
        std::lock_guard guard(lock);
        // A forked child must make holds of its own: it shares the
        // parent's descriptions, and with them the parent's locks.
        if (owner != getpid()) {
            held.clear();
            owner = getpid();
        }
        auto it = held.find(fileName);
        return it != held.end() ? it->second.lock() : nullptr;
    }
    void remember(const std::string& fileName, const std::shared_ptr<const HeldObject>& object) {
        std::lock_guard guard(lock);
        auto& slot = held[fileName];
        if (slot.expired()) {
            slot = object;
        }
    }
    void forget(const std::string& fileName) {
        std::lock_guard guard(lock);
        auto it = held.find(fileName);
        if (it != held.end() && it->second.expired()) {
            held.erase(it);
        }
    }

    const int fd;
    const uid_t uid;
    std::mutex lock;
    pid_t owner;
    std::unordered_map<std::string, std::weak_ptr<const HeldObject>> held;
};

// This process's hold on an object: its open file description and lock.
struct HeldObject {
    HeldObject(int objectFd, size_t objectSize, std::shared_ptr<ObjectsFolder> objectFolder,
               std::string objectFileName)
        : fd(objectFd),
          size(objectSize),
          folder(std::move(objectFolder)),
          fileName(std::move(objectFileName)) {}
    ~HeldObject();
    HeldObject(const HeldObject&) = delete;
    HeldObject& operator=(const HeldObject&) = delete;
    const int fd;
    const size_t size;
    const std::shared_ptr<ObjectsFolder> folder;  // null for an unnamed object
    const std::string fileName;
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
    std::shared_ptr<ObjectsFolder> folder;
};

Namespace& current_namespace() {
    static Namespace* n = new Namespace;  // used by objects closed at exit
    return *n;
}

std::shared_ptr<ObjectsFolder> objects_folder() {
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
    n.folder = std::make_shared<ObjectsFolder>(fd, getuid());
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
Step open_existing(const ObjectsFolder& folder, const std::string& fileName, bool wait, int& out,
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
    // A writer now is a creator still sizing the file, its last holder or a
    // clearer removing it. A creator waits for it (the link count then says
    // whether the file stayed); a plain open finds the object not made yet
    // or gone, rather than stall behind another process.
    if (errno != EAGAIN && errno != EACCES) {
        ::close(fd);
        return Step::Denied;
    }
    if (!ofd_lock(fd, F_RDLCK, wait)) {
        const bool busy = errno == EAGAIN || errno == EACCES;
        ::close(fd);
        return busy ? Step::Missing : Step::Denied;
    }
    if (fstat(fd, &st) != 0) {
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

HeldObject::~HeldObject() {
    // While another process holds the file the write lock fails at once and
    // that holder removes it later. When two last holders close at the same
    // moment neither removes it: the file is then unheld, and the next open
    // clears it away.
    if (folder) {
        if (ofd_lock(fd, F_WRLCK, false)) {
            unlinkat(folder->fd, fileName.c_str(), 0);
        }
        folder->forget(fileName);
    }
    ::close(fd);
}

SharedFile::SharedFile(std::shared_ptr<const HeldObject> held, bool created)
    : held_(std::move(held)), fd_(held_->fd), size_(held_->size), created_(created) {}

SharedFile::~SharedFile() = default;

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
    if (auto held = folder->find(fileName)) {
        SetLastError(createSize > 0 ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return std::unique_ptr<SharedFile>(new SharedFile(std::move(held), false));
    }
    auto hold = [&](int fd, size_t size, bool created) {
        auto held = std::make_shared<const HeldObject>(fd, size, folder, fileName);
        folder->remember(fileName, held);
        return std::unique_ptr<SharedFile>(new SharedFile(std::move(held), created));
    };
    for (int round = 0; round < kOpenRounds; ++round) {
        int fd = -1;
        if (createSize > 0) {
            Step made = create_exclusive(*folder, fileName, createSize, fd);
            if (made == Step::Done) {
                SetLastError(ERROR_SUCCESS);
                return hold(fd, createSize, true);
            }
            if (made == Step::Denied) {
                break;
            }
            if (made == Step::Again) {
                continue;
            }
        }
        size_t size = 0;
        Step found = open_existing(*folder, fileName, createSize > 0, fd, size);
        if (found == Step::Done) {
            SetLastError(createSize > 0 ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
            return hold(fd, size, false);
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
    return std::unique_ptr<SharedFile>(
        new SharedFile(std::make_shared<const HeldObject>(fd, size, nullptr, std::string()), true));
}

}  // namespace platform
