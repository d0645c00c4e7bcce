// Timer ticks and socket notifications.
#include "service/monitoring/tick.h"

#include <cstring>

#include "service/monitoring/port_kind.h"
#include "service/monitoring/port_signals.h"
#include "service/printer/network/net_events.h"
#include "service/printer/network/net_link.h"
#include "service/printer/network/net_reply.h"
#include "service/printer/network/net_timers.h"
#include "service/printer/status/status_log.h"
#include "service/trace.h"

namespace {

// The status item of the network query masks.
constexpr uint32_t kStatusItem = 0x04;

}  // namespace

int Tick(PortTable& table, uint32_t portId) {
    PortContext* context = FindPortByKey(table, portId);
    if (context == nullptr) {
        return 0;
    }
    // Taken before the call because the kind's tick changes printerStatus in place. A network tick
    // mainly sends, so the status in its reply shows up later, in SocketNotification.
    const uint32_t statusBefore = context->printerStatus.status;
    PortKindOf(*context).tick(table, *context);
    KSV_TRACE("poll of port %u (%s): status %u", portId, context->portName,
              context->printerStatus.status);
    if (context->printerStatus.status != statusBefore) {
        KSV_TRACE("port %u (%s): status %u -> %u", portId, context->portName, statusBefore,
                  context->printerStatus.status);
    }
    return 1;
}

int SocketNotification(PortTable& table, HWND window) {
    uint8_t datagram[kDatagramBytes];
    char sender[kSenderText];
    const int length = NetReceive(table.sharedSocket, datagram, sender);
    // Only a negative length means nothing was read; a datagram of length 0 goes on as an empty
    // reply.
    if (length < 0) {
        return 0;
    }
    PortContext* context = FindPortByName(table, sender);
    KSV_TRACE("datagram of %d bytes from %s: %s", length, sender,
              context != nullptr ? "taken" : "no such port, dropped");
    if (context == nullptr) {
        return 0;
    }
    NetQuery& query = context->netQuery;
    const size_t received = static_cast<size_t>(length);
    std::memcpy(query.reply, datagram, received);
    // A reply that fills the buffer gets no terminator, which is why ParseReply is given the
    // length as well.
    if (received < sizeof query.reply) {
        query.reply[received] = 0;
    }
    // Paired with NetSignalRecvEvent below: the parse, the log entry and the timer switch lie
    // between the two, and a network tick calls NetWaitRecvEvent for the same portId before it
    // works on the query.
    NetResetRecvEvent(context->portId);
    const uint32_t statusBefore = context->printerStatus.status;
    const bool knownBefore = (query.knownMask & kStatusItem) != 0;
    ParseReply(query, context->printerStatus, query.reply, received);
    query.reply[0] = 0;
    const bool knownNow = (query.knownMask & kStatusItem) != 0;
    // A status that was already known is logged only when its number changes, so 3 followed by 3
    // adds no entry. One not known before is logged as soon as its bit appears, as when knownMask
    // goes from 0x03 to 0x07, even if the number equals the reset value.
    if (knownBefore ? context->printerStatus.status != statusBefore : knownNow) {
        KSV_TRACE("port %u (%s): status %u -> %u", context->portId, context->portName, statusBefore,
                  context->printerStatus.status);
        LogStatusEntry(context->logSettings, context->printerStatus, nullptr);
    }
    NetSignalStatusEvent(query, context->portId);
    // Must follow ParseReply, since the parsed query decides which timer runs. The result is
    // stored because the next TimersOf call passes it on.
    context->watchTimer = NetSwitchTimers(window, query, TimersOf(*context));
    NetSignalRecvEvent(context->portId);
    SignalStatusEvent(*context);
    context->statusValid = 1;
    return 1;
}
