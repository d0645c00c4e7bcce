// Accepting, serving and closing the connections of published windows.
#include "platform/user/connections.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/user/window_socket.h"
#include "platform/user/window_table.h"

namespace platform::user {
namespace {

using Clock = std::chrono::steady_clock;

// Accepts per readiness of a listener, so that a crowd of connecting
// clients cannot hold off everything else the loop has to do.
constexpr int kAcceptsPerTurn = 32;

int open_spare() {
    return open("/dev/null", O_RDONLY | O_CLOEXEC);
}

size_t connections_of(const ThreadLoop& loop, pid_t source) {
    return static_cast<size_t>(
        std::count_if(loop.connections.begin(), loop.connections.end(),
                      [source](const Connection& c) { return c.source == source; }));
}

void admit(ThreadLoop& loop, HWND hwnd, int fd) {
    pid_t source = 0;
    if (!peer_is_user(fd, &source) || connections_of(loop, source) >= kConnectionsPerProcess) {
        close(fd);
        return;
    }
    Connection c{};
    c.hwnd = hwnd;
    c.fd = fd;
    c.source = source;
    c.lastActive = Clock::now();
    loop.connections.push_back(c);
}

// With no descriptor left for it, a pending connection keeps the listener
// readable for good: the spare is given up to take it and close it at
// once. False when there is no spare or nothing could be taken.
bool shed_pending(ThreadLoop& loop, int listenFd) {
    if (loop.spareFd < 0) {
        return false;
    }
    close(loop.spareFd);
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    const bool shed = fd >= 0 || errno == EAGAIN;
    if (fd >= 0) {
        close(fd);
    }
    loop.spareFd = open_spare();
    return shed;
}

void drop_connection(ThreadLoop& loop, int fd) {
    auto& list = loop.connections;
    list.erase(
        std::remove_if(list.begin(), list.end(), [fd](const Connection& c) { return c.fd == fd; }),
        list.end());
    close(fd);
}

// A request may have come since the loop last looked.
bool has_pending_bytes(int fd) {
    char byte;
    return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

}  // namespace

void add_listener(ThreadLoop& loop, HWND hwnd, int fd) {
    if (loop.spareFd < 0) {
        loop.spareFd = open_spare();
    }
    loop.listeners.push_back({hwnd, fd});
}

void remove_listener(ThreadLoop& loop, HWND hwnd) {
    auto& listeners = loop.listeners;
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [hwnd](const Listener& l) { return l.hwnd == hwnd; }),
                    listeners.end());
    auto& connections = loop.connections;
    for (const Connection& c : connections) {
        if (c.hwnd == hwnd) {
            close(c.fd);
        }
    }
    connections.erase(std::remove_if(connections.begin(), connections.end(),
                                     [hwnd](const Connection& c) { return c.hwnd == hwnd; }),
                      connections.end());
    if (listeners.empty() && loop.spareFd >= 0) {
        close(loop.spareFd);
        loop.spareFd = -1;
    }
}

bool listeners_resting(const ThreadLoop& loop, Clock::time_point now) {
    return now < loop.acceptResumes;
}

void accept_clients(ThreadLoop& loop, const Listener& listener) {
    if (loop.spareFd < 0) {
        loop.spareFd = open_spare();
    }
    for (int turn = 0; turn < kAcceptsPerTurn; ++turn) {
        int fd = accept4(listener.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            admit(loop, listener.hwnd, fd);
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return;
        }
        if (errno == EINTR || errno == ECONNABORTED) {
            continue;
        }
        if ((errno == EMFILE || errno == ENFILE) && shed_pending(loop, listener.fd)) {
            continue;
        }
        loop.acceptResumes = Clock::now() + kListenerRest;
        return;
    }
}

void serve_client(ThreadLoop& loop, int fd) {
    auto it = std::find_if(loop.connections.begin(), loop.connections.end(),
                           [fd](const Connection& c) { return c.fd == fd; });
    if (it == loop.connections.end()) {
        return;
    }
    ssize_t n = recv(fd, it->buffer + it->have, sizeof it->buffer - it->have, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        drop_connection(loop, fd);
        return;
    }
    if (n < 0) {
        return;
    }
    it->lastActive = Clock::now();
    it->have += static_cast<size_t>(n);
    if (it->have < sizeof it->buffer) {
        return;
    }
    WireRequest request;
    std::memcpy(&request, it->buffer, sizeof request);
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
    if (send(fd, &result, sizeof result, MSG_NOSIGNAL | MSG_DONTWAIT) != sizeof result) {
        drop_connection(loop, fd);
        return;
    }
    auto served = std::find_if(loop.connections.begin(), loop.connections.end(),
                               [fd](const Connection& c) { return c.fd == fd; });
    if (served != loop.connections.end()) {
        served->lastActive = Clock::now();
    }
}

void close_idle_connections(ThreadLoop& loop, Clock::time_point now) {
    std::vector<int> idle;
    for (const Connection& c : loop.connections) {
        if (now - c.lastActive >= kIdleConnectionLimit && !has_pending_bytes(c.fd)) {
            idle.push_back(c.fd);
        }
    }
    for (int fd : idle) {
        drop_connection(loop, fd);
    }
}

int connections_timeout_ms(const ThreadLoop& loop, Clock::time_point now) {
    auto next = Clock::time_point::max();
    for (const Connection& c : loop.connections) {
        next = std::min(next, c.lastActive + kIdleConnectionLimit);
    }
    if (listeners_resting(loop, now)) {
        next = std::min(next, loop.acceptResumes);
    }
    if (next == Clock::time_point::max()) {
        return -1;
    }
    if (next <= now) {
        return 0;
    }
    return static_cast<int>(
               std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) +
           1;
}

}  // namespace platform::user
