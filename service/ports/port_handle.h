// PortHandle: the 32-bit port key. Bits 0..15 the portId, bits 16..31 the
// open count right after the open that produced it; requests use bits
// 0..15 only.
#pragma once

#include <cstdint>

#include "ksv/service.h"

using PortHandle = uint32_t;

inline constexpr uint32_t kMaxPorts = KSV_MAX_PORTS;
inline constexpr uint16_t kMaxOpenCount = KSV_MAX_OPEN_COUNT;

constexpr PortHandle MakePortHandle(uint16_t openCount, uint32_t portId) {
    return (static_cast<uint32_t>(openCount) << 16) | KSV_PORT_ID_OF(portId);
}

constexpr uint32_t PortIdOfKey(uint32_t key) {
    return KSV_PORT_ID_OF(key);
}
