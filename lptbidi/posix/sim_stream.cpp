// The simulator streams over POSIX sockets: Unix-domain and loopback TCP.
#include "lptbidi/sim_stream.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lptbidi {
namespace {

int OpenSocket(int family) {
    int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    timeval timeout{kStreamTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return fd;
}

int FdOf(SimStream stream) {
    return static_cast<int>(stream);
}

}  // namespace

SimStream ConnectUnixStream(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return kNoStream;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = OpenSocket(AF_UNIX);
    if (fd < 0) {
        return kNoStream;
    }
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 ||
        (peer.uid != getuid() && peer.uid != 0)) {
        close(fd);
        return kNoStream;
    }
    return fd;
}

SimStream ConnectTcpStream(const lptsim::LoopbackEndpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(endpoint.port);
    int fd = OpenSocket(AF_INET);
    if (fd < 0) {
        return kNoStream;
    }
    // The last piece of a long write must not wait for the acknowledgement
    // of those before it, which the printer delays while it has no reply.
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return kNoStream;
    }
    return fd;
}

bool SendAll(SimStream stream, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = send(FdOf(stream), bytes, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool ReceiveAll(SimStream stream, uint8_t* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = recv(FdOf(stream), bytes, length, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

void CloseStream(SimStream stream) {
    close(FdOf(stream));
}

}  // namespace lptbidi
