// The simulator stream over WinSock: loopback TCP only.
#include "lptbidi/sim_stream.h"

#include "platform/win32.h"

namespace lptbidi {
namespace {

// WinSock is started once, on the first connection, and stays started for
// the life of the process (the service that loads this library uses it too).
bool WinSockStarted() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

SOCKET SocketOf(SimStream stream) {
    return static_cast<SOCKET>(stream);
}

// The longest piece one send or recv is given, within its int count.
constexpr size_t kMostPerCall = 1 << 20;

}  // namespace

SimStream ConnectUnixStream(const std::string&) {
    return kNoStream;
}

SimStream ConnectTcpStream(const lptsim::LoopbackEndpoint& endpoint) {
    if (!WinSockStarted()) {
        return kNoStream;
    }
    SOCKET handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (handle == INVALID_SOCKET) {
        return kNoStream;
    }
    DWORD timeout = kStreamTimeoutSeconds * 1000;
    setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);
    setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);
    // The last piece of a long write must not wait for the acknowledgement
    // of those before it, which the printer delays while it has no reply.
    BOOL on = TRUE;
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(endpoint.port);
    if (connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(handle);
        return kNoStream;
    }
    return static_cast<SimStream>(handle);
}

bool SendAll(SimStream stream, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        int piece = static_cast<int>(length < kMostPerCall ? length : kMostPerCall);
        int n = send(SocketOf(stream), reinterpret_cast<const char*>(bytes), piece, 0);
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
        int piece = static_cast<int>(length < kMostPerCall ? length : kMostPerCall);
        int n = recv(SocketOf(stream), reinterpret_cast<char*>(bytes), piece, 0);
        if (n <= 0) {
            return false;
        }
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

void CloseStream(SimStream stream) {
    closesocket(SocketOf(stream));
}

}  // namespace lptbidi
