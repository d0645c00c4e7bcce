// Shared objects as files in $runtime/objects with open-file-description
// locks: every holding process holds a read lock, and a closer that can turn
// it into the write lock is the last user and takes the file away. A creator
// holds the write lock while it sizes a new file, so a named file nobody
// holds is one whose holders are gone. Opens of an object this process
// already holds share that hold. A small file taken away is renamed to a
// spare of the process, still write-locked, and becomes the next new object
// zero-filled; spares of processes that have ended are removed by the next
// process to use the folder. A small object mapped whole keeps that mapping
// (its window) with it: as a spare, and when the process lets go while
// others still hold the file, in a few kept files (the description unlocked,
// so the object still goes with its other holders); opening the name again
// while it still refers to a kept file takes that file up again, window and
// all, instead of opening and mapping it anew.
#include "platform/kernel/shared_object.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/paths.h"
#include "platform/base/process_id.h"
#include "platform/kernel/last_error.h"

namespace platform {

// A file of this process kept for reuse, write-locked, under a name no
// object can have, with its window when it had one of this size.
struct Spare {
    int fd = -1;
    size_t size = 0;
    std::string name;
    void* window = nullptr;
};

// A file this process let go of while other processes held it: its open
// description, holding no lock, and its window, which the next hold of the
// same file takes up again.
struct KeptFile {
    int fd = -1;
    size_t size = 0;
    dev_t device = 0;
    ino_t inode = 0;
    void* window = nullptr;
};

// The objects folder of one runtime directory, open for lookups relative to
// it, the objects of it this process holds, and the process's spares.
struct ObjectsFolder {
    ObjectsFolder(int folderFd, uid_t ownerUid)
        : fd(folderFd), uid(ownerUid), owner(current_process()) {}
    ~ObjectsFolder();
    ObjectsFolder(const ObjectsFolder&) = delete;
    ObjectsFolder& operator=(const ObjectsFolder&) = delete;

    std::shared_ptr<const HeldObject> find(const std::string& fileName);
    void remember(const std::string& fileName, const std::shared_ptr<const HeldObject>& object);
    void forget(const std::string& fileName);
    // Renames a file its last holder lets go of to a spare; false when it
    // is not kept (too large, enough spares, or the rename failed).
    bool keep_spare(int fileFd, size_t size, const std::string& fileName, void* window);
    // Lets go of the lock of a file others still hold and keeps it with its
    // window, the oldest kept file going when there are enough; false when
    // it is not kept.
    bool keep_unheld(int fileFd, size_t size, void* window);
    // Takes the kept file of this identity out of the kept ones; fd -1 when
    // there is none.
    KeptFile take_kept(dev_t device, ino_t inode);
    bool keeps_files();
    // A spare for an object of `size`: the last of that size (its window
    // still fits), else the last; one with fd -1 when there is none.
    Spare take_spare(size_t size);
    void return_spare(Spare spare);
    // Removes and closes the spares and the kept files: for the end of the
    // process.
    void drop_spares();

    const int fd;
    const uid_t uid;

private:
    void adopt_after_fork();
    std::mutex lock;
    pid_t owner;
    std::unordered_map<std::string, std::weak_ptr<const HeldObject>> held;
    std::vector<Spare> spares;
    std::vector<KeptFile> kept;  // the oldest first
    unsigned nextSpare = 0;
};

// This process's hold on an object: its open file description and lock,
// and its window once a view has asked for it.
struct HeldObject {
    HeldObject(int objectFd, size_t objectSize, std::shared_ptr<ObjectsFolder> objectFolder,
               std::string objectFileName, void* objectWindow)
        : fd(objectFd),
          size(objectSize),
          folder(std::move(objectFolder)),
          fileName(std::move(objectFileName)),
          holder(current_process()),
          window(objectWindow) {}
    ~HeldObject();
    HeldObject(const HeldObject&) = delete;
    HeldObject& operator=(const HeldObject&) = delete;
    const int fd;
    const size_t size;
    const std::shared_ptr<ObjectsFolder> folder;  // null for an unnamed object
    const std::string fileName;
    const pid_t holder;  // a forked child's copy lets go without keeping
    mutable std::mutex windowLock;
    mutable void* window;
    mutable bool windowLent = false;
};

namespace {

constexpr size_t kMaxEncodedName = 200;
// Each round of an open either finds the object, finds it missing, or
// clears away a file that was going or gone; the rounds cover races with
// several such files in a row, and a creator that finds the name taken and
// then gone again while others make and let go of it as fast as a kept
// window lets them.
constexpr int kOpenRounds = 64;
// Looks at a file that another process holds write-locked for a moment;
// about 40 ms at the most.
constexpr int kBusyRounds = 2000;
// Spares are the records of single requests; a few small ones cover a
// client's requests without keeping much memory.
constexpr size_t kMaxSpares = 4;
constexpr size_t kMaxSpareBytes = 64 * 1024;
constexpr char kSparePrefix[] = "spare.";
alignas(64) constexpr char kZeros[kMaxSpareBytes] = {};
// Kept files cover the service's requests from several clients, each its
// own file, while binding few descriptors and little memory (the objects
// are no larger than spares).
constexpr size_t kMaxKeptFiles = 16;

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

// Never waits: a holder of the write lock may itself be waiting on this
// process (a last holder keeps its file write-locked as a spare), so a
// blocking lock could deadlock across processes.
bool ofd_lock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

// A spare nobody holds belongs to a process that has ended. While the write
// lock is held nobody else can hold or rename the file.
void remove_dead_spares(int folderFd) {
    DIR* dir = fdopendir(fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    if (dir == nullptr) {
        return;
    }
    while (dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, kSparePrefix, sizeof kSparePrefix - 1) != 0) {
            continue;
        }
        int fd = openat(folderFd, entry->d_name, O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        struct stat st {};
        if (fd >= 0 && ofd_lock(fd, F_WRLCK) && fstat(fd, &st) == 0 && st.st_nlink > 0) {
            unlinkat(folderFd, entry->d_name, 0);
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    closedir(dir);
}

// A normal end of the process leaves none of its spares behind.
void drop_spares_at_exit() {
    std::shared_ptr<ObjectsFolder> folder;
    {
        Namespace& n = current_namespace();
        std::lock_guard guard(n.lock);
        folder = n.folder;
    }
    if (folder) {
        folder->drop_spares();
    }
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
    remove_dead_spares(fd);
    static const bool dropsAtExit = std::atexit(drop_spares_at_exit) == 0;
    (void)dropsAtExit;
    n.folder = std::make_shared<ObjectsFolder>(fd, getuid());
    n.runtimeEnv = key;
    return n.folder;
}

void unmap_window(void* window, size_t size) {
    if (window != nullptr) {
        munmap(window, size);
    }
}

void drop(const KeptFile& file) {
    ::close(file.fd);
    unmap_window(file.window, file.size);
}

enum class Step { Done, Missing, Busy, Again, Denied };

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
    if (ofd_lock(fd, F_WRLCK)) {
        if (fstat(fd, &st) == 0 && st.st_nlink > 0) {
            unlinkat(folder.fd, fileName.c_str(), 0);
        }
        ::close(fd);
        return Step::Again;
    }
    // A writer now is a creator still sizing the file, its last holder
    // turning it into a spare, or a clearer removing it: all brief. The
    // caller decides whether to look again (a creator) or to find the
    // object not made yet or gone (a plain open).
    if (errno != EAGAIN && errno != EACCES) {
        ::close(fd);
        return Step::Denied;
    }
    if (!ofd_lock(fd, F_RDLCK)) {
        const bool busy = errno == EAGAIN || errno == EACCES;
        ::close(fd);
        return busy ? Step::Busy : Step::Denied;
    }
    // The file may have become a spare, or a spare revived under another
    // name, since it was opened: it is the object only while the name still
    // refers to it.
    struct stat named {};
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        return Step::Denied;
    }
    if (st.st_nlink == 0 ||
        fstatat(folder.fd, fileName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_ino != st.st_ino || named.st_dev != st.st_dev) {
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

// A spare made into the new object: zero-filled at its size and given the
// name while it stays held, with its window when it keeps its size.
// Missing when the name was taken meanwhile.
Step revive(ObjectsFolder& folder, Spare spare, const std::string& fileName, size_t size, int& out,
            void*& window) {
    const auto length = static_cast<ssize_t>(size);
    if (spare.size != size) {
        unmap_window(spare.window, spare.size);
        spare.window = nullptr;
    }
    spare.size = size;
    if (size <= kMaxSpareBytes && ftruncate(spare.fd, static_cast<off_t>(size)) == 0 &&
        pwrite(spare.fd, kZeros, size, 0) == length && ofd_lock(spare.fd, F_RDLCK)) {
        if (renameat2(folder.fd, spare.name.c_str(), folder.fd, fileName.c_str(),
                      RENAME_NOREPLACE) == 0) {
            out = spare.fd;
            window = spare.window;
            return Step::Done;
        }
        if (errno == EEXIST && ofd_lock(spare.fd, F_WRLCK)) {
            folder.return_spare(std::move(spare));
            return Step::Missing;
        }
    }
    unlinkat(folder.fd, spare.name.c_str(), 0);
    ::close(spare.fd);
    unmap_window(spare.window, spare.size);
    return Step::Denied;
}

// A new object under the name; Missing when the name was taken meanwhile.
// The creator holds the write lock until the file has its size, so creating
// openers look again; an opener that looked before the lock was taken has
// cleared the file away, and the creator then starts again.
Step create_exclusive(ObjectsFolder& folder, const std::string& fileName, size_t size, int& out,
                      void*& window) {
    if (size <= kMaxSpareBytes) {
        Spare spare = folder.take_spare(size);
        if (spare.fd >= 0) {
            Step revived = revive(folder, std::move(spare), fileName, size, out, window);
            if (revived != Step::Denied) {
                return revived;
            }
        }
    }
    int fd = openat(folder.fd, fileName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    0600);
    if (fd < 0) {
        return errno == EEXIST ? Step::Missing : Step::Denied;
    }
    struct stat st {};
    if (!ofd_lock(fd, F_WRLCK) || fstat(fd, &st) != 0 || st.st_nlink == 0) {
        ::close(fd);
        return Step::Again;
    }
    if (ftruncate(fd, static_cast<off_t>(size)) != 0 || !ofd_lock(fd, F_RDLCK)) {
        unlinkat(folder.fd, fileName.c_str(), 0);
        ::close(fd);
        return Step::Denied;
    }
    out = fd;
    return Step::Done;
}

// The object under the name held again through the kept file the name
// refers to, found as open_existing would find it: held by others, neither
// being made nor taken away, and still under the name; resized since, it is
// held at its new size and its window goes. Otherwise the kept file is let
// go (never leaving the object it refers to unheld under the name) and the
// caller opens the name anew.
bool take_up_kept(ObjectsFolder& folder, const std::string& fileName, KeptFile& out) {
    struct stat named {};
    if (!folder.keeps_files() ||
        fstatat(folder.fd, fileName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    KeptFile kept = folder.take_kept(named.st_dev, named.st_ino);
    if (kept.fd < 0) {
        return false;
    }
    struct stat st {};
    const bool held = !ofd_lock(kept.fd, F_WRLCK) && ofd_lock(kept.fd, F_RDLCK) &&
                      fstat(kept.fd, &st) == 0 && st.st_nlink > 0 &&
                      fstatat(folder.fd, fileName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                      named.st_ino == st.st_ino && named.st_dev == st.st_dev &&
                      S_ISREG(st.st_mode) && st.st_uid == folder.uid && st.st_size > 0;
    if (!held) {
        drop(kept);
        return false;
    }
    if (st.st_size != static_cast<off_t>(kept.size)) {
        unmap_window(kept.window, kept.size);
        kept.window = nullptr;
        kept.size = static_cast<size_t>(st.st_size);
    }
    out = kept;
    return true;
}

}  // namespace

void ObjectsFolder::drop_spares() {
    std::lock_guard guard(lock);
    for (const Spare& spare : spares) {
        if (owner == current_process()) {
            unlinkat(fd, spare.name.c_str(), 0);
        }
        ::close(spare.fd);
        unmap_window(spare.window, spare.size);
    }
    spares.clear();
    for (const KeptFile& file : kept) {
        drop(file);
    }
    kept.clear();
}

ObjectsFolder::~ObjectsFolder() {
    for (const Spare& spare : spares) {
        if (owner == current_process()) {
            unlinkat(fd, spare.name.c_str(), 0);
        }
        ::close(spare.fd);
        unmap_window(spare.window, spare.size);
    }
    for (const KeptFile& file : kept) {
        drop(file);
    }
    ::close(fd);
}

// A forked child must make holds and spares of its own: it shares the
// parent's descriptions, and with them the parent's locks.
void ObjectsFolder::adopt_after_fork() {
    if (owner == current_process()) {
        return;
    }
    held.clear();
    for (const Spare& spare : spares) {
        ::close(spare.fd);
        unmap_window(spare.window, spare.size);
    }
    spares.clear();
    for (const KeptFile& file : kept) {
        drop(file);
    }
    kept.clear();
    owner = current_process();
}

std::shared_ptr<const HeldObject> ObjectsFolder::find(const std::string& fileName) {
    std::lock_guard guard(lock);
    adopt_after_fork();
    auto it = held.find(fileName);
    return it != held.end() ? it->second.lock() : nullptr;
}

void ObjectsFolder::remember(const std::string& fileName,
                             const std::shared_ptr<const HeldObject>& object) {
    std::lock_guard guard(lock);
    auto& slot = held[fileName];
    if (slot.expired()) {
        slot = object;
    }
}

void ObjectsFolder::forget(const std::string& fileName) {
    std::lock_guard guard(lock);
    auto it = held.find(fileName);
    if (it != held.end() && it->second.expired()) {
        held.erase(it);
    }
}

bool ObjectsFolder::keep_spare(int fileFd, size_t size, const std::string& fileName, void* window) {
    std::lock_guard guard(lock);
    adopt_after_fork();
    if (size > kMaxSpareBytes || spares.size() >= kMaxSpares) {
        return false;
    }
    std::string name = kSparePrefix + std::to_string(owner) + "." + std::to_string(nextSpare++);
    if (renameat2(fd, fileName.c_str(), fd, name.c_str(), RENAME_NOREPLACE) != 0) {
        return false;
    }
    spares.push_back({fileFd, size, std::move(name), window});
    return true;
}

bool ObjectsFolder::keep_unheld(int fileFd, size_t size, void* window) {
    struct stat st {};
    if (fstat(fileFd, &st) != 0 || !ofd_lock(fileFd, F_UNLCK)) {
        return false;
    }
    std::lock_guard guard(lock);
    adopt_after_fork();
    const auto same = [&](const KeptFile& file) {
        return file.device == st.st_dev && file.inode == st.st_ino;
    };
    for (auto it = kept.begin(); it != kept.end();) {
        if (same(*it) || kept.size() >= kMaxKeptFiles) {
            drop(*it);
            it = kept.erase(it);
        } else {
            ++it;
        }
    }
    kept.push_back({fileFd, size, st.st_dev, st.st_ino, window});
    return true;
}

KeptFile ObjectsFolder::take_kept(dev_t device, ino_t inode) {
    std::lock_guard guard(lock);
    adopt_after_fork();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->device == device && it->inode == inode) {
            KeptFile file = *it;
            kept.erase(it);
            return file;
        }
    }
    return {};
}

bool ObjectsFolder::keeps_files() {
    std::lock_guard guard(lock);
    adopt_after_fork();
    return !kept.empty();
}

Spare ObjectsFolder::take_spare(size_t size) {
    std::lock_guard guard(lock);
    adopt_after_fork();
    auto it = std::find_if(spares.rbegin(), spares.rend(),
                           [size](const Spare& spare) { return spare.size == size; });
    if (it == spares.rend()) {
        it = spares.rbegin();
    }
    if (it == spares.rend()) {
        return {};
    }
    Spare spare = std::move(*it);
    spares.erase(std::next(it).base());
    return spare;
}

void ObjectsFolder::return_spare(Spare spare) {
    std::lock_guard guard(lock);
    spares.push_back(std::move(spare));
}

HeldObject::~HeldObject() {
    // While another process holds the file the write lock fails at once and
    // that holder takes it away later. When two last holders close at the
    // same moment neither does: the file is then unheld, and the next open
    // clears it away.
    bool kept = false;
    if (folder) {
        if (ofd_lock(fd, F_WRLCK)) {
            kept = folder->keep_spare(fd, size, fileName, window);
            if (!kept) {
                unlinkat(folder->fd, fileName.c_str(), 0);
            }
        } else if (window != nullptr && holder == current_process()) {
            kept = folder->keep_unheld(fd, size, window);
        }
        folder->forget(fileName);
    }
    if (!kept) {
        ::close(fd);
        unmap_window(window, size);
    }
}

SharedFile::SharedFile(std::shared_ptr<const HeldObject> held, bool created)
    : held_(std::move(held)), fd_(held_->fd), size_(held_->size), created_(created) {}

SharedFile::~SharedFile() = default;

void* SharedFile::borrow_window() {
    const HeldObject& held = *held_;
    if (!held.folder || held.size > kMaxSpareBytes) {
        return nullptr;
    }
    std::lock_guard guard(held.windowLock);
    if (held.windowLent) {
        return nullptr;
    }
    if (held.window == nullptr) {
        void* base = mmap(nullptr, held.size, PROT_READ | PROT_WRITE, MAP_SHARED, held.fd, 0);
        if (base == MAP_FAILED) {
            return nullptr;
        }
        held.window = base;
    }
    held.windowLent = true;
    return held.window;
}

void SharedFile::return_window() {
    std::lock_guard guard(held_->windowLock);
    held_->windowLent = false;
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
    if (auto held = folder->find(fileName)) {
        SetLastError(createSize > 0 ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return std::unique_ptr<SharedFile>(new SharedFile(std::move(held), false));
    }
    auto hold = [&](int fd, size_t size, bool created, void* window) {
        auto held = std::make_shared<const HeldObject>(fd, size, folder, fileName, window);
        folder->remember(fileName, held);
        return std::unique_ptr<SharedFile>(new SharedFile(std::move(held), created));
    };
    if (KeptFile kept; take_up_kept(*folder, fileName, kept)) {
        SetLastError(createSize > 0 ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return hold(kept.fd, kept.size, false, kept.window);
    }
    int busyRounds = 0;
    for (int round = 0; round < kOpenRounds; ++round) {
        int fd = -1;
        if (createSize > 0) {
            void* window = nullptr;
            Step made = create_exclusive(*folder, fileName, createSize, fd, window);
            if (made == Step::Done) {
                SetLastError(ERROR_SUCCESS);
                return hold(fd, createSize, true, window);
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
        if (found == Step::Busy && createSize > 0 && busyRounds < kBusyRounds) {
            // Another process is making or letting go of the file this
            // moment: look again shortly, without counting a round.
            ++busyRounds;
            --round;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            continue;
        }
        if (found == Step::Busy) {
            found = Step::Missing;
        }
        if (found == Step::Done) {
            SetLastError(createSize > 0 ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
            return hold(fd, size, false, nullptr);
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
    return std::unique_ptr<SharedFile>(new SharedFile(
        std::make_shared<const HeldObject>(fd, size, nullptr, std::string(), nullptr), true));
}

}  // namespace platform
