// Switching between the fast timer and the watch timer.
#include "service/printer/net_timers.h"

#include "platform/kernel/events.h"
#include "platform/user/timer.h"
#include "service/printer/net_cycle.h"

namespace {

// Keeps one of two window timers running, chosen by whether NetExchangeComplete holds. The fast
// timer's handle is updated in the query, but the watch timer comes in by value, so the caller
// must store the returned one.
constexpr uint32_t kTimerBase = 101;

void Kill(HWND window, uint32_t& timer) {
    if (timer != 0) {
        KillTimer(window, timer);
        timer = 0;
    }
}

}  // namespace

void NetSwitchTimers(HWND window, NetQuery& query, const NetTimers& timers) {
    const UINT id = timers.portId + kTimerBase;
    if (!NetExchangeComplete(query)) {
        Kill(window, timers.watchTimer);
        if (query.fastTimer == 0) {
            query.fastTimer = SetTimer(window, id, query.fastInterval, nullptr);
        }
        return;
    }
    Kill(window, query.fastTimer);
    if (timers.watchTimer == 0) {
        timers.watchTimer = SetTimer(window, id, timers.watchInterval, nullptr);
    }
    if (timers.status2Event != 0) {
        SetEvent(timers.status2Event);
    }
}

void NetStopTimers(HWND window, NetQuery& query, uint32_t& watchTimer) {
    Kill(window, query.fastTimer);
    Kill(window, watchTimer);
}
