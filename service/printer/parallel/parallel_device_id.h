// The IEEE 1284 device ID of a parallel printer and the query command that
// asks it for its information.
#pragma once

#include <array>
#include <cstdint>

#include "service/printer/parallel/parallel_channel.h"

// Bits of the device-ID keys found, in lookup order.
inline constexpr uint32_t kDeviceIdMfg = 1;
inline constexpr uint32_t kDeviceIdCmd = 2;
inline constexpr uint32_t kDeviceIdMdl = 4;
inline constexpr uint32_t kDeviceIdDes = 8;
inline constexpr uint32_t kDeviceIdCls = 16;
inline constexpr uint32_t kDeviceIdCid = 32;
inline constexpr uint32_t kDeviceIdAllKeys = 63;

// 0x12 0x14 0x12, then ESC and a letter and LF for each information kind
// (T F M V E Z L D), then ESC ' ': 29 bytes.
inline constexpr std::array<uint8_t, 29> kParallelQueryCommand{
    0x12, 0x14, 0x12, 0x1B, 'T', 0x0A, 0x1B, 'F', 0x0A, 0x1B, 'M', 0x0A, 0x1B, 'V', 0x0A,
    0x1B, 'E',  0x0A, 0x1B, 'Z', 0x0A, 0x1B, 'L', 0x0A, 0x1B, 'D', 0x0A, 0x1B, ' '};

// Decodes deviceId (deviceIdLength bytes) into info: maker, model name,
// description and emulations. The keys found (kDeviceId* bits); true only
// when all six were. Longer values are cut to their fields.
bool ParseDeviceId(ParallelChannel& channel, uint32_t& keysFound);

// Reads the device ID on the current library channel (ordinal 6) and
// decodes it; true when it holds all six keys.
bool ReadDeviceId(ParallelChannel& channel);
