// Watch start and stop, first-open set-up and last-close teardown.
#include "service/watch.h"

#include "platform/user/timer.h"
#include "service/local_poll.h"
#include "service/port_signals.h"
#include "service/printer/net_cycle.h"
#include "service/printer/net_events.h"
#include "service/printer/net_link.h"
#include "service/printer/net_timers.h"
#include "service/printer/status_log.h"

namespace {

// Starts, restarts and stops the watch of one port, and sets up and tears down what the port holds
// between its first open and last close. SetWatch finds the port, ends a running timer and then
// branches on isLocal; a non-zero watchTimer marks a running watch. For a network port
// FirstOpenSetup has to come first, because the start works on the link and events prepared there.
// Network ports share one socket through the table, with its uses counted in sharedSocketUses.
int start_local(PortTable& table, HWND window, PortContext& context) {
    // The timer id carries the port: port 3 gets 104, and the window procedure subtracts 101
    // again. The null callback makes the timer arrive as WM_TIMER.
    context.watchTimer =
        SetTimer(window, context.portId + kFirstPortTimer, context.watchInterval, nullptr);
    if (context.watchTimer == 0) {
        return 0;
    }
    // Polls at once, so that the first status does not wait for a whole interval.
    PollLocalPort(table, context);
    SignalStatusEvent(context);
    context.statusValid = 1;
    LogStartEntry(context.logSettings);
    return 1;
}

int start_network(PortTable& table, HWND window, PortContext& context) {
    NetWaitCreateEvent(context.portId);
    NetPort port;
    LoadNetPort(context, port);
    int result = 0;
    if (NetSetLinkAddress(port.link, context.portName) != 0) {
        NetResetOrCreateStatusEvent(port.link, context.portId);
        const SOCKET s = NetOpenSocket(port.link, table.sharedSocket);
        if (s != 0) {
            table.sharedSocket = s;
            ++table.sharedSocketUses;
            ResetNetQuery(port.query);
            PrepareNextCycle(port.query, context.printerStatus);
            SendNetRequest(table, context, port);
            NetSwitchTimers(window, port.query, TimersOf(port, context));
            result = 1;
        }
    }
    StoreNetPort(port, context);
    if (result == 1) {
        LogStartEntry(context.logSettings);
    }
    return result;
}

// A local port's watch timer has been killed by SetWatch already; a network
// port may still run its fast timer.
void stop_watching(HWND window, PortContext& context) {
    if (context.isLocal == 0) {
        NetPort port;
        LoadNetPort(context, port);
        NetStopTimers(window, port.query, port.watchTimer);
        StoreNetPort(port, context);
        NetResetStatusEvent(context.portId);
    }
    LogEndEntry(context.logSettings);
}

}  // namespace

int SetWatch(PortTable& table, HWND window, uint32_t key, uint32_t interval) {
    PortContext* context = FindPortByKey(table, key);
    if (context == nullptr) {
        return 0;
    }
    // Both tests are needed, as watchInterval outlives a stop: after 5000 and then 0, a second
    // 5000 finds watchTimer 0 and starts again.
    if (context->watchTimer != 0 && context->watchInterval == interval) {
        return 1;
    }
    if (context->watchTimer != 0) {
        KillTimer(window, context->watchTimer);
    }
    // Cleared before the start, so that a network start that fails leaves 0 and the same interval
    // can be tried again.
    context->watchTimer = 0;
    if (interval == 0) {
        stop_watching(window, *context);
        return 1;
    }
    context->watchInterval = interval;
    return context->isLocal != 0 ? start_local(table, window, *context)
                                 : start_network(table, window, *context);
}

void FirstOpenSetup(HWND window, PortContext& context) {
    ResetPrinterInformation(context);
    context.opened = 1;
    context.statusValid = 0;
    context.needFullStatus = 1;
    context.needInfoRead = 1;
    if (context.isLocal == 0) {
        NetPort port;
        LoadNetPort(context, port);
        NetCreateCreateEvent(port.query, context.portId);
        NetCreateRecvEvent(port.query, context.portId);
        NetLinkSetup(port.link, window, kFirstSocketNotify + context.portId);
        StoreNetPort(port, context);
        NetSignalCreateEvent(context.portId);
    }
}

void LastCloseTeardown(PortTable& table, HWND window, PortContext& context) {
    if (context.isLocal == 0) {
        NetPort port;
        LoadNetPort(context, port);
        NetStopTimers(window, port.query, port.watchTimer);
        // Only a port whose watch holds the shared socket gives up a use:
        // a port closed without a watch must not close the socket under
        // the ports still watched.
        SOCKET toClose = 0;
        if (port.link.socket != 0 && table.sharedSocketUses > 0) {
            --table.sharedSocketUses;
            if (table.sharedSocketUses == 0) {
                toClose = table.sharedSocket;
                table.sharedSocket = 0;
            }
        }
        NetCloseLink(port.link, toClose);
        NetCloseRecvEvent(port.query);
        NetCloseCreateEvent(port.query);
        StoreNetPort(port, context);
    }
    KillTimer(window, context.portId + kFirstPortTimer);
    context.opened = 0;
}
