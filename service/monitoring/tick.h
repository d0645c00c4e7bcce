// What the watch timers and the socket notifications run: a local port's
// poll, a network port's next request, and an arriving reply datagram.
#pragma once

#include <cstdint>

#include "platform/win32.h"
#include "service/ports/port_table.h"

// 1, or 0 when the port is gone (code 2 on port 0).
int Tick(PortTable& table, uint32_t portId);

// Reads one datagram from the shared socket and hands it to the port whose
// name is the sender's address: 1 when a port took it, else 0 (dropped).
int SocketNotification(PortTable& table, HWND window);
