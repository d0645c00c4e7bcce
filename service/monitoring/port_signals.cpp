// The printer information reset, the status event, timers and requests.
#include "service/monitoring/port_signals.h"

#include "platform/win32.h"
#include "service/ports/error_codes.h"
#include "service/printer/network/net_cycle.h"
#include "service/printer/network/net_link.h"
#include "service/printer/network/net_request.h"
#include "service/printer/status/status_ops.h"

// Steps that the watch start, the tick and the socket notification share, each working directly on
// the caller's PortContext. A request is built from the port's query and status records and sent
// over its link; the same query decides whether the status event may be raised.
void ResetPrinterInformation(PortContext& context) {
    ResetPrinterStatus(context.printerStatus);
}

void SignalStatusEvent(PortContext& context) {
    if (context.statusEvent != 0 && NetExchangeComplete(context.netQuery)) {
        SetEvent(ULongToHandle(context.statusEvent));
    }
}

NetTimers TimersOf(const PortContext& context) {
    return NetTimers{context.portId, context.watchTimer, context.watchInterval,
                     ULongToHandle(context.status2Event)};
}

void SendNetRequest(PortTable& table, PortContext& context) {
    const uint32_t length = BuildRequest(context.netQuery, context.printerStatus);
    if (!NetSend(context.netLink, context.netQuery.request, length)) {
        // Nothing is returned to the caller: a network watch start goes on to set its timers even
        // when this first send failed.
        RecordError(table, context.portId, kErrSendFailed);
    }
}
