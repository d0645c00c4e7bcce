// Mappings as shared files. A writable view of a whole object is the
// object's window while no other view has it (kept with the object, so the
// same object mapped again costs nothing); every other view is its own mmap
// of the file.
#include "platform/kernel/mapping.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/shared_object.h"

namespace {

// Larger paging-file mappings are refused rather than risking the host.
constexpr uint64_t kMaxMappingBytes = 1ull << 30;
// Must be a power of two, since the masks below rely on it, and a multiple of the host page size,
// since mmap refuses other offsets.
constexpr size_t kPageBytes = 4096;

// One per handle, made by enter(). `writable` is therefore the right of this handle, not of the
// shared object: another handle to the same name may differ.
struct Mapping : platform::Object {
    Mapping(std::unique_ptr<platform::SharedFile> f, bool w)
        : Object(platform::ObjectKind::Mapping), file(std::move(f)), writable(w) {}
    std::unique_ptr<platform::SharedFile> file;
    bool writable;
};

// Owns one mapped range and shares ownership of its Mapping. That reference keeps the file alive
// after CloseHandle, and the destructor needs it to give the window back.
struct View : platform::Object {
    View(std::shared_ptr<Mapping> m, void* b, size_t s, size_t l, DWORD p, bool w)
        : Object(platform::ObjectKind::View),
          mapping(std::move(m)),
          base(b),
          skip(s),
          length(l),
          protect(p),
          window(w) {}
    ~View() override {
        if (window) {
            mapping->file->return_window();
        } else {
            // Must cover exactly the range mmap returned, which starts `skip` bytes before the
            // address the caller holds.
            munmap(base, skip + length);
        }
    }
    std::shared_ptr<Mapping> mapping;
    void* base;
    size_t skip;  // bytes from the page-aligned start to the view
    size_t length;
    DWORD protect;  // PAGE_READONLY, PAGE_READWRITE or PAGE_WRITECOPY
    bool window;    // the object's window, given back rather than unmapped
};

// The object's window for a writable shared view of all of it, else null.
void* borrow_window(Mapping& mapping, bool write, DWORD access, uint64_t offset, size_t length) {
    // The window is shared and writable, so a read-only view cannot use it, and a copy-on-write
    // view would let its private changes reach everyone. Null sends MapViewOfFile on to its own
    // mmap.
    const bool whole = offset == 0 && length == mapping.file->size();
    return whole && write && (access & FILE_MAP_COPY) == 0 ? mapping.file->borrow_window()
                                                           : nullptr;
}

// Views keyed by the address handed to the caller. The map is ordered because VirtualQuery has to
// find the nearest start below an address; `lock` guards every access to it.
struct Views {
    std::mutex lock;
    std::map<const void*, std::shared_ptr<View>, std::less<>> byAddress;
};

Views& views() {
    static Views* v = new Views;  // outlives static objects that unmap
    return *v;
}

// Puts the last error back after add_handle, so the ERROR_ALREADY_EXISTS of an opened named
// mapping still reaches the caller of CreateFileMappingA.
HANDLE enter(std::unique_ptr<platform::SharedFile> file, bool writable) {
    DWORD error = GetLastError();
    HANDLE handle = platform::add_handle(std::make_shared<Mapping>(std::move(file), writable));
    SetLastError(error);
    return handle;
}

}  // namespace

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name) {
    const uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    if (file != INVALID_HANDLE_VALUE || size == 0 ||
        (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Compared in 64 bits before the casts to size_t below. Exactly 0x40000000 bytes is still
    // accepted, one more is not.
    if (size > kMaxMappingBytes || platform::should_fail(platform::Fault::Mapping)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // A null or empty name makes an anonymous object, which no other caller can open by name.
    auto shared = name != nullptr && name[0] != '\0'
                      ? platform::SharedFile::open("map", name, static_cast<size_t>(size))
                      : platform::SharedFile::anonymous(static_cast<size_t>(size));
    return shared ? enter(std::move(shared), protect == PAGE_READWRITE) : 0;
}

HANDLE OpenFileMappingA(DWORD access, BOOL, LPCSTR name) {
    if (platform::should_fail(platform::Fault::Mapping)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (name == nullptr || name[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Size 0 stands for "no size given"; CreateFileMappingA rejects 0, so it never passes that
    // value.
    auto shared = platform::SharedFile::open("map", name, 0);
    return shared ? enter(std::move(shared), (access & FILE_MAP_WRITE) != 0) : 0;
}

LPVOID MapViewOfFile(HANDLE handle, DWORD access, DWORD offsetHigh, DWORD offsetLow, DWORD bytes) {
    auto mapping = platform::find_handle_as<Mapping>(handle, platform::ObjectKind::Mapping);
    if (!mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const bool write = (access & (FILE_MAP_WRITE | FILE_MAP_COPY)) != 0;
    const uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
    const size_t total = mapping->file->size();
    // A copy view is allowed on a read-only mapping because its writes land in private pages and
    // never reach the object.
    if ((write && !mapping->writable && (access & FILE_MAP_COPY) == 0)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // The offset is tested first so that the subtraction cannot wrap. With 8192 bytes in total and
    // offset 4096, a request for 4096 fits and 4097 is refused.
    if (offset >= total || bytes > total - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (platform::should_fail(platform::Fault::Mapping)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const size_t length = bytes != 0 ? bytes : static_cast<size_t>(total - offset);
    // mmap takes only page-aligned offsets. Offset 5000 is mapped from 4096 with a skip of 904,
    // and the caller gets base + 904.
    const size_t aligned = static_cast<size_t>(offset) & ~(kPageBytes - 1);
    const size_t skip = static_cast<size_t>(offset) - aligned;
    const int prot = PROT_READ | (write ? PROT_WRITE : 0);
    const int flags = (access & FILE_MAP_COPY) != 0 ? MAP_PRIVATE : MAP_SHARED;
    void* base = borrow_window(*mapping, write, access, offset, length);
    const bool window = base != nullptr;
    if (!window) {
        base = mmap(nullptr, skip + length, prot, flags, mapping->file->fd(),
                    static_cast<off_t>(aligned));
    }
    if (base == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const DWORD protect = (access & FILE_MAP_COPY) != 0 ? PAGE_WRITECOPY
                          : write                       ? PAGE_READWRITE
                                                        : PAGE_READONLY;
    // The View owns the range from here on. `mapping` has been moved from and must not be used
    // below.
    auto view = std::make_shared<View>(std::move(mapping), base, skip, length, protect, window);
    void* address = static_cast<char*>(base) + skip;
    Views& v = views();
    std::lock_guard guard(v.lock);
    v.byAddress.emplace(address, std::move(view));
    return address;
}

BOOL UnmapViewOfFile(LPCVOID address) {
    std::shared_ptr<View> doomed;  // unmapped outside the lock
    Views& v = views();
    // Declared after `doomed`, so it is destroyed first: the lock is free again before the view's
    // destructor runs.
    std::lock_guard guard(v.lock);
    auto it = v.byAddress.find(address);
    if (it == v.byAddress.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    doomed = std::move(it->second);
    // The entry has to go before the range is unmapped. Otherwise another thread's mmap could
    // receive the same address while the old key was still there, and emplace would not replace
    // it.
    v.byAddress.erase(it);
    return TRUE;
}

SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length) {
    if (info == nullptr || length < sizeof(MEMORY_BASIC_INFORMATION)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Views& v = views();
    std::lock_guard guard(v.lock);
    // The view starting at or before the address, if the address is inside it.
    auto it = v.byAddress.upper_bound(address);
    // upper_bound gives the first view that starts after the address; if that is the first of all,
    // none starts at or before it.
    if (it == v.byAddress.begin()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    --it;
    const auto start = reinterpret_cast<uintptr_t>(it->first);
    const auto at = reinterpret_cast<uintptr_t>(address);
    // The reference stays valid because UnmapViewOfFile needs the same lock to take the entry out.
    const View& view = *it->second;
    if (at - start >= view.length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // For a view at 0x20388 of length 0x2000, address 0x20400 lies on page 0x20000, so the later
    // view start wins. Address 0x21010 gives base 0x21000 and a region of 0x1388 bytes.
    const uintptr_t base = std::max(start, at & ~uintptr_t{kPageBytes - 1});
    *info = MEMORY_BASIC_INFORMATION{reinterpret_cast<LPVOID>(base),
                                     const_cast<void*>(it->first),
                                     view.protect,
                                     start + view.length - base,
                                     MEM_COMMIT,
                                     view.protect,
                                     MEM_MAPPED};
    return sizeof(MEMORY_BASIC_INFORMATION);
}
