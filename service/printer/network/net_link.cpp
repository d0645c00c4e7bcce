// The shared UDP socket and the datagram transport of the network channel.
#include "service/printer/network/net_link.h"

#include <cstring>

#include "platform/win32.h"

namespace {

constexpr WORD kWinsockVersion = 0x0101;
constexpr long kNotifyEvents = FD_READ | FD_CLOSE;
constexpr uint8_t kTemplatePort[2] = {0x21, 0x02};

void Fail(SOCKET made) {
    if (made != 0) {
        closesocket(made);
    }
}

}  // namespace

void NetLinkSetup(NetLink& link, HWND window, UINT message) {
    std::memset(&link, 0, sizeof link);
    link.linkSize = kNetLinkSize;
    link.window = HandleToULong(window);
    link.message = message;
}

int NetSetLinkAddress(NetLink& link, const char* name) {
    std::memset(link.address, 0, sizeof link.address);
    const size_t length = name == nullptr ? 0 : strnlen(name, NetLink::kAddressMax + 1);
    if (length < 1 || length > NetLink::kAddressMax) {
        return 0;
    }
    std::memcpy(link.address, name, length);
    return 1;
}

SOCKET NetOpenSocket(NetLink& link, SOCKET shared) {
    WSADATA data;
    if (WSAStartup(kWinsockVersion, &data) != 0) {
        return 0;
    }
    SOCKET s = shared;
    SOCKET made = 0;
    if (s == 0) {
        s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (s == INVALID_SOCKET) {
            return 0;
        }
        made = s;
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = 0;
        any.sin_addr.s_addr = INADDR_ANY;
        if (bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof any) == SOCKET_ERROR) {
            Fail(made);
            return 0;
        }
    }
    int length = sizeof link.local;
    sockaddr_in local{};
    if (getsockname(s, reinterpret_cast<sockaddr*>(&local), &length) == SOCKET_ERROR) {
        Fail(made);
        return 0;
    }
    link.local = local;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(kPrinterUdpPort);
    peer.sin_addr.s_addr = inet_addr(link.address);
    link.peer = peer;
    link.socket = s;
    if (WSAAsyncSelect(s, static_cast<HWND>(ULongToHandle(link.window)), link.message,
                       kNotifyEvents) == SOCKET_ERROR) {
        Fail(made);
        link.socket = 0;
        return 0;
    }
    return s;
}

bool NetSend(NetLink& link, uint8_t* datagram, uint32_t length) {
    if (length >= sizeof kTemplatePort &&
        std::memcmp(datagram, kTemplatePort, sizeof kTemplatePort) == 0) {
        std::memcpy(datagram, &link.local.sin_port, sizeof link.local.sin_port);
    }
    const sockaddr_in peer = link.peer;
    return sendto(link.socket, reinterpret_cast<const char*>(datagram), static_cast<int>(length), 0,
                  reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != SOCKET_ERROR;
}

int NetReceive(SOCKET s, uint8_t* buffer, char (&sender)[kSenderText]) {
    sockaddr_in from{};
    int fromLength = sizeof from;
    const int received = recvfrom(s, reinterpret_cast<char*>(buffer), kDatagramBytes, 0,
                                  reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (received == SOCKET_ERROR) {
        char text[64];
        wsprintfA(text, "Error on recvfrom() %d", WSAGetLastError());
        MessageBoxA(0, text, "NetprnRead Error", MB_OK);
        return -1;
    }
    if (static_cast<size_t>(received) < kDatagramBytes) {
        buffer[received] = 0;
    }
    std::memset(sender, 0, sizeof sender);
    std::strncpy(sender, inet_ntoa(from.sin_addr), sizeof sender - 1);
    return received;
}

void NetCloseLink(NetLink& link, SOCKET toClose) {
    if (toClose != 0) {
        closesocket(toClose);
        WSACleanup();
    }
    link.socket = 0;
    // The status event would outlive the link otherwise: a new link makes
    // its own at the next watch start.
    if (link.netStatusEvent != 0) {
        CloseHandle(ULongToHandle(link.netStatusEvent));
    }
    NetLinkSetup(link, 0, 0);
}
