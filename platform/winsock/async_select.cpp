// WSAAsyncSelect: a socket's waiting datagrams become window messages of
// the message loop, level-triggered as WinSock re-posts after a receive.
#include "platform/user/fd_watch.h"
#include "platform/winsock/host_socket.h"
#include "platform/winsock/socket_object.h"
#include "platform/winsock/winsock.h"

int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, long lEvent) {
    if (!platform::winsock_started()) {
        return SOCKET_ERROR;
    }
    auto object = platform::find_socket(s);
    if (!object) {
        return SOCKET_ERROR;
    }
    if (int error = platform::host::make_nonblocking(object->fd); error != 0) {
        platform::set_last_error(error);
        return SOCKET_ERROR;
    }
    // A datagram socket has nothing to report but waiting data: FD_READ.
    if ((lEvent & (FD_READ | FD_CLOSE)) == 0) {
        platform::unwatch_readable(object->fd);
        object->watched = false;
        return 0;
    }
    if (!platform::watch_readable(hWnd, object->fd, wMsg, s, static_cast<LPARAM>(FD_READ))) {
        platform::set_last_error(WSAEINVAL);
        return SOCKET_ERROR;
    }
    object->watched = true;
    return 0;
}
