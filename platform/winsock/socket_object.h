// A WinSock socket as an object of the handle table: owns the host socket.
#pragma once

#include <memory>

#include "platform/base/handles.h"
#include "platform/winsock/winsock.h"

namespace platform {

struct SocketObject : Object {
    explicit SocketObject(int descriptor);
    ~SocketObject() override;
    const int fd;
    bool watched = false;  // registered with a message loop by WSAAsyncSelect
};

// The socket a handle names, else null with WSAENOTSOCK as the last error.
std::shared_ptr<SocketObject> find_socket(SOCKET s);

// Records the calling thread's last WinSock error.
void set_last_error(int error);

// True when WSAStartup is in force; else records WSANOTINITIALISED.
bool winsock_started();

}  // namespace platform
