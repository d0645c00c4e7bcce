// Process memory copies through the kernel's cross-process copy, aimed at
// this process: a fault on the far side ends the copy with a short count
// where a plain copy would raise SIGSEGV or SIGBUS.
#include "platform/kernel/process_memory.h"

#include <sys/uio.h>
#include <unistd.h>

#include "platform/base/process_id.h"
#include "platform/kernel/last_error.h"

namespace {

// Both directions: `far` is the process's memory, `near` the buffer.
template <typename Copy>
BOOL copy(HANDLE process, void* far, void* near, SIZE_T size, SIZE_T* done, Copy call) {
    SIZE_T copied = 0;
    if (done != nullptr) {
        *done = 0;
    }
    if (process != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const pid_t self = platform::current_process();
    while (copied < size) {
        iovec local{static_cast<char*>(near) + copied, size - copied};
        iovec remote{static_cast<char*>(far) + copied, size - copied};
        const ssize_t n = call(self, &local, 1, &remote, 1, 0);
        if (n <= 0) {
            break;
        }
        copied += static_cast<SIZE_T>(n);
    }
    if (done != nullptr) {
        *done = copied;
    }
    if (copied < size) {
        SetLastError(ERROR_PARTIAL_COPY);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HANDLE GetCurrentProcess() {
    return 0xFFFFFFFFu;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(platform::current_process());
}

BOOL ReadProcessMemory(HANDLE process, LPCVOID base, LPVOID buffer, SIZE_T size, SIZE_T* done) {
    return copy(process, const_cast<void*>(base), buffer, size, done, process_vm_readv);
}

BOOL WriteProcessMemory(HANDLE process, LPVOID base, LPCVOID buffer, SIZE_T size, SIZE_T* done) {
    return copy(process, base, const_cast<void*>(buffer), size, done, process_vm_writev);
}
