// Posting, sending, retrieving and dispatching messages.
#include "platform/user/message.h"

#include <algorithm>

#include "platform/kernel/last_error.h"
#include "platform/kernel/sleep.h"
#include "platform/user/thread_loop.h"
#include "platform/user/window.h"
#include "platform/user/window_table.h"

using namespace platform::user;

namespace {

// Implements the message calls on top of the per-thread loops. Retrieval passes the calling
// thread's loop to next_message; dispatch runs a timer callback or the window procedure. Posting
// and sending first look for the window in this process and use its loop, then try a request to a
// window of another process, and set the last error when both fail. A message that came from a
// descriptor watch has to go through DispatchMessageA, because that is where the watch is armed
// again.
bool valid_filter(HWND filter) {
    return filter == 0 || local_window(filter) != nullptr;
}

// A watch waits for its message to be dispatched before it posts again.
void rearm_watches(ThreadLoop& loop, const MSG& m) {
    bool any = false;
    {
        std::lock_guard guard(loop.lock);
        for (Watch& w : loop.watches) {
            // A message carries no mark of the watch that posted it, so all four fields are
            // compared. An equal message posted by other code arms the watch too.
            if (!w.armed && w.message.hwnd == m.hwnd && w.message.message == m.message &&
                w.message.wParam == m.wParam && w.message.lParam == m.lParam) {
                w.armed = true;
                any = true;
            }
        }
    }
    if (any) {
        loop.wake();
    }
}

}  // namespace

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    if (message == nullptr || !valid_filter(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    // The last two arguments are remove and wait: this call takes the message off the queue and
    // blocks until there is one.
    next_message(*current_loop(), message, window, filterMin, filterMax, true, true);
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (message == nullptr || !valid_filter(window)) {
        return FALSE;
    }
    return next_message(*current_loop(), message, window, filterMin, filterMax,
                        (removeFlags & PM_REMOVE) != 0, false)
               ? TRUE
               : FALSE;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (message == nullptr) {
        return 0;
    }
    auto loop = current_loop();
    if (message->message == WM_TIMER) {
        // The callback is copied under the lock and called after its release, so it can use
        // functions that take the same lock, such as PostMessageA. If the timer is no longer
        // listed, or has no callback, WM_TIMER goes to the window procedure.
        TIMERPROC callback = nullptr;
        {
            std::lock_guard guard(loop->lock);
            auto t =
                std::find_if(loop->timers.begin(), loop->timers.end(), [&](const TimerEntry& e) {
                    return e.hwnd == message->hwnd && e.id == message->wParam;
                });
            if (t != loop->timers.end()) {
                callback = t->callback;
            }
        }
        if (callback != nullptr) {
            callback(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
            return 0;
        }
    }
    LRESULT result = call_window(message->hwnd, message->message, message->wParam, message->lParam);
    // Arming comes after the procedure has run, so it has had its chance to read the descriptor
    // before the next poll looks at it.
    rearm_watches(*loop, *message);
    return result;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == 0) {
        // Without a window there is no owner to look up; the message is queued with hwnd 0.
        current_loop()->post({0, message, wParam, lParam});
        return TRUE;
    }
    if (auto local = local_window(window)) {
        local->loop->post({window, message, wParam, lParam});
        return TRUE;
    }
    LRESULT ignored = 0;
    auto remote = remote_window(window);
    if (remote && remote->request(kWirePost, message, wParam, lParam, ignored)) {
        return TRUE;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

void PostQuitMessage(INT exitCode) {
    auto loop = current_loop();
    std::lock_guard guard(loop->lock);
    // This sets a flag instead of queueing a message, so next_message can hand out matching posted
    // messages first. A second call before WM_QUIT is retrieved replaces the exit code.
    loop->quit = true;
    loop->quitCode = exitCode;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto local = local_window(window)) {
        // A window of the calling thread gets a direct call: waiting on its loop would block the
        // very thread that has to answer.
        if (local->loop == current_loop()) {
            return local->proc(window, message, wParam, lParam);
        }
        return local->loop->send_and_wait({window, message, wParam, lParam});
    }
    LRESULT result = 0;
    auto remote = remote_window(window);
    if (remote && remote->request(kWireSend, message, wParam, lParam, result)) {
        return result;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
}
