// Watch start and stop, first-open set-up and last-close teardown.
#include "service/monitoring/watch.h"

#include "platform/user/timer.h"
#include "service/monitoring/local_poll.h"
#include "service/monitoring/port_signals.h"
#include "service/printer/network/net_cycle.h"
#include "service/printer/network/net_events.h"
#include "service/printer/network/net_link.h"
#include "service/printer/network/net_timers.h"
#include "service/printer/status/status_log.h"

namespace {

int start_local(PortTable& table, HWND window, PortContext& context) {
    context.watchTimer =
        SetTimer(window, context.portId + kFirstPortTimer, context.watchInterval, nullptr);
    if (context.watchTimer == 0) {
        return 0;
    }
    PollLocalPort(table, context);
    SignalStatusEvent(context);
    context.statusValid = 1;
    LogStartEntry(context.logSettings);
    return 1;
}

int start_network(PortTable& table, HWND window, PortContext& context) {
    NetWaitCreateEvent(context.portId);
    int result = 0;
    if (NetSetLinkAddress(context.netLink, context.portName) != 0) {
        NetResetOrCreateStatusEvent(context.netLink, context.portId);
        const SOCKET s = NetOpenSocket(context.netLink, table.sharedSocket);
        if (s != 0) {
            table.sharedSocket = s;
            ++table.sharedSocketUses;
            ResetNetQuery(context.netQuery);
            PrepareNextCycle(context.netQuery, context.printerStatus);
            SendNetRequest(table, context);
            context.watchTimer = NetSwitchTimers(window, context.netQuery, TimersOf(context));
            result = 1;
        }
    }
    if (result == 1) {
        LogStartEntry(context.logSettings);
    }
    return result;
}

// A local port's watch timer has been killed by SetWatch already; a network
// port may still run its fast timer.
void stop_watching(HWND window, PortContext& context) {
    if (context.isLocal == 0) {
        NetStopTimers(window, context.netQuery, context.watchTimer);
        context.watchTimer = 0;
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
    if (context->watchTimer != 0 && context->watchInterval == interval) {
        return 1;
    }
    if (context->watchTimer != 0) {
        KillTimer(window, context->watchTimer);
    }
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
        NetCreateCreateEvent(context.netQuery, context.portId);
        NetCreateRecvEvent(context.netQuery, context.portId);
        NetLinkSetup(context.netLink, window, kFirstSocketNotify + context.portId);
        NetSignalCreateEvent(context.portId);
    }
}

void LastCloseTeardown(PortTable& table, HWND window, PortContext& context) {
    if (context.isLocal == 0) {
        NetStopTimers(window, context.netQuery, context.watchTimer);
        context.watchTimer = 0;
        // Only a port whose watch holds the shared socket gives up a use:
        // a port closed without a watch must not close the socket under
        // the ports still watched.
        SOCKET toClose = 0;
        if (context.netLink.socket != 0 && table.sharedSocketUses > 0) {
            --table.sharedSocketUses;
            if (table.sharedSocketUses == 0) {
                toClose = table.sharedSocket;
                table.sharedSocket = 0;
            }
        }
        NetCloseLink(context.netLink, toClose);
        NetCloseRecvEvent(context.netQuery);
        NetCloseCreateEvent(context.netQuery);
    }
    KillTimer(window, context.portId + kFirstPortTimer);
    context.opened = 0;
}
