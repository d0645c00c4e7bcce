// PortHandle: the 32-bit port key. Bits 0..15 the portId, bits 16..31 the
// open count right after the open that produced it; requests use bits
// 0..15 only.
#pragma once

#include <cstdint>

using PortHandle = uint32_t;

inline constexpr uint32_t kMaxPorts = 32;
inline constexpr uint16_t kMaxOpenCount = 0x7FFF;

constexpr PortHandle MakePortHandle(uint16_t openCount, uint32_t portId) {
    return (static_cast<uint32_t>(openCount) << 16) | (portId & 0xFFFF);
}

constexpr uint32_t PortIdOfKey(uint32_t key) {
    return key & 0xFFFF;
}
