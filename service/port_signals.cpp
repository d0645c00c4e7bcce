// The printer information reset, the status event, timers and requests.
#include "service/port_signals.h"

#include <cstring>

#include "platform/kernel/events.h"
#include "service/error_codes.h"
#include "service/printer/net_cycle.h"
#include "service/printer/net_link.h"
#include "service/printer/net_request.h"
#include "service/printer/status_ops.h"

// Resets a port's status, raises its status event and sends its network requests, the last through
// a NetPort copy. LoadNetPort fills the copy, the channel changes it, and StoreNetPort writes it
// back; until then the context holds the old query, link and timer.
void ResetPrinterInformation(PortContext& context) {
    ResetPrinterStatus(context.printerStatus);
}

// Tests the context's own netQuery, so an exchange completed in a NetPort copy counts only after
// StoreNetPort.
void SignalStatusEvent(PortContext& context) {
    if (context.statusEvent != 0 && NetExchangeComplete(context.netQuery)) {
        SetEvent(context.statusEvent);
    }
}

void LoadNetPort(const PortContext& context, NetPort& port) {
    // A byte copy puts no alignment demand on the packed source fields.
    std::memcpy(&port.query, &context.netQuery, sizeof port.query);
    std::memcpy(&port.link, &context.netLink, sizeof port.link);
    port.watchTimer = context.watchTimer;
}

void StoreNetPort(const NetPort& port, PortContext& context) {
    std::memcpy(&context.netQuery, &port.query, sizeof port.query);
    std::memcpy(&context.netLink, &port.link, sizeof port.link);
    context.watchTimer = port.watchTimer;
}

NetTimers TimersOf(NetPort& port, const PortContext& context) {
    // Only the timer comes from the copy; the interval and event are not part of NetPort.
    return NetTimers{context.portId, port.watchTimer, context.watchInterval, context.status2Event};
}

void SendNetRequest(PortTable& table, const PortContext& context, NetPort& port) {
    const uint32_t length = BuildRequest(port.query, context.printerStatus);
    if (!NetSend(port.link, port.query.request, length)) {
        RecordError(table, context.portId, kErrSendFailed);
    }
}
