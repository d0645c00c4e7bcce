// Events as a shared state word with a futex: 1 signalled, 0 not.
#include "platform/kernel/events.h"

#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/shared_object.h"

namespace {

// Keeps each event as two words in a shared mapping, so processes that map the same file see the
// same event. Creating and opening both obtain a SharedFile and hand it to one helper, which maps
// it, fills the words if the file is new and adds a handle. Setting stores 1 and wakes the
// waiters; waiting rereads the state in a loop and sleeps in the futex while it is 0. The reset
// kind is fixed at creation and decides whether a successful wait puts the state back to 0.
struct EventWord {
    std::atomic<uint32_t> state;
    std::atomic<uint32_t> manualReset;
};
// An atomic that needed a hidden lock could not be relied on between processes, and the futex
// needs the bare 32-bit word.
static_assert(std::atomic<uint32_t>::is_always_lock_free);

struct Event : platform::Object {
    Event(std::unique_ptr<platform::SharedFile> f, EventWord* w)
        : Object(platform::ObjectKind::Event), file(std::move(f)), word(w) {}
    // Runs when the last shared_ptr goes, so a wait in progress keeps its mapping after the handle
    // is closed.
    ~Event() override { munmap(word, sizeof(EventWord)); }
    std::unique_ptr<platform::SharedFile> file;
    EventWord* word;
};

// The callers pass operations without the private flag, which lets waiters and wakers in different
// processes meet on the same word.
long futex(std::atomic<uint32_t>* address, int op, uint32_t value, const timespec* timeout) {
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(address), op, value, timeout, nullptr, 0);
}

HANDLE enter(std::unique_ptr<platform::SharedFile> file, BOOL manualReset, BOOL initialState) {
    void* base =
        mmap(nullptr, sizeof(EventWord), PROT_READ | PROT_WRITE, MAP_SHARED, file->fd(), 0);
    if (base == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto* word = static_cast<EventWord*>(base);
    // Whatever code opening the file left is put back after the handle is added, so the caller can
    // still read it.
    DWORD error = GetLastError();
    // Only the creator fills the words; a later opener must not disturb an event in use.
    if (file->created()) {
        word->manualReset.store(manualReset ? 1 : 0);
        word->state.store(initialState ? 1 : 0);
    }
    HANDLE handle = platform::add_handle(std::make_shared<Event>(std::move(file), word));
    SetLastError(error);
    return handle;
}

std::shared_ptr<Event> event_of(HANDLE handle) {
    auto event = platform::find_handle_as<Event>(handle, platform::ObjectKind::Event);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return event;
}

}  // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
    if (platform::should_fail(platform::Fault::Event)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto file = name != nullptr && name[0] != '\0'
                    ? platform::SharedFile::open("ev", name, sizeof(EventWord))
                    : platform::SharedFile::anonymous(sizeof(EventWord));
    return file ? enter(std::move(file), manualReset, initialState) : 0;
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name) {
    if (platform::should_fail(platform::Fault::Event)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (name == nullptr || name[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto file = platform::SharedFile::open("ev", name, 0);
    return file ? enter(std::move(file), FALSE, FALSE) : 0;
}

BOOL SetEvent(HANDLE handle) {
    auto event = event_of(handle);
    if (!event) {
        return FALSE;
    }
    // The store must come before the wake: a waiter about to sleep then finds 1 in the futex's own
    // check and returns at once.
    event->word->state.store(1);
    futex(&event->word->state, FUTEX_WAKE, INT_MAX, nullptr);
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    auto event = event_of(handle);
    if (!event) {
        return FALSE;
    }
    event->word->state.store(0);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto event = event_of(handle);
    if (!event) {
        return WAIT_FAILED;
    }
    using Clock = std::chrono::steady_clock;
    // Fixed once, so early wake-ups do not lengthen the wait. It is not used for INFINITE.
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::atomic<uint32_t>& state = event->word->state;
    for (;;) {
        uint32_t observed = state.load();
        if (observed == 1) {
            if (event->word->manualReset.load() != 0) {
                return WAIT_OBJECT_0;
            }
            // Only one waiter can swap 1 for 0; the others go round and wait again.
            if (state.compare_exchange_strong(observed, 0)) {
                return WAIT_OBJECT_0;
            }
            continue;
        }
        if (milliseconds == INFINITE) {
            futex(&state, FUTEX_WAIT, 0, nullptr);
            continue;
        }
        // The state is read before the time left, so a wait of 0 ms can still take a signalled
        // event.
        auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            return WAIT_TIMEOUT;
        }
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        // A remainder of 1500 ms becomes 1 s and 500000000 ns.
        timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        futex(&state, FUTEX_WAIT, 0, &timeout);
    }
}
