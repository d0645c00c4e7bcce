// The timer switch of a network port: the 500 ms fast timer while the first
// exchange runs, the watch timer once it is complete. Both use the
// identifier portId + 101, so only one of them runs at a time.
#pragma once

#include <cstdint>

#include "platform/win32.h"
#include "service/printer/network/net_records.h"

// The port's timers as its context holds them (by value: the context's
// fields are unaligned).
struct NetTimers {
    uint32_t portId;
    uint32_t watchTimer;
    uint32_t watchInterval;
    HANDLE status2Event;  // "KSVGetStatus2" of the port, 0 when none
};

// Exchange under way: the fast timer replaces the watch timer. Complete:
// the watch timer replaces the fast timer and "KSVGetStatus2" is signalled.
// Answers the watch timer to store, 0 while the fast timer runs.
uint32_t NetSwitchTimers(HWND window, NetQuery& query, const NetTimers& timers);

// Kills whichever of the two runs; the fast timer is stored as 0 and the
// caller stores 0 for the watch timer.
void NetStopTimers(HWND window, NetQuery& query, uint32_t watchTimer);
