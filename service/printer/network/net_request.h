// The request datagram built from a port's query masks.
//
//   offset 0  2 bytes  reply port (21 02 here; the send puts the real one in)
//          2  "HBM"
//          5  kind     01 short request (6 bytes in all), 04 item request
//          6  count    item request: number of items, modulo 256
//          7  ...      item request: the identifiers, length byte first
#pragma once

#include <cstdint>

#include "service/printer/network/net_records.h"
#include "service/printer/status/printer_status.h"

inline constexpr uint8_t kRequestShort = 0x01;
inline constexpr uint8_t kRequestItems = 0x04;
inline constexpr uint32_t kShortRequestLength = 6;
inline constexpr uint32_t kItemRequestHead = 7;

// Writes the request for `query.wantedMask` into `query.request` and adds
// what it asks for to `query.sentMask`. Per-index items go out once per
// index up to the count the printer reported; while that count is unknown
// or 0 they stay wanted. Answers the length: 0 when nothing is asked (the
// buffer is then emptied) or the request would reach 2048 bytes.
uint32_t BuildRequest(NetQuery& query, const PrinterStatus& record);
