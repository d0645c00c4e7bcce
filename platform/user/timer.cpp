// Timers live in the loop of the thread that owns their window.
#include "platform/user/timer.h"

#include <algorithm>

#include "platform/base/faults.h"
#include "platform/kernel/last_error.h"
#include "platform/user/thread_loop.h"
#include "platform/user/window_table.h"

using namespace platform::user;

// Finds the loop that owns a timer, the window's loop or the calling thread's own when no window
// is given, and edits that loop's timer list under its lock. A timer is identified by the pair of
// window and id, so setting an existing pair overwrites its entry and restarts its due time.
// Nothing fires here: entries only carry the due time and callback for the message loop.
UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC callback) {
    std::shared_ptr<ThreadLoop> loop;
    if (window == 0) {
        loop = current_loop();
    } else if (auto local = local_window(window)) {
        loop = local->loop;
    } else {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (platform::should_fail(platform::Fault::Timer)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const UINT interval = std::max(elapse, USER_TIMER_MINIMUM);
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval);
    {
        std::lock_guard guard(loop->lock);
        if (window == 0) {
            // The caller's id is ignored here; a fresh loop numbers its thread timers 1, 2, 3.
            id = loop->nextThreadTimer++;
        }
        auto t = std::find_if(loop->timers.begin(), loop->timers.end(),
                              [&](const TimerEntry& e) { return e.hwnd == window && e.id == id; });
        if (t != loop->timers.end()) {
            *t = {window, id, interval, due, callback};
        } else {
            loop->timers.push_back({window, id, interval, due, callback});
        }
    }
    // Woken after the lock is released, so a loop already waiting can take the new due time into
    // account.
    loop->wake();
    return id;
}

// With no window the calling thread's loop is searched, so a thread timer must be killed on the
// thread that set it.
BOOL KillTimer(HWND window, UINT id) {
    std::shared_ptr<ThreadLoop> loop;
    if (window == 0) {
        loop = current_loop();
    } else if (auto local = local_window(window)) {
        loop = local->loop;
    } else {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard guard(loop->lock);
    auto t = std::find_if(loop->timers.begin(), loop->timers.end(),
                          [&](const TimerEntry& e) { return e.hwnd == window && e.id == id; });
    if (t == loop->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    loop->timers.erase(t);
    return TRUE;
}
