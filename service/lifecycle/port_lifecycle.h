// Opening and closing ports, and the manual port the service opens by
// itself for the default printer. The first open and the last close set up
// and tear down what the monitoring needs.
#pragma once

#include <cstdint>

#include "platform/win32.h"
#include "service/ports/port_handle.h"
#include "service/ports/port_table.h"

// The PortHandle, or 0 with code 6 on port 0.
PortHandle OpenPort(PortTable& table, HWND window, const char* name);
// `nameBuffer` holds kPortNameBytes bytes; an empty name is replaced by the
// default printer's port. The port is added when missing, opened, made the
// manual port and watched every 3000 ms.
PortHandle ManualOpen(PortTable& table, HWND window, char* nameBuffer);
// 1 when the port exists, else 0. The close that leaves no port open ends
// the service.
int ClosePort(PortTable& table, HWND window, uint32_t key);
// 0 without a manual port, else 1. Its last close deletes it unless it is
// "LPT1".
int ManualClose(PortTable& table, HWND window);

// Deletes a port that is not open, refused as DeletePort refuses (code 6
// for an unknown name, 14 for an open port). A port may be watched without
// being opened: its watch is stopped first (with its end entry when it
// runs) and what the watch took (timers, the network status event, its use
// of the shared socket) is given back as at a last close.
bool DeletePortAndItsWatch(PortTable& table, HWND window, const char* name);

// Ends the service at the user's or the system's request (a termination
// signal): every open port is closed as its last close would close it (the
// watch stopped, its end entry written), then the service ends as after
// the last close.
void CloseEveryPort(PortTable& table, HWND window);
