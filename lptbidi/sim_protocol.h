// The conversation between lptbidi's "sim:" backend and a simulated printer
// on a stream socket, Unix-domain or loopback TCP (the same bytes on both),
// so that any tool can act as the printer.
//
// One connection per channel open; the printer keeps its state (queued
// replies, what it was sent) across connections. All numbers are
// little-endian u32.
//
// Request (library to printer):
//
//   +------+--------+----------------+
//   | type | length | payload        |    type: one byte, below
//   | 1 B  | u32    | length bytes   |
//   +------+--------+----------------+
//
//   'I' device ID      no payload
//   'W' write          payload: the bytes written to the printer
//   'R' read           payload: u32 capacity, the most bytes the reply may carry
//   'S' condition      no payload
//
// Reply (printer to library), one per request, in order:
//
//   +--------+--------+----------------+
//   | result | length | data           |    result: non-zero on success
//   | u32    | u32    | length bytes   |
//   +--------+--------+----------------+
//
//   'I' data: the IEEE 1284 device ID (without the two length bytes)
//   'W' data: u32 count of bytes taken; fewer than sent while the printer
//       is busy (out of paper, cover open, ...), the rest to be sent again
//   'R' data: the bytes that have arrived, at most the capacity (may be none)
//   'S' data: u32 port condition code (kConditionReady, kConditionNoAnswer, ...)
//
// Either side drops the connection on a payload longer than kMaxPayload or
// an unknown request type.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lptsim {

inline constexpr uint8_t kRequestDeviceId = 'I';
inline constexpr uint8_t kRequestWrite = 'W';
inline constexpr uint8_t kRequestRead = 'R';
inline constexpr uint8_t kRequestCondition = 'S';

inline constexpr size_t kRequestHeaderSize = 5;  // type + u32 length
inline constexpr size_t kReplyHeaderSize = 8;    // u32 result + u32 length

// Longest payload or reply data either side accepts; far above any device
// ID or reply set, small enough that a confused peer cannot exhaust memory.
inline constexpr uint32_t kMaxPayload = 65536;

// Port condition codes. The service treats kConditionNoAnswer as a failure
// when nothing was received; other codes are informative only.
inline constexpr uint32_t kConditionReady = 0;
inline constexpr uint32_t kConditionNoAnswer = 5;

inline void PutU32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

inline uint32_t GetU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace lptsim
