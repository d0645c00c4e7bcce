// One poll over the wake descriptor, published windows' sockets and
// watched descriptors; timers give the timeout. Nothing spins.
#include "platform/user/thread_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/kernel/sleep.h"
#include "platform/user/window.h"
#include "platform/user/window_socket.h"
#include "platform/user/window_table.h"

namespace platform::user {
namespace {

using Clock = std::chrono::steady_clock;

// Runs the message loop of each thread. next_message looks through posted messages, the quit flag
// and the timers, and calls pump to poll for more. pump runs sends from other threads and complete
// socket requests at once, while socket posts and watch notices join the posted queue. Posted and
// sent messages, watches and timers are accessed under the loop's lock; listeners and connections
// are used without it, so pump belongs to the loop's own thread. Window procedures are called with
// the lock released, because they may post, send or retrieve messages themselves.
thread_local std::shared_ptr<ThreadLoop> threadLoop;

bool matches(HWND hwnd, UINT message, HWND filter, UINT filterMin, UINT filterMax) {
    if (filter != 0 && hwnd != filter) {
        return false;
    }
    // Two zeros mean no range filter; any other pair is an inclusive range.
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

// The time is that of retrieval, not of posting, and the point is always 0, 0.
void fill(MSG* out, const QueuedMessage& m) {
    *out = {m.hwnd, m.message, m.wParam, m.lParam, GetTickCount(), {0, 0}};
}

void handle_sent(ThreadLoop& loop) {
    for (;;) {
        SentMessage* sent = nullptr;
        {
            std::lock_guard guard(loop.lock);
            if (loop.sent.empty()) {
                return;
            }
            sent = loop.sent.front();
            // Taken off the list before it runs, so a window procedure that retrieves messages
            // itself does not run it a second time.
            loop.sent.pop_front();
        }
        const QueuedMessage& m = sent->message;
        LRESULT result = call_window(m.hwnd, m.message, m.wParam, m.lParam);
        // The SentMessage lives on the sender's stack and may vanish once the sender sees done.
        // Result, flag and notification therefore all happen under the lock, and nothing touches
        // it afterwards.
        std::lock_guard guard(loop.lock);
        sent->result = result;
        sent->done = true;
        loop.sentDone.notify_all();
    }
}

void accept_clients(ThreadLoop& loop, const Listener& listener) {
    for (;;) {
        // Takes every pending client and stops when accept4 fails. This relies on a non-blocking
        // listener; otherwise the call would wait once none is left.
        int fd = accept4(listener.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        if (!peer_is_user(fd)) {
            close(fd);
            continue;
        }
        Connection c{};
        c.hwnd = listener.hwnd;
        c.fd = fd;
        loop.connections.push_back(c);
    }
}

void drop_connection(ThreadLoop& loop, int fd) {
    auto& list = loop.connections;
    list.erase(
        std::remove_if(list.begin(), list.end(), [fd](const Connection& c) { return c.fd == fd; }),
        list.end());
    close(fd);
}

// Reads what a client has sent; a complete request runs now.
void serve_client(ThreadLoop& loop, int fd) {
    // Looked up again by descriptor, since a window procedure run for an earlier client may have
    // pumped and dropped this connection.
    auto it = std::find_if(loop.connections.begin(), loop.connections.end(),
                           [fd](const Connection& c) { return c.fd == fd; });
    if (it == loop.connections.end()) {
        return;
    }
    // A request may arrive in pieces, which `have` counts across calls. Reading no more than the
    // buffer still lacks leaves the bytes of a following request in the socket.
    ssize_t n = recv(fd, it->buffer + it->have, sizeof it->buffer - it->have, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        drop_connection(loop, fd);
        return;
    }
    if (n < 0) {
        return;
    }
    it->have += static_cast<size_t>(n);
    if (it->have < sizeof it->buffer) {
        return;
    }
    WireRequest request;
    std::memcpy(&request, it->buffer, sizeof request);
    // Reset before the window procedure runs, as that may pump and read the next request into this
    // buffer.
    it->have = 0;
    const HWND hwnd = it->hwnd;  // `it` may not survive the window procedure
    if (request.kind == kWirePost) {
        loop.post({hwnd, request.message, request.wParam, request.lParam});
        return;
    }
    if (request.kind != kWireSend) {
        drop_connection(loop, fd);
        return;
    }
    int32_t result = call_window(hwnd, request.message, request.wParam, request.lParam);
    // MSG_NOSIGNAL avoids SIGPIPE when the client has gone, and MSG_DONTWAIT keeps a client that
    // does not read from blocking this thread. After a partial answer the stream is out of step,
    // so the connection is dropped.
    if (send(fd, &result, sizeof result, MSG_NOSIGNAL | MSG_DONTWAIT) != sizeof result) {
        drop_connection(loop, fd);
    }
}

}  // namespace

ThreadLoop::ThreadLoop() : wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

ThreadLoop::~ThreadLoop() {
    for (const Connection& c : connections) {
        close(c.fd);
    }
    close(wakeFd);
}

void ThreadLoop::wake() {
    uint64_t one = 1;
    // The eventfd adds up writes, so several wakes before a poll are cleared by one read. A write
    // that fails because the counter is full can be ignored: the descriptor is readable already.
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

LRESULT ThreadLoop::send_and_wait(const QueuedMessage& message) {
    SentMessage sentMessage{message};
    std::unique_lock guard(lock);
    // The queue holds a pointer into this stack frame, which stays valid because the function does
    // not return before done is set.
    sent.push_back(&sentMessage);
    wake();
    // All senders to this loop share one condition variable, so each one checks its own flag.
    sentDone.wait(guard, [&] { return sentMessage.done; });
    return sentMessage.result;
}

std::shared_ptr<ThreadLoop> current_loop() {
    if (!threadLoop) {
        // Created on the thread's first use; being shared, the loop can also be held from
        // elsewhere, as windows do.
        threadLoop = std::make_shared<ThreadLoop>();
    }
    return threadLoop;
}

void pump(ThreadLoop& loop, int timeoutMs) {
    std::vector<pollfd> fds;
    fds.push_back({loop.wakeFd, POLLIN, 0});
    for (const Listener& l : loop.listeners) {
        fds.push_back({l.fd, POLLIN, 0});
    }
    for (const Connection& c : loop.connections) {
        fds.push_back({c.fd, POLLIN, 0});
    }
    // The order in fds is wake descriptor, listeners, connections, armed watches. With one
    // listener and two connections, index 1 is the listener, 2 and 3 are the connections and
    // watches start at 4.
    const size_t firstWatch = fds.size();
    {
        std::lock_guard guard(loop.lock);
        if (!loop.sent.empty()) {
            // The wake for these sends may have been read already, so the poll must not block.
            timeoutMs = 0;
        }
        for (const Watch& w : loop.watches) {
            if (w.armed) {
                fds.push_back({w.fd, POLLIN, 0});
            }
        }
    }
    if (poll(fds.data(), fds.size(), timeoutMs) <= 0) {
        handle_sent(loop);
        return;
    }
    // Drained before the sent list is read: a send queued later writes the counter again and ends
    // the next poll at once.
    if (fds[0].revents != 0) {
        uint64_t count;
        ssize_t ignored = read(loop.wakeFd, &count, sizeof count);
        (void)ignored;
    }
    handle_sent(loop);
    const std::vector<Listener> listeners = loop.listeners;
    size_t i = 1;
    for (const Listener& l : listeners) {
        if (fds[i++].revents != 0) {
            accept_clients(loop, l);
        }
    }
    std::vector<int> ready;
    for (; i < firstWatch; ++i) {
        if (fds[i].revents != 0) {
            ready.push_back(fds[i].fd);
        }
    }
    for (int fd : ready) {
        serve_client(loop, fd);
    }
    std::vector<QueuedMessage> notices;
    {
        std::lock_guard guard(loop.lock);
        for (size_t k = firstWatch; k < fds.size(); ++k) {
            // Searched again because the handlers run above may have removed or changed watches
            // since the poll.
            auto w = std::find_if(loop.watches.begin(), loop.watches.end(),
                                  [&](const Watch& x) { return x.fd == fds[k].fd && x.armed; });
            if (w == loop.watches.end() || fds[k].revents == 0) {
                continue;
            }
            // The descriptor is not open. Keeping the watch would make every later poll return
            // immediately.
            if ((fds[k].revents & POLLNVAL) != 0) {
                loop.watches.erase(w);
                continue;
            }
            // Disarmed until its message is dispatched; otherwise a descriptor that stays readable
            // would queue another message on each pump.
            w->armed = false;
            loop.posted.push_back(w->message);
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
        // -1 lets poll wait without limit; it stays so when no timer passes the filter.
        int timeoutMs = -1;
        {
            std::lock_guard guard(loop.lock);
            for (auto it = loop.posted.begin(); it != loop.posted.end(); ++it) {
                // A posted WM_QUIT passes whatever the filter says.
                if (it->message == WM_QUIT ||
                    matches(it->hwnd, it->message, filter, filterMin, filterMax)) {
                    fill(out, *it);
                    if (remove) {
                        loop.posted.erase(it);
                    }
                    return true;
                }
            }
            if (loop.quit) {
                fill(out, {0, WM_QUIT, static_cast<WPARAM>(loop.quitCode), 0});
                if (remove) {
                    loop.quit = false;
                }
                return true;
            }
            const auto now = Clock::now();
            for (TimerEntry& t : loop.timers) {
                if (!matches(t.hwnd, WM_TIMER, filter, filterMin, filterMax)) {
                    continue;
                }
                if (t.due <= now) {
                    fill(out, {t.hwnd, WM_TIMER, t.id, 0});
                    if (remove) {
                        // Counted from now, not from the old due time, so a late timer fires once
                        // instead of catching up: interval 100, due at 500, taken at 730 gives
                        // 830.
                        t.due = now + std::chrono::milliseconds(t.interval);
                    }
                    return true;
                }
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t.due - now);
                // The cast cuts off fractions, so one is added to avoid waking early: 2.4 ms left
                // waits 3, and 0.4 ms waits 1 instead of polling repeatedly with 0.
                int ms = static_cast<int>(left.count()) + 1;
                timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
            }
        }
        if (!wait) {
            return false;
        }
        pump(loop, timeoutMs);
        pumped = true;
    }
}

}  // namespace platform::user
