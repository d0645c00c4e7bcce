// Decoding the printer's reply datagrams into the status record.
//
// Item reply: blocks of   "vqk" 04 02  N  then N items, each
//                         identifier (length byte L, L bytes) and a value:
//   text    2 bytes: 4 low bits of the first are the high part of the length
//   number  2 bytes big-endian length n, n bytes (n of 1, 2, 4: big-endian)
// Notification reply:     "hbm" then {type, n, n bytes} until n = 0 or the end;
//                         type FD: printingFlag from its first data byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "service/printer/network/net_records.h"
#include "service/printer/status/printer_status.h"

// Decodes `length` bytes of `data` (a notification, an item reply, or
// anything else) into `record`; every item found leaves `wantedMask` and
// joins `answeredMask` and `knownMask`. Nothing is read outside the bytes
// given: a value that runs past them ends the decoding, and a value that
// has no field to go to (too long, index beyond the arrays, unknown
// identifier) is stepped over. Answers 1 when an item reply was decoded to
// its end, else 0.
int ParseReply(NetQuery& query, PrinterStatus& record, const uint8_t* data, size_t length);
