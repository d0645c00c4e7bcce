// The request lock of a Windows client: a named mutex of the session. A
// mutex already counts the nested waits of the thread that owns it, and
// one whose owner ended without releasing it passes to the next waiter as
// abandoned, which holds it as well.
#include "platform/win32.h"
#include "tools/ksvclient/request_lock.h"

namespace ksvclient {
namespace {

constexpr char kLockName[] = "KSVRequestLock";

// The process's handle of the mutex, opened on first use; null when it
// cannot be had.
HANDLE lock_mutex() {
    static const HANDLE mutex = CreateMutexA(nullptr, FALSE, kLockName);
    return mutex;
}

}  // namespace

bool begin_request() {
    const HANDLE mutex = lock_mutex();
    if (mutex == nullptr) {
        return false;
    }
    const DWORD waited = WaitForSingleObject(mutex, INFINITE);
    return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

void end_request() {
    if (const HANDLE mutex = lock_mutex(); mutex != nullptr) {
        ReleaseMutex(mutex);
    }
}

}  // namespace ksvclient
