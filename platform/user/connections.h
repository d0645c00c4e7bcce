// Clients of the windows a thread publishes (internal to the user layer):
// accepting them within limits, serving their requests, and letting go of
// idle ones, so that no client can exhaust the owner's descriptors or make
// its loop spin.
#pragma once

#include <chrono>
#include <cstddef>

#include "platform/user/thread_loop.h"

namespace platform::user {

// Connections one process may hold to a thread's windows at once. A client
// keeps one per thread that talks to the window at the same moment; more
// than this is a client gone wrong, and its further connections are closed.
inline constexpr size_t kConnectionsPerProcess = 16;
// A connection that carries nothing for this long is closed; its client
// connects again when it next asks.
inline constexpr std::chrono::seconds kIdleConnectionLimit{10};
// Listeners rest this long when a pending connection can be neither taken
// nor shed (descriptors or memory have run out).
inline constexpr std::chrono::milliseconds kListenerRest{100};

void add_listener(ThreadLoop& loop, HWND hwnd, int fd);
// Forgets the window's listener and closes its clients' connections.
void remove_listener(ThreadLoop& loop, HWND hwnd);

// True while the listeners rest and must not be polled.
bool listeners_resting(const ThreadLoop& loop, std::chrono::steady_clock::time_point now);
// Takes what is pending on the listener, a bounded number at a time.
void accept_clients(ThreadLoop& loop, const Listener& listener);
// Reads what the client of `fd` has sent; a complete request runs now.
void serve_client(ThreadLoop& loop, int fd);
// Closes the connections idle for longer than the limit.
void close_idle_connections(ThreadLoop& loop, std::chrono::steady_clock::time_point now);
// Milliseconds until a connection becomes idle for too long or the
// listeners' rest ends; -1 when neither is to come.
int connections_timeout_ms(const ThreadLoop& loop, std::chrono::steady_clock::time_point now);

}  // namespace platform::user
