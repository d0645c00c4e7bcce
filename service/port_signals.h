// Steps shared by the watch, the tick and the socket notification: the
// printer information reset, the "KSVGetStatus" signal, and a network
// port's working copy with its timers and the sending of its next request.
#pragma once

#include "service/port_table.h"
#include "service/printer/net_records.h"
#include "service/printer/net_timers.h"

// A network port's NetQuery, NetLink and watch timer, aligned. The network
// channel works on their 32-bit fields through references, and inside the
// byte-packed PortContext those fields lie on unaligned addresses; so the
// channel is given this copy, which goes back into the context afterwards.
struct NetPort {
    alignas(8) NetQuery query;
    alignas(8) NetLink link;
    alignas(8) uint32_t watchTimer;
};

void LoadNetPort(const PortContext& context, NetPort& port);
void StoreNetPort(const NetPort& port, PortContext& context);

// The reset values (status 99) in the port's printerStatus.
void ResetPrinterInformation(PortContext& context);

// SetEvent on the port's statusEvent once its network exchange is complete;
// a local port's exchange never is.
void SignalStatusEvent(PortContext& context);

// The port's timers as the network channel switches them.
NetTimers TimersOf(NetPort& port, const PortContext& context);

// Builds the request for the current query cycle and sends it; a failed
// send records code 52 on the port.
void SendNetRequest(PortTable& table, const PortContext& context, NetPort& port);
