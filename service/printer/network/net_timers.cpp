// Switching between the fast timer and the watch timer.
#include "service/printer/network/net_timers.h"

#include "platform/win32.h"
#include "service/printer/network/net_cycle.h"

namespace {

constexpr uint32_t kTimerBase = 101;

// Answers 0, the value to store for the killed timer.
uint32_t KillIfRunning(HWND window, uint32_t timer) {
    if (timer != 0) {
        KillTimer(window, timer);
    }
    return 0;
}

}  // namespace

uint32_t NetSwitchTimers(HWND window, NetQuery& query, const NetTimers& timers) {
    const UINT id = timers.portId + kTimerBase;
    if (!NetExchangeComplete(query)) {
        KillIfRunning(window, timers.watchTimer);
        if (query.fastTimer == 0) {
            query.fastTimer = SetTimer(window, id, query.fastInterval, nullptr);
        }
        return 0;
    }
    query.fastTimer = KillIfRunning(window, query.fastTimer);
    uint32_t watchTimer = timers.watchTimer;
    if (watchTimer == 0) {
        watchTimer = SetTimer(window, id, timers.watchInterval, nullptr);
    }
    if (timers.status2Event != 0) {
        SetEvent(timers.status2Event);
    }
    return watchTimer;
}

void NetStopTimers(HWND window, NetQuery& query, uint32_t watchTimer) {
    query.fastTimer = KillIfRunning(window, query.fastTimer);
    KillIfRunning(window, watchTimer);
}
