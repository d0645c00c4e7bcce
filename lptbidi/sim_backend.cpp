// The simulator backend's connection and request framing.
#include "lptbidi/sim_backend.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lptbidi/sim_protocol.h"

namespace lptbidi {
namespace {

// A printer that stops answering must not hang the caller's thread.
constexpr int kTimeoutSeconds = 5;

// Loops because send may accept only part of the data. A send timeout arrives as a negative result
// and ends the call with false, possibly after some bytes have gone out.
bool SendAll(int fd, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE, which by default
        // ends the process.
        ssize_t n = send(fd, bytes, length, MSG_NOSIGNAL);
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

// A result of 0 means the peer closed the stream, which is a failure here even if part of the data
// arrived. The receive timeout applies to each recv, so a peer that sends slowly can take longer
// in total.
bool ReceiveAll(int fd, uint8_t* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = recv(fd, bytes, length, 0);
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

}  // namespace

int SimConnect(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equality is refused too, because the copy below includes the terminating NUL.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    // Set before connect so that the send timeout also limits waiting for the connection.
    timeval timeout{kTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    // Order matters: peer credentials exist only once connected, and they are checked before any
    // request is sent.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 ||
        (peer.uid != getuid() && peer.uid != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SimExchange(int fd, uint8_t type, const void* payload, uint32_t length, uint32_t& result,
                 std::string& data) {
    if (fd < 0 || length > lptsim::kMaxPayload) {
        return false;
    }
    uint8_t head[lptsim::kRequestHeaderSize];
    head[0] = type;
    lptsim::PutU32(head + 1, length);
    // A null payload is allowed with length 0, since SendAll then never touches the pointer.
    if (!SendAll(fd, head, sizeof head) ||
        !SendAll(fd, static_cast<const uint8_t*>(payload), length)) {
        return false;
    }
    uint8_t reply[lptsim::kReplyHeaderSize];
    if (!ReceiveAll(fd, reply, sizeof reply)) {
        return false;
    }
    result = lptsim::GetU32(reply);
    uint32_t size = lptsim::GetU32(reply + 4);
    // Checked before the resize so that a bad header cannot force a huge allocation. The unread
    // data stays in the stream, so the caller must drop the connection, as Exchange does.
    if (size > lptsim::kMaxPayload) {
        return false;
    }
    data.resize(size);
    return ReceiveAll(fd, reinterpret_cast<uint8_t*>(data.data()), size);
}

}  // namespace lptbidi
