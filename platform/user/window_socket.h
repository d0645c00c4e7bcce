// The rendezvous of a published window (internal to the user layer): a lock
// file held by the owning process for the window's life and a Unix socket
// beside it, both in the user's private runtime directory. Every
// connection's peer must be this user.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/base/win32_types.h"

namespace platform::user {

inline constexpr uint32_t kWireSend = 1;
inline constexpr uint32_t kWirePost = 2;

// One message on the wire; a send is answered by one int32 result.
struct WireRequest {
    uint32_t kind;
    uint32_t message;
    uint32_t wParam;
    int32_t lParam;
};
static_assert(sizeof(WireRequest) == 16);

struct Identity {
    std::string socketPath;
    std::string lockPath;
};

struct Publication {
    int lockFd = -1;
    int listenFd = -1;
    std::string socketPath;
    std::string lockPath;  // removed, still locked, when the window goes
    pid_t owner = 0;       // the publishing process (not a forked child)
};

// False when there is no private runtime directory or the path is too long.
bool identity_of(const char* className, const char* title, Identity& out);
// Takes the identity for this process and listens on it. False with
// ERROR_ALREADY_EXISTS when a live window holds it.
bool publish(const Identity& identity, Publication& out);
void withdraw(Publication& publication);
// True while some process holds the identity.
bool identity_alive(const Identity& identity);
// A connected socket to the identity's owner, -1 when none answers.
int connect_identity(const Identity& identity);
// True when the peer of a connected socket runs as this user; its process
// in `process` when given.
bool peer_is_user(int fd, pid_t* process = nullptr);

}  // namespace platform::user
