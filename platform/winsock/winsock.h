// WinSock 1.1 for UDP: the calls, records and error codes the service uses,
// on the host's sockets. Sockets are 32-bit handles of the handle table.
#pragma once

#if defined(_WIN32)
// The Windows build takes WinSock from the system's own headers.
#include "platform/win32.h"
#else

#include <cstddef>
#include <cstdint>

#include "platform/base/win32_types.h"
#include "platform/winsock/wsa_errors.h"

using SOCKET = uint32_t;

inline constexpr SOCKET INVALID_SOCKET = 0xFFFFFFFFu;
inline constexpr int SOCKET_ERROR = -1;

inline constexpr int AF_INET = 2;
inline constexpr int SOCK_DGRAM = 2;
inline constexpr int IPPROTO_UDP = 17;
inline constexpr uint32_t INADDR_ANY = 0x00000000u;
inline constexpr uint32_t INADDR_NONE = 0xFFFFFFFFu;

inline constexpr long FD_READ = 0x01;
inline constexpr long FD_CLOSE = 0x20;

struct in_addr {
    uint32_t s_addr;  // network byte order
};

struct sockaddr {
    uint16_t sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    short sin_family;
    uint16_t sin_port;  // network byte order
    in_addr sin_addr;
    char sin_zero[8];
};

static_assert(sizeof(sockaddr_in) == 16);
static_assert(offsetof(sockaddr_in, sin_family) == 0);
static_assert(offsetof(sockaddr_in, sin_port) == 2);
static_assert(offsetof(sockaddr_in, sin_addr) == 4);
static_assert(offsetof(sockaddr_in, sin_zero) == 8);
static_assert(sizeof(sockaddr) == 16);

struct WSADATA {
    static constexpr size_t kDescription = 257;
    static constexpr size_t kSystemStatus = 129;

    WORD wVersion;
    WORD wHighVersion;
    char szDescription[kDescription];
    char szSystemStatus[kSystemStatus];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};

inline constexpr WORD MAKEWORD(BYTE low, BYTE high) {
    return static_cast<WORD>(low | (high << 8));
}

// 0, or an error code (the call does not set WSAGetLastError).
int WSAStartup(WORD wVersionRequested, WSADATA* lpWSAData);
int WSACleanup();
int WSAGetLastError();

SOCKET socket(int af, int type, int protocol);
int bind(SOCKET s, const sockaddr* name, int namelen);
int getsockname(SOCKET s, sockaddr* name, int* namelen);
int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen);
int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen);
int closesocket(SOCKET s);

// Registers the socket with the window's message loop: while a datagram
// waits, the loop posts wMsg with wParam = s and lParam = FD_READ. lEvent 0
// cancels. The socket is non-blocking from then on.
int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, long lEvent);

// INADDR_NONE for text that is not a dotted IPv4 address.
uint32_t inet_addr(const char* cp);
// Dotted form in a buffer of the calling thread, valid until its next call.
char* inet_ntoa(in_addr in);

uint16_t htons(uint16_t hostshort);
uint16_t ntohs(uint16_t netshort);
uint32_t htonl(uint32_t hostlong);
uint32_t ntohl(uint32_t netlong);

#endif
