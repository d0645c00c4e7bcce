// The port table: up to 32 PortContexts in order of addition, their slots,
// and the manual port. Every operation runs on the service thread.
#pragma once

#include <cstdint>

#include "platform/base/win32_types.h"
#include "service/ports/port_context.h"
#include "service/ports/port_handle.h"

struct PortTable {
    HGLOBAL first;  // memory handles of the contexts, as `prev` and `next` hold them
    HGLOBAL last;
    uint32_t count;
    bool slotUsed[kMaxPorts];
    PortContext* manualPort;
    // The one UDP socket of all watched network ports, 0 when none is open,
    // and the number of network watches that use it.
    uint32_t sharedSocket;
    uint32_t sharedSocketUses;
};

// The literal port that is added at start and deleted at the end.
inline constexpr const char* kFirstPortName = "LPT1";

// Names are equal when they match after one trailing ':' is taken off each.
bool PortNamesEqual(const char* a, const char* b);

PortContext* FindPortByName(PortTable& table, const char* name);
// Records code 2 on port 0 when the key's portId names no port.
PortContext* FindPortByKey(PortTable& table, uint32_t key);
PortContext* FindFirstSuspended(PortTable& table);
bool AnyPortOpen(PortTable& table);
// The context after `context` in table order (first when null), or null.
PortContext* NextPort(PortTable& table, const PortContext* context);

// Success also when the name is already there (code 13 on port 0). A name
// that does not fit `portName` (520 bytes or more) is refused.
bool AddPort(PortTable& table, const char* name);
bool DeletePort(PortTable& table, const char* name);
// The PortHandle, or 0 with code 6 on port 0.
PortHandle OpenPort(PortTable& table, HWND window, const char* name);
// `nameBuffer` holds kPortNameBytes bytes; an empty name is replaced by the
// default printer's port.
PortHandle ManualOpen(PortTable& table, HWND window, char* nameBuffer);
// 1 when the port exists, else 0.
int ClosePort(PortTable& table, HWND window, uint32_t key);
// 0 without a manual port, else 1.
int ManualClose(PortTable& table, HWND window);

void RecordError(PortTable& table, uint32_t key, uint32_t code);
void RecordManualError(PortTable& table, uint32_t code);
bool ClearManualError(PortTable& table, uint32_t code);

// The port of the default printer from the profile into `out`
// (kPortNameBytes bytes); manual error 4 while no default printer is set.
void DefaultPrinterPort(PortTable& table, char* out);

// Frees every context (the end of the service).
void FreeAllPorts(PortTable& table);
