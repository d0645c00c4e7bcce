// The reply parser of the parallel channel: frames the escape-introduced
// replies in replyBuffer, decodes each into `info` and tells whether the
// reply set is complete.
//
//   end of set   ESC ' '                       2 bytes
//   status       ESC 'S' x body                body up to the next ESC or
//                                              the end of the received bytes
//   any other    ESC letter x body LF          up to and including the LF
//
// x is one uninterpreted byte; every body starts 3 bytes after the ESC, and
// the ESC or LF that ends a reply is looked for from there. Bytes before an ESC are
// skipped. An end marker consumes everything before it: the bytes after it
// move to the start of replyBuffer and the walk starts over.
#pragma once

#include <cstdint>

#include "service/printer/parallel/parallel_channel.h"

enum class ParseMode : uint8_t {
    StatusRead,  // nothing received: ask the port condition (5 fails)
    InfoRead,    // nothing received: not complete yet
};

// kParallelReadOk (set complete, buffer empty), kParallelReadBusy (set not
// complete; replyPending 1, unconsumed bytes kept) or, in StatusRead mode
// with nothing received, kParallelReadFailed when `condition` reports 5.
int ParseReplies(ParallelChannel& channel, ParseMode mode, LptBidiConditionProc condition);
