// The reply parser of the parallel channel: frames the escape-introduced
// replies among the received bytes, decodes each into a PrinterStatus and
// tells whether the reply set is complete.
//
//   end of set   ESC ' '                       2 bytes
//   status       ESC 'S' x body                body up to the next ESC or
//                                              the end of the received bytes
//   any other    ESC letter x body LF          up to and including the LF
//
// x is one uninterpreted byte; every body starts 3 bytes after the ESC, and
// the ESC or LF that ends a reply is looked for from there. Bytes before an ESC are
// skipped. An end marker consumes everything before it: the bytes after it
// move to the start of the buffer and the walk starts over.
#pragma once

#include <cstdint>

#include "service/printer/status/printer_status.h"

// Walks the `length` received bytes at `bytes`, decodes every reply into
// `info`, and lets each end marker consume what is before it. True when a
// reply set is complete and nothing is left (`length` 0); false while bytes
// are left (kept at the front of `bytes`, `length` their count) or when
// nothing was received.
bool ParseReplies(uint8_t* bytes, uint32_t& length, PrinterStatus& info);
