// Named objects shared by the processes of one user: a file per object in
// the private runtime directory, kept while any process holds it open.
// Internal to the kernel layer (events and mappings are built on it).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/base/win32_types.h"

namespace platform {

struct HeldObject;

// One open of a shared object. Each process holding the object holds a
// shared lock on its file (opens within a process share that hold); the
// last process to let go removes it (a crash drops the lock, and the next
// opener removes what nobody holds), so the object disappears with its last
// handle.
class SharedFile {
public:
    ~SharedFile();
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    int fd() const { return fd_; }
    size_t size() const { return size_; }
    bool created() const { return created_; }

    // The whole object mapped shared and writable, lent to one view at a
    // time; null when it is lent already or the object is unnamed or larger
    // than kept objects are. It is made once and stays with the object (as
    // its spare, or kept unheld when other processes still hold it), so the
    // next view of the same file costs no mapping.
    void* borrow_window();
    void return_window();

    // Opens the object `name` of a kind ("ev", "map"). With createSize > 0 it
    // is created zero-filled at that size when missing. Null with the
    // last-error code on failure (ERROR_FILE_NOT_FOUND when missing).
    static std::unique_ptr<SharedFile> open(const char* kind, const char* name, size_t createSize);
    // An unnamed object of this process alone.
    static std::unique_ptr<SharedFile> anonymous(size_t size);

private:
    SharedFile(std::shared_ptr<const HeldObject> held, bool created);
    std::shared_ptr<const HeldObject> held_;
    int fd_;
    size_t size_;
    bool created_;
};

}  // namespace platform
