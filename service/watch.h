// Watch bookkeeping of a port (its timer, `watchTimer`, `watchInterval`),
// the set-up at its first open, the teardown at its last close, and the
// timer tick. The printer conversation itself belongs to the monitoring
// cycle built on these.
#pragma once

#include <cstdint>

#include "platform/base/win32_types.h"
#include "service/port_table.h"

// Timer ids: portId + 101, so 101..132.
inline constexpr UINT kFirstPortTimer = 101;
inline constexpr UINT kLastPortTimer = kFirstPortTimer + kMaxPorts - 1;

// 0 when the key names no port or the timer cannot start, else 1.
int SetWatch(PortTable& table, HWND window, uint32_t key, uint32_t interval);
void FirstOpenSetup(HWND window, PortContext& context);
void LastCloseTeardown(HWND window, PortContext& context);
// 1, or 0 when the port is gone (code 2 on port 0).
int Tick(PortTable& table, uint32_t portId);
