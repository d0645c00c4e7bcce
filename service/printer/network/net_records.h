// NetQuery and NetLink: the per-port records of the network status channel,
// embedded in the port context and copied whole to clients.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/winsock/winsock.h"

inline constexpr uint16_t kPrinterUdpPort = 8450;
inline constexpr size_t kDatagramBytes = 2048;
inline constexpr uint32_t kNetLinkSize = 2480;
inline constexpr uint32_t kFastIntervalMs = 500;
// A port's exchange is complete once this many query cycles have begun.
inline constexpr uint32_t kCyclesToComplete = 3;

#pragma pack(push, 1)

struct NetQuery {
    uint8_t reserved0[16];
    uint32_t fastTimer;
    uint32_t fastInterval;
    uint32_t createEvent;
    uint32_t recvEvent;
    uint32_t wantedMask;
    uint32_t sentMask;
    uint32_t answeredMask;
    uint32_t knownMask;
    uint32_t cycleCount;
    uint8_t request[kDatagramBytes];
    uint8_t reply[kDatagramBytes];
};

struct NetLink {
    static constexpr size_t kAddress = 20;
    static constexpr size_t kAddressMax = 16;

    uint32_t linkSize;
    uint8_t reserved4[8];
    uint32_t socket;
    uint32_t window;
    uint32_t message;
    char address[kAddress];
    uint32_t netStatusEvent;
    sockaddr_in peer;
    sockaddr_in local;
    uint8_t reserved80[2400];
};

#pragma pack(pop)

static_assert(sizeof(NetQuery) == 4148);
static_assert(offsetof(NetQuery, fastTimer) == 16);
static_assert(offsetof(NetQuery, fastInterval) == 20);
static_assert(offsetof(NetQuery, createEvent) == 24);
static_assert(offsetof(NetQuery, recvEvent) == 28);
static_assert(offsetof(NetQuery, wantedMask) == 32);
static_assert(offsetof(NetQuery, sentMask) == 36);
static_assert(offsetof(NetQuery, answeredMask) == 40);
static_assert(offsetof(NetQuery, knownMask) == 44);
static_assert(offsetof(NetQuery, cycleCount) == 48);
static_assert(offsetof(NetQuery, request) == 52);
static_assert(offsetof(NetQuery, reply) == 2100);

static_assert(sizeof(NetLink) == kNetLinkSize);
static_assert(offsetof(NetLink, linkSize) == 0);
static_assert(offsetof(NetLink, socket) == 12);
static_assert(offsetof(NetLink, window) == 16);
static_assert(offsetof(NetLink, message) == 20);
static_assert(offsetof(NetLink, address) == 24);
static_assert(offsetof(NetLink, netStatusEvent) == 44);
static_assert(offsetof(NetLink, peer) == 48);
static_assert(offsetof(NetLink, local) == 64);
static_assert(offsetof(NetLink, reserved80) == 80);
