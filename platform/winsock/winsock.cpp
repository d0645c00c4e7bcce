// WSAStartup/WSACleanup, the socket calls and the address helpers.
#include "platform/winsock/winsock.h"

#include <bit>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/base/faults.h"
#include "platform/user/fd_watch.h"
#include "platform/winsock/host_socket.h"
#include "platform/winsock/socket_object.h"

namespace platform {
namespace {

// The low byte is the major version and the high byte the minor one, the order WSAStartup takes
// them apart in.
constexpr WORD kHighestVersion = MAKEWORD(1, 1);
constexpr unsigned short kMaxSockets = 256;
constexpr unsigned short kMaxUdpDatagram = 65467;

// One per thread, so a failure on one thread does not replace the code another is about to read.
// Calls that succeed here leave the old value in place.
thread_local int lastError = 0;

// Guards startupCount and openSockets. It is not recursive, so code that holds it must not call
// winsock_started() or remove_socket().
std::mutex startupMutex;
int startupCount = 0;  // process-wide, as on Win32
// Handles made by socket() and not yet closed, kept so that the last WSACleanup can find them.
std::vector<SOCKET> openSockets;

bool valid_length(int length) {
    // The size is cast to int so that the comparison is signed; as size_t, a length of -1 would
    // become a huge number and pass.
    return length >= static_cast<int>(sizeof(sockaddr_in));
}

// The IPv4 name of a WinSock address record; false with the error recorded.
bool read_name(const sockaddr* name, int length, host::Ipv4& out) {
    if (name == nullptr || !valid_length(length)) {
        set_last_error(WSAEFAULT);
        return false;
    }
    sockaddr_in in;
    // Copied rather than read through a cast pointer, since the program's record need not be
    // aligned or really be a sockaddr_in. The length check above ensures that 16 bytes are there.
    std::memcpy(&in, name, sizeof in);
    if (in.sin_family != AF_INET) {
        set_last_error(WSAEAFNOSUPPORT);
        return false;
    }
    out.address = in.sin_addr.s_addr;
    out.port = in.sin_port;
    return true;
}

// Writes an IPv4 name into a WinSock address record of `*length` bytes.
bool write_name(const host::Ipv4& value, sockaddr* name, int* length) {
    // A longer record is accepted; only its first 16 bytes are written and `*length` becomes 16.
    if (name == nullptr || length == nullptr || !valid_length(*length)) {
        set_last_error(WSAEFAULT);
        return false;
    }
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = value.port;
    out.sin_addr.s_addr = value.address;
    std::memcpy(name, &out, sizeof out);
    *length = sizeof out;
    return true;
}

// Takes a socket out of the table; its host socket closes with the last user.
bool remove_socket(SOCKET s) {
    // The table decides who closes: a handle it no longer holds gives false here, and the caller
    // chooses whether that is an error. The mutex is not yet held during this call.
    if (!remove_handle(s, ObjectKind::Socket)) {
        return false;
    }
    std::lock_guard lock(startupMutex);
    // Finds nothing when WSACleanup has already swapped the list out, which is harmless.
    std::erase(openSockets, s);
    return true;
}

}  // namespace

// The object owns the descriptor from here on and closes it in its destructor.
SocketObject::SocketObject(int descriptor) : Object(ObjectKind::Socket), fd(descriptor) {}

SocketObject::~SocketObject() {
    // The watch must end while the descriptor is still open; after the close its number could
    // belong to another socket.
    if (watched) {
        unwatch_readable(fd);
    }
    host::close_socket(fd);
}

std::shared_ptr<SocketObject> find_socket(SOCKET s) {
    // The shared pointer keeps the host socket open for the length of the caller's work, even if
    // another thread closes the handle meanwhile.
    auto object = find_handle_as<SocketObject>(s, ObjectKind::Socket);
    if (!object) {
        set_last_error(WSAENOTSOCK);
    }
    return object;
}

void set_last_error(int error) {
    lastError = error;
}

bool winsock_started() {
    std::lock_guard lock(startupMutex);
    if (startupCount == 0) {
        set_last_error(WSANOTINITIALISED);
        return false;
    }
    return true;
}

}  // namespace platform

using platform::find_socket;
using platform::set_last_error;
using platform::winsock_started;

int WSAStartup(WORD wVersionRequested, WSADATA* lpWSAData) {
    const BYTE major = static_cast<BYTE>(wVersionRequested & 0xFF);
    // Version 0.x is refused before the pointer is looked at, so such a request with a null record
    // gives WSAVERNOTSUPPORTED, not WSAEFAULT.
    if (major == 0) {
        return WSAVERNOTSUPPORTED;
    }
    if (lpWSAData == nullptr) {
        return WSAEFAULT;
    }
    *lpWSAData = WSADATA{};
    // A request above 1.1 is offered 1.1, as a WinSock 1.1 stack does.
    const BYTE minor = static_cast<BYTE>(wVersionRequested >> 8);
    // A request for 2.2 (0x0202) has major 2 and gets 1.1; 1.1 has minor 1 and gets 1.1; 1.0
    // (0x0001) meets neither test and is answered as asked.
    lpWSAData->wVersion = (major > 1 || minor >= 1) ? platform::kHighestVersion : wVersionRequested;
    lpWSAData->wHighVersion = platform::kHighestVersion;
    std::strcpy(lpWSAData->szDescription, "WinSock 1.1 on host UDP sockets");
    std::strcpy(lpWSAData->szSystemStatus, "Running");
    lpWSAData->iMaxSockets = platform::kMaxSockets;
    lpWSAData->iMaxUdpDg = platform::kMaxUdpDatagram;
    std::lock_guard lock(platform::startupMutex);
    // Counted only once all checks have passed, so a failed call needs no WSACleanup to match it.
    ++platform::startupCount;
    return 0;
}

int WSACleanup() {
    // The handles are swapped out under the lock and closed after it is released, because
    // remove_socket() takes the same mutex and would deadlock.
    std::vector<SOCKET> leftOver;
    {
        std::lock_guard lock(platform::startupMutex);
        if (platform::startupCount == 0) {
            set_last_error(WSANOTINITIALISED);
            return SOCKET_ERROR;
        }
        // Calls nest: after two startups the first cleanup brings the count to 1 and closes
        // nothing, and the second closes the sockets still listed.
        if (--platform::startupCount == 0) {
            leftOver.swap(platform::openSockets);
        }
    }
    // The last cleanup closes what the program left open, as WinSock does.
    for (SOCKET s : leftOver) {
        platform::remove_socket(s);
    }
    return 0;
}

int WSAGetLastError() {
    return platform::lastError;
}

SOCKET socket(int af, int type, int protocol) {
    if (!winsock_started()) {
        return INVALID_SOCKET;
    }
    if (af != AF_INET) {
        set_last_error(WSAEAFNOSUPPORT);
        return INVALID_SOCKET;
    }
    if (type != SOCK_DGRAM) {
        set_last_error(WSAESOCKTNOSUPPORT);
        return INVALID_SOCKET;
    }
    // Protocol 0 asks for the default of the type, which for a datagram socket is UDP.
    if (protocol != 0 && protocol != IPPROTO_UDP) {
        set_last_error(WSAEPROTONOSUPPORT);
        return INVALID_SOCKET;
    }
    // Tested before the host socket exists, so this way out has nothing to close.
    if (platform::should_fail(platform::Fault::Socket)) {
        set_last_error(WSAENOBUFS);
        return INVALID_SOCKET;
    }
    int error = 0;
    int fd = platform::host::udp_socket(error);
    if (fd < 0) {
        set_last_error(error);
        return INVALID_SOCKET;
    }
    // Ownership of `fd` passes to the object here. The handle is then listed for the last
    // WSACleanup.
    SOCKET s = platform::add_handle(std::make_shared<platform::SocketObject>(fd));
    std::lock_guard lock(platform::startupMutex);
    platform::openSockets.push_back(s);
    return s;
}

int bind(SOCKET s, const sockaddr* name, int namelen) {
    if (!winsock_started()) {
        return SOCKET_ERROR;
    }
    auto object = find_socket(s);
    platform::host::Ipv4 address;
    // Each helper records its own error, and the handle is judged first: a bad handle with a bad
    // address gives WSAENOTSOCK.
    if (!object || !platform::read_name(name, namelen, address)) {
        return SOCKET_ERROR;
    }
    if (platform::should_fail(platform::Fault::Socket)) {
        set_last_error(WSAEADDRINUSE);
        return SOCKET_ERROR;
    }
    if (int error = platform::host::bind_ipv4(object->fd, address); error != 0) {
        set_last_error(error);
        return SOCKET_ERROR;
    }
    return 0;
}

int getsockname(SOCKET s, sockaddr* name, int* namelen) {
    if (!winsock_started()) {
        return SOCKET_ERROR;
    }
    auto object = find_socket(s);
    if (!object) {
        return SOCKET_ERROR;
    }
    platform::host::Ipv4 address;
    if (int error = platform::host::local_name(object->fd, address); error != 0) {
        set_last_error(error);
        return SOCKET_ERROR;
    }
    // The caller's record is checked only here, after the host has answered; write_name() records
    // WSAEFAULT if it is null or too short.
    return platform::write_name(address, name, namelen) ? 0 : SOCKET_ERROR;
}

int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen) {
    if (!winsock_started()) {
        return SOCKET_ERROR;
    }
    auto object = find_socket(s);
    platform::host::Ipv4 address;
    if (!object || !platform::read_name(to, tolen, address)) {
        return SOCKET_ERROR;
    }
    if (flags != 0) {
        set_last_error(WSAEINVAL);
        return SOCKET_ERROR;
    }
    // A null buffer is accepted with length 0, which sends an empty datagram.
    if (len < 0 || (buf == nullptr && len > 0)) {
        set_last_error(WSAEFAULT);
        return SOCKET_ERROR;
    }
    int error = 0;
    long sent =
        platform::host::send_datagram(object->fd, buf, static_cast<size_t>(len), address, error);
    if (sent < 0) {
        set_last_error(error);
        return SOCKET_ERROR;
    }
    return static_cast<int>(sent);
}

int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen) {
    if (!winsock_started()) {
        return SOCKET_ERROR;
    }
    auto object = find_socket(s);
    if (!object) {
        return SOCKET_ERROR;
    }
    if (flags != 0) {
        set_last_error(WSAEINVAL);
        return SOCKET_ERROR;
    }
    // The buffers are checked before receiving, because a datagram once taken from the host cannot
    // be put back. With `from` null, `fromlen` is not looked at.
    if (len < 0 || (buf == nullptr && len > 0) ||
        (from != nullptr && (fromlen == nullptr || !platform::valid_length(*fromlen)))) {
        set_last_error(WSAEFAULT);
        return SOCKET_ERROR;
    }
    int error = 0;
    platform::host::Ipv4 sender;
    long received =
        platform::host::receive_datagram(object->fd, buf, static_cast<size_t>(len), sender, error);
    // Comes before the failure test because a datagram cut with WSAEMSGSIZE still has a sender to
    // report. The record was checked above, so this write does not fail.
    if (from != nullptr) {
        platform::write_name(sender, from, fromlen);
    }
    if (received < 0) {
        set_last_error(error);
        return SOCKET_ERROR;
    }
    return static_cast<int>(received);
}

int closesocket(SOCKET s) {
    if (!winsock_started()) {
        return SOCKET_ERROR;
    }
    // Only the handle goes at once; a call on another thread that still holds the object keeps the
    // host socket open until it returns.
    if (!platform::remove_socket(s)) {
        set_last_error(WSAENOTSOCK);
        return SOCKET_ERROR;
    }
    return 0;
}

uint32_t inet_addr(const char* cp) {
    uint32_t address = 0;
    return platform::host::parse_ipv4(cp, address) ? address : INADDR_NONE;
}

char* inet_ntoa(in_addr in) {
    thread_local char text[16];
    platform::host::format_ipv4(in.s_addr, text);
    return text;
}

namespace {

constexpr bool kBigEndianHost = std::endian::native == std::endian::big;

}  // namespace

uint16_t htons(uint16_t hostshort) {
    // On a little-endian host 0x1234 gives 0x12 | 0x123400 = 0x123412, since the operands widen to
    // int; the cast cuts that to 0x3412.
    return kBigEndianHost ? hostshort : static_cast<uint16_t>((hostshort >> 8) | (hostshort << 8));
}

uint16_t ntohs(uint16_t netshort) {
    // Swapping two bytes undoes itself, so one function serves both directions.
    return htons(netshort);
}

uint32_t htonl(uint32_t hostlong) {
    // On a little-endian host 0x7F000001 becomes 0x0100007F, which lies in memory as 7F 00 00 01.
    return kBigEndianHost ? hostlong : __builtin_bswap32(hostlong);
}

uint32_t ntohl(uint32_t netlong) {
    return htonl(netlong);
}
