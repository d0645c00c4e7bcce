// POSIX side of the WinSock layer: the only file that sees the host's
// socket headers, whose names clash with the WinSock ones.
#include "platform/winsock/host_socket.h"

#include "platform/winsock/wsa_errors.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::host {
namespace {

// WinSock error codes of the errno values a UDP socket can give.
int wsa_error(int posixError) {
    switch (posixError) {
        case EINTR:
            return WSAEINTR;
        case EACCES:
        // WinSock has one code for a refused operation, so both errno values share it.
        case EPERM:
            return WSAEACCES;
        case EFAULT:
            return WSAEFAULT;
        case EINVAL:
            return WSAEINVAL;
        case EMFILE:
        case ENFILE:
            return WSAEMFILE;
        // On Linux EWOULDBLOCK is the same number as EAGAIN, so this case covers both and a second
        // label would not compile.
        case EAGAIN:
            return WSAEWOULDBLOCK;
        case EBADF:
        case ENOTSOCK:
            return WSAENOTSOCK;
        case EMSGSIZE:
            return WSAEMSGSIZE;
        case EPROTONOSUPPORT:
            return WSAEPROTONOSUPPORT;
        case EAFNOSUPPORT:
            return WSAEAFNOSUPPORT;
        case EADDRINUSE:
            return WSAEADDRINUSE;
        case EADDRNOTAVAIL:
            return WSAEADDRNOTAVAIL;
        case ENETUNREACH:
            return WSAENETUNREACH;
        case ECONNRESET:
            return WSAECONNRESET;
        case ENOBUFS:
        case ENOMEM:
            return WSAENOBUFS;
        case ECONNREFUSED:
            return WSAECONNREFUSED;
        case EHOSTUNREACH:
            return WSAEHOSTUNREACH;
        // A value with no case of its own still gives a nonzero code, because bind_ipv4(),
        // local_name() and make_nonblocking() answer 0 for success.
        default:
            return WSAENETDOWN;
    }
}

// No byte is swapped: both records hold address and port in network byte order. The braces zero
// the padding bytes of the host record.
sockaddr_in to_host(Ipv4 name) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = name.port;
    address.sin_addr.s_addr = name.address;
    return address;
}

Ipv4 from_host(const sockaddr_in& address) {
    return Ipv4{address.sin_addr.s_addr, address.sin_port};
}

}  // namespace

// `error` is written on failure only, so the caller tests the descriptor and not `error`.
int udp_socket(int& error) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) {
        error = wsa_error(errno);
    }
    return fd;
}

// Call once per descriptor: the host may give the number to a new socket straight away.
void close_socket(int fd) {
    ::close(fd);
}

int bind_ipv4(int fd, Ipv4 name) {
    sockaddr_in address = to_host(name);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return wsa_error(errno);
    }
    return 0;
}

// `name` stays as it was on failure. After a bind to port 0 this is how the port the host picked
// is found.
int local_name(int fd, Ipv4& name) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return wsa_error(errno);
    }
    name = from_host(address);
    return 0;
}

int make_nonblocking(int fd) {
    // The current flags are read first so that setting O_NONBLOCK keeps the others.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        return wsa_error(errno);
    }
    return 0;
}

long send_datagram(int fd, const void* data, size_t length, Ipv4 to, int& error) {
    sockaddr_in address = to_host(to);
    // MSG_NOSIGNAL makes a broken connection an error code instead of a SIGPIPE that could end the
    // process.
    ssize_t sent = ::sendto(fd, data, length, MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (sent < 0) {
        error = wsa_error(errno);
        return -1;
    }
    return static_cast<long>(sent);
}

long receive_datagram(int fd, void* buffer, size_t capacity, Ipv4& from, int& error) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ssize_t received;
    // A signal that interrupts the wait is not passed on; the receive starts again, so WSAEINTR
    // does not come from here.
    do {
        // With MSG_TRUNC the result is the datagram's full length, not the bytes copied. For a
        // capacity of 100 and a datagram of 150 bytes, 100 are stored and 150 is returned, which
        // the test below turns into WSAEMSGSIZE.
        received = ::recvfrom(fd, buffer, capacity, MSG_TRUNC,
                              reinterpret_cast<sockaddr*>(&address), &length);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        error = wsa_error(errno);
        return -1;
    }
    // Set before the length test, so the sender is known even for a datagram that was cut.
    from = from_host(address);
    if (static_cast<size_t>(received) > capacity) {
        error = WSAEMSGSIZE;
        return -1;
    }
    return static_cast<long>(received);
}

bool parse_ipv4(const char* text, uint32_t& address) {
    in_addr parsed{};
    // Null and empty text are turned away before inet_aton() reads them. It takes the short forms
    // too: "1.2.3" is read as 1.2.0.3. `address` is written on success only.
    if (text == nullptr || text[0] == '\0' || ::inet_aton(text, &parsed) == 0) {
        return false;
    }
    address = parsed.s_addr;
    return true;
}

void format_ipv4(uint32_t address, char* text) {
    in_addr value{};
    value.s_addr = address;
    ::inet_ntop(AF_INET, &value, text, INET_ADDRSTRLEN);
}

}  // namespace platform::host
