// The port table: up to 32 PortContexts in order of addition, their slots,
// and the manual port. A plain container: opening, closing and watching
// live above it. Every operation runs on the service thread.
#pragma once

#include <cstdint>

#include "platform/win32.h"
#include "service/ports/port_context.h"
#include "service/ports/port_handle.h"

struct PortTable {
    uint32_t first;  // memory handles of the contexts, as `prev` and `next` hold them
    uint32_t last;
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
// Refused with code 6 for an unknown name and code 14 for an open port.
bool DeletePort(PortTable& table, const char* name);
// Unlinks and frees a context of the table without any check; the manual
// port is cleared when it is this one.
void RemovePort(PortTable& table, PortContext* context);

void RecordError(PortTable& table, uint32_t key, uint32_t code);
void RecordManualError(PortTable& table, uint32_t code);
bool ClearManualError(PortTable& table, uint32_t code);

// Frees every context.
void FreeAllPorts(PortTable& table);
