// Steps shared by the watch, the tick and the socket notification: the
// printer information reset, the "KSVGetStatus" signal, and a network
// port's timers and the sending of its next request.
#pragma once

#include "service/ports/port_table.h"
#include "service/printer/network/net_records.h"
#include "service/printer/network/net_timers.h"

// The reset values (status 99) in the port's printerStatus.
void ResetPrinterInformation(PortContext& context);

// SetEvent on the port's statusEvent once its network exchange is complete;
// a local port's exchange never is.
void SignalStatusEvent(PortContext& context);

// The port's timers as the network channel switches them.
NetTimers TimersOf(const PortContext& context);

// Builds the request for the current query cycle and sends it; a failed
// send records code 52 on the port.
void SendNetRequest(PortTable& table, PortContext& context);
