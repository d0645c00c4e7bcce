// Watch start and stop, first-open set-up and last-close teardown.
#include "service/monitoring/watch.h"

#include "platform/win32.h"
#include "service/monitoring/port_kind.h"
#include "service/monitoring/port_signals.h"
#include "service/printer/status/status_log.h"

// Starts, changes and stops the watch of one port, and runs the steps at its first open and last
// close. The common part is done here and the rest goes through the port's PortKindOps. SetWatch
// kills and clears a running watch timer before it calls the kind, and startWatch relies on that.
int SetWatch(PortTable& table, HWND window, uint32_t key, uint32_t interval) {
    PortContext* context = FindPortByKey(table, key);
    if (context == nullptr) {
        return 0;
    }
    // A network port still on its fast timer has watchTimer 0, so the same interval starts its
    // watch again.
    if (context->watchTimer != 0 && context->watchInterval == interval) {
        return 1;
    }
    if (context->watchTimer != 0) {
        KillTimer(window, context->watchTimer);
    }
    context->watchTimer = 0;
    const PortKindOps& kind = PortKindOf(*context);
    if (interval == 0) {
        kind.stopWatch(window, *context);
        LogEndEntry(context->logSettings);
        return 1;
    }
    // Stored before the start because TimersOf reads the interval from the context.
    context->watchInterval = interval;
    return kind.startWatch(table, window, *context);
}

bool WatchRunning(const PortContext& context) {
    return context.watchTimer != 0 || context.netQuery.fastTimer != 0;
}

void FirstOpenSetup(HWND window, PortContext& context) {
    ResetPrinterInformation(context);
    context.opened = 1;
    context.statusValid = 0;
    context.needFullStatus = 1;
    context.needInfoRead = 1;
    PortKindOf(context).firstOpen(window, context);
}

void LastCloseTeardown(PortTable& table, HWND window, PortContext& context) {
    PortKindOf(context).lastClose(table, window, context);
    // The id is computed, since a network port's lastClose has already zeroed watchTimer: port 3
    // has timer 104.
    KillTimer(window, context.portId + kFirstPortTimer);
    context.opened = 0;
}
