// Watching a port: the set-watch operation with the start and stop of
// local and network watches, the set-up at a port's first open and the
// teardown at its last close.
#pragma once

#include <cstdint>

#include "platform/win32.h"
#include "service/ports/port_table.h"

// Timer ids: portId + 101, so 101..132.
inline constexpr UINT kFirstPortTimer = 101;
inline constexpr UINT kLastPortTimer = kFirstPortTimer + kMaxPorts - 1;

// Socket notifications: WM_USER + 100 + portId.
inline constexpr UINT kFirstSocketNotify = WM_USER + 100;
inline constexpr UINT kLastSocketNotify = kFirstSocketNotify + kMaxPorts - 1;

// 0 when the key names no port or the watch cannot start, else 1. The same
// interval on a running watch timer changes nothing; interval 0 stops the
// watch (with an end entry in the log) and keeps watchInterval.
int SetWatch(PortTable& table, HWND window, uint32_t key, uint32_t interval);

// True while the port's watch timer, or a network port's fast timer, runs.
bool WatchRunning(const PortContext& context);

// Printer information reset and the open flags; for a network port also
// its events and link for the service window.
void FirstOpenSetup(HWND window, PortContext& context);

// Stops the timers; a network port gives up its share of the shared socket
// (closed with its last user) and its events.
void LastCloseTeardown(PortTable& table, HWND window, PortContext& context);
