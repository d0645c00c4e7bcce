// The state of the one service instance, owned by its thread.
#pragma once

#include "platform/win32.h"
#include "service/ports/port_table.h"

struct ServiceState {
    HWND window;
    PortTable ports;
};

ServiceState& Service();
