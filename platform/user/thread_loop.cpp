// One poll over the wake descriptor, published windows' sockets and
// watched descriptors; timers give the timeout. Nothing spins.
#include "platform/user/thread_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

#include "platform/kernel/sleep.h"
#include "platform/user/connections.h"
#include "platform/user/window.h"
#include "platform/user/window_table.h"

namespace platform::user {
namespace {

using Clock = std::chrono::steady_clock;

// Shared with the windows created on the thread, so a loop lasts as long as one of them still
// refers to it.
thread_local std::shared_ptr<ThreadLoop> threadLoop;

// Window 0 accepts messages of any window, and a range of 0 to 0 accepts any message number.
bool matches(HWND hwnd, UINT message, HWND filter, UINT filterMin, UINT filterMax) {
    if (filter != 0 && hwnd != filter) {
        return false;
    }
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

void fill(MSG* out, const QueuedMessage& m) {
    *out = {m.hwnd, m.message, m.wParam, m.lParam, GetTickCount(), {0, 0}};
}

// Timers come after posted messages, but a steady stream of them (the
// notices of a datagram flood) must not hold the timers off for good: after
// this many messages in a row a due timer goes first.
constexpr unsigned kMessagesBeforeDueTimer = 8;

// The first due timer for the filter into `out`; otherwise `timeoutMs`
// shortened to the next one. Called with the loop's lock held.
bool take_due_timer(ThreadLoop& loop, MSG* out, HWND filter, UINT filterMin, UINT filterMax,
                    bool remove, Clock::time_point now, int& timeoutMs) {
    for (TimerEntry& t : loop.timers) {
        if (!matches(t.hwnd, WM_TIMER, filter, filterMin, filterMax)) {
            continue;
        }
        if (t.due <= now) {
            fill(out, {t.hwnd, WM_TIMER, t.id, 0});
            if (remove) {
                // Counted from now rather than from the missed time, so a late loop gets one
                // message and no burst. A 10 ms timer due at 100 and taken at 135 is next due at
                // 145. Without `remove` the timer stays due.
                t.due = now + std::chrono::milliseconds(t.interval);
                loop.messagesSinceTimers = 0;
            }
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t.due - now);
        // The cast rounds down, so one is added to keep poll from waking too early: 4.6 ms left
        // gives 5, and 0.3 ms gives 1 rather than a 0 that would spin.
        int ms = static_cast<int>(left.count()) + 1;
        timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
    }
    return false;
}

// Runs the messages other threads wait on, one at a time. The lock is released around the window
// procedure, which may itself post, set timers or send. The entry lives on the sender's stack and
// stays valid until `done` is set.
void handle_sent(ThreadLoop& loop) {
    for (;;) {
        SentMessage* sent = nullptr;
        {
            std::lock_guard guard(loop.lock);
            if (loop.sent.empty()) {
                return;
            }
            sent = loop.sent.front();
            loop.sent.pop_front();
        }
        const QueuedMessage& m = sent->message;
        LRESULT result = call_window(m.hwnd, m.message, m.wParam, m.lParam);
        // The sender cannot see `done` and return before this guard is released, so `sent` must
        // not be touched after that.
        std::lock_guard guard(loop.lock);
        sent->result = result;
        sent->done = true;
        loop.sentDone.notify_all();
    }
}

}  // namespace

ThreadLoop::ThreadLoop() : wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

ThreadLoop::~ThreadLoop() {
    for (const Connection& c : connections) {
        close(c.fd);
    }
    if (spareFd >= 0) {
        close(spareFd);
    }
    close(wakeFd);
}

void ThreadLoop::wake() {
    uint64_t one = 1;
    // The write can be refused only when the counter is full, and then the descriptor is readable
    // already, so the wake is not lost.
    ssize_t ignored = write(wakeFd, &one, sizeof one);
    (void)ignored;
}

void ThreadLoop::post(const QueuedMessage& message) {
    {
        std::lock_guard guard(lock);
        posted.push_back(message);
    }
    wake();
}

// For threads other than the loop's owner: only the owner's pump sets `done`, so the owner would
// wait for itself. There is no time limit. The wait releases the lock, which lets handle_sent take
// the entry.
LRESULT ThreadLoop::send_and_wait(const QueuedMessage& message) {
    SentMessage sentMessage{message};
    std::unique_lock guard(lock);
    sent.push_back(&sentMessage);
    wake();
    sentDone.wait(guard, [&] { return sentMessage.done; });
    return sentMessage.result;
}

std::shared_ptr<ThreadLoop> current_loop() {
    if (!threadLoop) {
        threadLoop = std::make_shared<ThreadLoop>();
    }
    return threadLoop;
}

void pump(ThreadLoop& loop, int timeoutMs) {
    const auto now = Clock::now();
    const int connectionsMs = connections_timeout_ms(loop, now);
    if (connectionsMs >= 0 && (timeoutMs < 0 || connectionsMs < timeoutMs)) {
        timeoutMs = connectionsMs;
    }
    std::vector<pollfd> fds;
    fds.push_back({loop.wakeFd, POLLIN, 0});
    // Copied: a window procedure run below may publish or destroy windows.
    std::vector<Listener> listeners;
    // A pending connection that cannot be taken keeps its listener readable, so polling it during
    // the rest would return at once each time.
    if (!listeners_resting(loop, now)) {
        listeners = loop.listeners;
    }
    for (const Listener& l : listeners) {
        fds.push_back({l.fd, POLLIN, 0});
    }
    for (const Connection& c : loop.connections) {
        fds.push_back({c.fd, POLLIN, 0});
    }
    // The order is wake descriptor, listeners, connections, watches, and the loops below count on
    // it. With 2 listeners and 3 connections the first watch is at 1 + 2 + 3 = 6.
    const size_t firstWatch = fds.size();
    {
        std::lock_guard guard(loop.lock);
        if (!loop.sent.empty()) {
            timeoutMs = 0;
        }
        for (const Watch& w : loop.watches) {
            // A disarmed watch still has its message outstanding; its descriptor may stay readable
            // and would end each poll at once.
            if (w.armed) {
                fds.push_back({w.fd, POLLIN, 0});
            }
        }
    }
    if (poll(fds.data(), fds.size(), timeoutMs) <= 0) {
        handle_sent(loop);
        close_idle_connections(loop, Clock::now());
        return;
    }
    if (fds[0].revents != 0) {
        uint64_t count;
        // Resets the counter before the sent messages are taken. One sent after this read makes
        // the descriptor readable again and ends the next poll.
        ssize_t ignored = read(loop.wakeFd, &count, sizeof count);
        (void)ignored;
    }
    handle_sent(loop);
    size_t i = 1;
    for (const Listener& l : listeners) {
        if (fds[i++].revents != 0) {
            accept_clients(loop, l);
        }
    }
    // Descriptor numbers are kept, not entries: serving one client can run a window procedure that
    // destroys windows and so changes the connection list.
    std::vector<int> ready;
    for (; i < firstWatch; ++i) {
        if (fds[i].revents != 0) {
            ready.push_back(fds[i].fd);
        }
    }
    for (int fd : ready) {
        serve_client(loop, fd);
    }
    close_idle_connections(loop, Clock::now());
    {
        std::lock_guard guard(loop.lock);
        for (size_t k = firstWatch; k < fds.size(); ++k) {
            // Looked up again because the handlers above ran without the lock and may have ended
            // the watch since the poll.
            auto w = std::find_if(loop.watches.begin(), loop.watches.end(),
                                  [&](const Watch& x) { return x.fd == fds[k].fd && x.armed; });
            if (w == loop.watches.end() || fds[k].revents == 0) {
                continue;
            }
            // The descriptor has been closed. The watch goes without a message, or each later poll
            // would report it immediately.
            if ((fds[k].revents & POLLNVAL) != 0) {
                loop.watches.erase(w);
                continue;
            }
            // Queued directly, as post() would take the lock already held here. It must come
            // before the erase, which ends the entry the message is read from.
            loop.posted.push_back(w->message);
            if (w->once) {
                loop.watches.erase(w);
            } else {
                w->armed = false;
            }
        }
    }
}

bool next_message(ThreadLoop& loop, MSG* out, HWND filter, UINT filterMin, UINT filterMax,
                  bool remove, bool wait) {
    // A waiting pump has just handled what arrived: no need to look again
    // before checking the queue.
    bool pumped = false;
    for (;;) {
        if (!pumped) {
            pump(loop, 0);
        }
        int timeoutMs = -1;
        {
            std::lock_guard guard(loop.lock);
            const auto now = Clock::now();
            auto dueTimer = [&] {
                return take_due_timer(loop, out, filter, filterMin, filterMax, remove, now,
                                      timeoutMs);
            };
            // After eight posted messages in a row a due timer is taken ninth. A pending quit
            // turns this off, so the remaining messages and the quit come first.
            if (!loop.quit && loop.messagesSinceTimers >= kMessagesBeforeDueTimer && dueTimer()) {
                return true;
            }
            for (auto it = loop.posted.begin(); it != loop.posted.end(); ++it) {
                // A queued WM_QUIT passes whatever the filter is, so a filtered loop can end too.
                if (it->message == WM_QUIT ||
                    matches(it->hwnd, it->message, filter, filterMin, filterMax)) {
                    fill(out, *it);
                    if (remove) {
                        loop.posted.erase(it);
                        ++loop.messagesSinceTimers;
                    }
                    return true;
                }
            }
            if (loop.quit) {
                // Quit is a flag rather than a queue entry, which places it behind the matching
                // posted messages. Peeking without `remove` leaves it set.
                fill(out, {0, WM_QUIT, static_cast<WPARAM>(loop.quitCode), 0});
                if (remove) {
                    loop.quit = false;
                }
                return true;
            }
            if (dueTimer()) {
                return true;
            }
            loop.messagesSinceTimers = 0;  // nothing waits: the timers have had their look
        }
        if (!wait) {
            return false;
        }
        // A message posted after the lock was released is not missed: its wake leaves the
        // descriptor readable, and poll returns at once.
        pump(loop, timeoutMs);
        pumped = true;
    }
}

}  // namespace platform::user
