// The IEEE 1284 device ID of a parallel printer and the query command that
// asks it for its information.
#pragma once

#include <array>
#include <cstdint>

#include <cstddef>

#include "service/printer/status/printer_status.h"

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

// Decodes a device ID (`length` bytes at `id`; the text ends at its first
// NUL, as the printer's string does) into `info`: maker, model name,
// description and emulations. Maker, model name and emulations are cleared
// first; longer values are cut to their fields. `keysFound` gets the
// kDeviceId* bits of the keys found; true only when all six were.
bool ParseDeviceId(const char* id, size_t length, PrinterStatus& info, uint32_t& keysFound);
