// The responder's socket and its thread, which a datagram of its own ends.
#include "tests/win32/udp_responder.h"

#include <windows.h>

#include <cstring>

namespace win32test {
namespace {

constexpr u_short kPrinterPort = 8450;
constexpr DWORD kBindAttempts = 200;
constexpr DWORD kBindRetryMs = 50;

}  // namespace

UdpResponder::UdpResponder(std::string answer) : answer_(std::move(answer)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    socket_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (socket_ == INVALID_SOCKET) {
        return;
    }
    // Wine's process ids repeat from run to run, and other runs may listen
    // beside this one: a free address of 127.78.0.0/16 from a starting point
    // of this moment. Wine's server at times refuses the port for a few
    // seconds after the processes of an earlier test have ended; the bind
    // is then tried again a little later (ten seconds at most).
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kPrinterPort);
    const DWORD seed = GetCurrentProcessId() * 7919u + GetTickCount();
    bool bound = false;
    for (DWORD attempt = 0; attempt < kBindAttempts && !bound; ++attempt) {
        const DWORD host = (seed + attempt * 257u) % 0xFFFEu + 1u;
        local.sin_addr.s_addr = htonl(0x7F4E0000u | host);
        bound = bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
        if (!bound && WSAGetLastError() == WSAEADDRINUSE) {
            Sleep(kBindRetryMs);
        }
    }
    if (!bound) {
        return;
    }
    address_ = inet_ntoa(local.sin_addr);
    thread_ = std::thread([this] { serve(); });
}

UdpResponder::~UdpResponder() {
    // The thread ends on a datagram of its own, so that the socket is not
    // closed under its waiting recvfrom.
    if (thread_.joinable()) {
        stopping_ = true;
        sockaddr_in self{};
        int length = sizeof self;
        getsockname(socket_, reinterpret_cast<sockaddr*>(&self), &length);
        const SOCKET poke = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sendto(poke, "", 0, 0, reinterpret_cast<const sockaddr*>(&self), sizeof self);
        closesocket(poke);
        thread_.join();
    }
    if (socket_ != INVALID_SOCKET) {
        closesocket(socket_);
    }
    WSACleanup();
}

void UdpResponder::serve() {
    char request[2048];
    for (;;) {
        sockaddr_in from{};
        int fromLength = sizeof from;
        const int got = recvfrom(socket_, request, sizeof request, 0,
                                 reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (stopping_) {
            return;
        }
        if (got < 2) {
            continue;
        }
        std::memcpy(&from.sin_port, request, sizeof from.sin_port);
        sendto(socket_, answer_.data(), static_cast<int>(answer_.size()), 0,
               reinterpret_cast<const sockaddr*>(&from), sizeof from);
        ++answered_;
    }
}

}  // namespace win32test
