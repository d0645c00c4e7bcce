// How the service ends: the close that leaves no port open posts WM_DESTROY
// to the service window, and WM_DESTROY deletes "LPT1" and quits the loop.
#pragma once

#include "platform/win32.h"
#include "service/ports/port_table.h"

// Posts WM_DESTROY to `window` when no port in the table is open.
void EndIfNothingOpen(PortTable& table, HWND window);

// The end itself: deletes the first port and quits the message loop.
void EndService(PortTable& table);
