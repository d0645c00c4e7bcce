// The polling pass of a local port: status read, information read when
// needed, change detection, and a log entry when the status changed.
#pragma once

#include "service/ports/port_table.h"

// "プリンタ情報を正しく受信できませんでした。" and "ﾌﾟﾘﾝﾀWardex": shown when a read is
// still busy after kMaxReadCalls calls.
inline constexpr const char* kNotReceivedText =
    "\x83v\x83\x8a\x83\x93\x83^\x8f\xee\x95\xf1\x82\xf0\x90\xb3\x82\xb5\x82\xad\x8e\xf3\x90M"
    "\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42";
inline constexpr const char* kNotReceivedCaption = "\xcc\xdf\xd8\xdd\xc0Wardex";

// Calls of one read while the printer answers busy, the first included.
inline constexpr int kMaxReadCalls = 11;

// The maker text a supported printer reports.
inline constexpr const char* kSupportedMaker = "TAVRO";

// A suspended port is not polled (code 10 on port 0); a channel that cannot
// be opened leaves the information as it was.
void PollLocalPort(PortTable& table, PortContext& context);

// After a successful read: asks for an information read when the error
// flag, sub-status or paper source moved, or the status is 1; remembers
// them; the next status read is no full read.
void CheckForChange(PortContext& context);
