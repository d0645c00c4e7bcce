// The network port's kind: request datagrams over the shared UDP socket on
// the fast timer until the first exchange is complete, then on the watch
// timer; the replies come as socket notifications (tick.cpp).
#include "service/monitoring/port_kind.h"
#include "service/monitoring/port_signals.h"
#include "service/monitoring/watch.h"
#include "service/printer/network/net_cycle.h"
#include "service/printer/network/net_events.h"
#include "service/printer/network/net_link.h"
#include "service/printer/network/net_reads.h"
#include "service/printer/network/net_timers.h"
#include "service/printer/status/status_log.h"

namespace {

// Gives up the port's use of the shared socket when it holds one: the
// socket to close when that was its last use, else 0.
SOCKET give_up_socket_use(PortTable& table, bool holdsUse) {
    if (!holdsUse || table.sharedSocketUses == 0) {
        return 0;
    }
    --table.sharedSocketUses;
    if (table.sharedSocketUses != 0) {
        return 0;
    }
    const SOCKET last = table.sharedSocket;
    table.sharedSocket = 0;
    return last;
}

// A watch that cannot start keeps nothing: its status event and its use of
// the socket go, and the link keeps only what the port's open set up.
void give_back_link(PortTable& table, NetLink& link, bool holdsUse) {
    const uint32_t size = link.linkSize;
    const uint32_t window = link.window;
    const uint32_t message = link.message;
    NetCloseLink(link, give_up_socket_use(table, holdsUse));
    link.linkSize = size;
    link.window = window;
    link.message = message;
}

int start_watch(PortTable& table, HWND window, PortContext& context) {
    NetWaitCreateEvent(context.portId);
    if (NetSetLinkAddress(context.netLink, context.portName) == 0) {
        return 0;
    }
    NetResetOrCreateStatusEvent(context.netLink, context.portId);
    // A restarted watch keeps the use of the socket it already holds: each
    // port gives up one use at its last close.
    const bool holdsSocket = context.netLink.socket != 0;
    const SOCKET s = NetOpenSocket(context.netLink, table.sharedSocket);
    if (s == 0) {
        give_back_link(table, context.netLink, holdsSocket);
        return 0;
    }
    table.sharedSocket = s;
    if (!holdsSocket) {
        ++table.sharedSocketUses;
    }
    ResetNetQuery(context.netQuery);
    PrepareNextCycle(context.netQuery, context.printerStatus);
    SendNetRequest(table, context);
    context.watchTimer = NetSwitchTimers(window, context.netQuery, TimersOf(context));
    LogStartEntry(context.logSettings);
    return 1;
}

// The fast timer may still run.
void stop_watch(HWND window, PortContext& context) {
    NetStopTimers(window, context.netQuery, context.watchTimer);
    context.watchTimer = 0;
    NetResetStatusEvent(context.portId);
}

void first_open(HWND window, PortContext& context) {
    NetCreateCreateEvent(context.netQuery, context.portId);
    NetCreateRecvEvent(context.netQuery, context.portId);
    NetLinkSetup(context.netLink, window, kFirstSocketNotify + context.portId);
    NetSignalCreateEvent(context.portId);
}

void last_close(PortTable& table, HWND window, PortContext& context) {
    NetStopTimers(window, context.netQuery, context.watchTimer);
    context.watchTimer = 0;
    // Only a port whose watch holds the shared socket gives up a use: a
    // port closed without a watch must not close the socket under the
    // ports still watched.
    NetCloseLink(context.netLink, give_up_socket_use(table, context.netLink.socket != 0));
    NetCloseRecvEvent(context.netQuery);
    NetCloseCreateEvent(context.netQuery);
}

// Gives the last reply its time, restarts an exchange whose status went
// unanswered, and sends the next request.
void tick(PortTable& table, PortContext& context) {
    NetWaitRecvEvent(context.portId);
    CheckUnansweredStatus(context.netQuery, context.printerStatus);
    PrepareNextCycle(context.netQuery, context.printerStatus);
    SendNetRequest(table, context);
}

void refresh_model(PortContext& context) {
    NetModelRead(context.printerStatus, context.netQuery);
}

// No watch timer runs while the first exchange is under way.
bool waits_for_first_exchange(const PortContext& context) {
    return context.watchTimer == 0 && context.status2Event == 0;
}

}  // namespace

const PortKindOps kNetworkPortOps = {
    .startWatch = start_watch,
    .stopWatch = stop_watch,
    .firstOpen = first_open,
    .lastClose = last_close,
    .tick = tick,
    .refreshModel = refresh_model,
    .waitsForFirstExchange = waits_for_first_exchange,
    .suspendable = false,
};
