// The host's IPv4 UDP sockets behind the WinSock calls. Addresses and ports
// are in network byte order; failures answer a WinSock error code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::host {

struct Ipv4 {
    uint32_t address = 0;
    uint16_t port = 0;
};

// A new UDP socket (close-on-exec), or -1 with `error` set.
int udp_socket(int& error);
void close_socket(int fd);
// 0 on success, else a WinSock error code.
int bind_ipv4(int fd, Ipv4 name);
int local_name(int fd, Ipv4& name);
int make_nonblocking(int fd);
// Bytes sent, or -1 with `error` set.
long send_datagram(int fd, const void* data, size_t length, Ipv4 to, int& error);
// Bytes received (at most `capacity`), or -1 with `error` set; a datagram
// longer than `capacity` is consumed, cut and reported as WSAEMSGSIZE.
long receive_datagram(int fd, void* buffer, size_t capacity, Ipv4& from, int& error);

// Dotted IPv4 text in the forms WinSock accepts (a.b.c.d, a.b.c, a.b, a;
// decimal, octal or hex parts); false for anything else.
bool parse_ipv4(const char* text, uint32_t& address);
// "a.b.c.d" into a buffer of at least 16 bytes.
void format_ipv4(uint32_t address, char* text);

}  // namespace platform::host
