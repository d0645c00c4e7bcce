// Watch timers, first-open set-up, last-close teardown and ticks.
#include "service/watch.h"

#include "platform/user/timer.h"
#include "service/printer/status_ops.h"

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
        return 1;
    }
    context->watchInterval = interval;
    context->watchTimer = SetTimer(window, context->portId + kFirstPortTimer, interval, nullptr);
    return context->watchTimer != 0 ? 1 : 0;
}

void FirstOpenSetup(HWND, PortContext& context) {
    ResetPrinterStatus(context.printerStatus);
    context.opened = 1;
    context.statusValid = 0;
    context.needFullStatus = 1;
    context.needInfoRead = 1;
}

void LastCloseTeardown(HWND window, PortContext& context) {
    KillTimer(window, context.portId + kFirstPortTimer);
    context.opened = 0;
}

int Tick(PortTable& table, uint32_t portId) {
    return FindPortByKey(table, portId) != nullptr ? 1 : 0;
}
