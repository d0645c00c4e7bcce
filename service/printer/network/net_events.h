// The named events of a network port: "NMCreate<id>" (link set up),
// "NMRecv<id>" (no datagram being handled) and "NMStatus<id>" (first
// exchange complete). Other processes open them by name; every wait and
// signal here does the same, the stored handles only keep them alive.
#pragma once

#include <cstdint>

#include "service/printer/network/net_records.h"

// Create each event unless its handle is stored: creation not signalled,
// receive signalled. Close: the stored handle, then 0.
void NetCreateCreateEvent(NetQuery& query, uint32_t portId);
void NetCreateRecvEvent(NetQuery& query, uint32_t portId);
void NetCloseCreateEvent(NetQuery& query);
void NetCloseRecvEvent(NetQuery& query);

// Creates "NMStatus<id>" (not signalled) into `netStatusEvent`.
void NetCreateStatusEvent(NetLink& link, uint32_t portId);

// Up to 10 opens 100 ms apart, then up to 1000 ms: true unless it timed out.
bool NetWaitCreateEvent(uint32_t portId);
// Up to 1000 ms; false when the event cannot be opened or stays unsignalled.
bool NetWaitRecvEvent(uint32_t portId);
// Up to 10 opens 300 ms apart, then up to 3000 ms.
bool NetWaitStatusEvent(uint32_t portId);

void NetSignalCreateEvent(uint32_t portId);
void NetSignalRecvEvent(uint32_t portId);
void NetResetRecvEvent(uint32_t portId);
void NetResetStatusEvent(uint32_t portId);
// At a watch start: reset the event when the link holds it, else create it.
void NetResetOrCreateStatusEvent(NetLink& link, uint32_t portId);
// Does nothing until the port's first exchange is complete.
void NetSignalStatusEvent(const NetQuery& query, uint32_t portId);
