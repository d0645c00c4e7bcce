// The local parallel port's kind: a timer at the watch interval and a poll
// through the parallel-port query channel at the start and on every tick.
#include "platform/win32.h"
#include "service/monitoring/local_poll.h"
#include "service/monitoring/port_kind.h"
#include "service/monitoring/port_signals.h"
#include "service/monitoring/watch.h"
#include "service/printer/parallel/parallel_channel.h"
#include "service/printer/status/status_log.h"

namespace {

// Polls and tells the waiting clients; a local port's information is always
// as valid as its last poll.
void poll_and_signal(PortTable& table, PortContext& context) {
    PollLocalPort(table, context);
    SignalStatusEvent(context);
    context.statusValid = 1;
}

int start_watch(PortTable& table, HWND window, PortContext& context) {
    context.watchTimer =
        SetTimer(window, context.portId + kFirstPortTimer, context.watchInterval, nullptr);
    if (context.watchTimer == 0) {
        return 0;
    }
    poll_and_signal(table, context);
    LogStartEntry(context.logSettings);
    return 1;
}

// SetWatch has killed the watch timer already; nothing else runs.
void stop_watch(HWND, PortContext&) {}

// Nothing beyond the common set-up and teardown.
void first_open(HWND, PortContext&) {}
void last_close(PortTable&, HWND, PortContext&) {}

void tick(PortTable& table, PortContext& context) {
    poll_and_signal(table, context);
}

// From the channel's last reply: the model name and class, and the
// description when the model is known.
// From what this port's own printer has told the channel; a port the
// channel has heard nothing from keeps what its record holds.
void refresh_model(PortContext& context) {
    PrinterStatus& record = context.printerStatus;
    const ParallelConversation* talk =
        ParallelConversationFor(ServiceParallelChannel(), context.portName);
    if (talk != nullptr &&
        ParallelModelRead(*talk, record.modelName, sizeof record.modelName, record.modelClass)) {
        ParallelDescriptionRead(*talk, record.description, sizeof record.description);
    }
}

// Every poll completes before the request that started it returns.
bool waits_for_first_exchange(const PortContext&) {
    return false;
}

}  // namespace

const PortKindOps kLocalPortOps = {
    .startWatch = start_watch,
    .stopWatch = stop_watch,
    .firstOpen = first_open,
    .lastClose = last_close,
    .tick = tick,
    .refreshModel = refresh_model,
    .waitsForFirstExchange = waits_for_first_exchange,
    .suspendable = true,
};
