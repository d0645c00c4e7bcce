// Port opens and closes, plain and manual.
#include "service/lifecycle/port_lifecycle.h"

#include "platform/win32.h"
#include "service/lifecycle/service_end.h"
#include "service/monitoring/watch.h"
#include "service/ports/default_printer.h"
#include "service/ports/error_codes.h"

namespace {

constexpr uint32_t kManualWatchMs = 3000;

// Open steps shared by OpenPort and ManualOpen.
PortContext* open_by_name(PortTable& table, HWND window, const char* name) {
    PortContext* context = FindPortByName(table, name);
    if (context == nullptr) {
        RecordError(table, 0, kErrNoSuchName);
        return nullptr;
    }
    // At kMaxOpenCount a further open still succeeds but is not counted, so that many closes are
    // enough to reach 0.
    if (context->openCount < kMaxOpenCount) {
        ++context->openCount;
    }
    if (context->openCount == 1) {
        FirstOpenSetup(window, *context);
    }
    return context;
}

// Lowers the open count; true when it reached 0 (also when it was 0), after
// the watch has been stopped and the teardown has run.
bool close_once(PortTable& table, HWND window, PortContext& context) {
    if (context.openCount > 0) {
        --context.openCount;
    }
    if (context.openCount > 0) {
        return false;
    }
    SetWatch(table, window, context.portId, 0);
    LastCloseTeardown(table, window, context);
    return true;
}

}  // namespace

PortHandle OpenPort(PortTable& table, HWND window, const char* name) {
    PortContext* context = open_by_name(table, window, name);
    return context != nullptr ? MakePortHandle(context->openCount, context->portId) : 0;
}

PortHandle ManualOpen(PortTable& table, HWND window, char* nameBuffer) {
    char defaultPort[kPortNameBytes];
    DefaultPrinterPort(table, defaultPort);
    // A caller's own name is accepted only when it equals the default printer's port; otherwise
    // the open fails before the table is touched.
    if (nameBuffer[0] == '\0') {
        lstrcpynA(nameBuffer, defaultPort, kPortNameBytes);
    } else if (!PortNamesEqual(nameBuffer, defaultPort)) {
        return 0;
    }
    if (FindPortByName(table, nameBuffer) == nullptr && !AddPort(table, nameBuffer)) {
        return 0;
    }
    PortContext* context = open_by_name(table, window, nameBuffer);
    if (context == nullptr) {
        return 0;
    }
    table.manualPort = context;
    SetWatch(table, window, context->portId, kManualWatchMs);
    return MakePortHandle(context->openCount, context->portId);
}

int ClosePort(PortTable& table, HWND window, uint32_t key) {
    PortContext* context = FindPortByKey(table, key);
    if (context == nullptr) {
        return 0;
    }
    if (close_once(table, window, *context)) {
        EndIfNothingOpen(table, window);
    }
    return 1;
}

int ManualClose(PortTable& table, HWND window) {
    PortContext* context = table.manualPort;
    if (context == nullptr) {
        return 0;
    }
    if (!close_once(table, window, *context)) {
        return 1;
    }
    // The name is compared while the entry is still in the table. The first port stays, since
    // EndService deletes it at the end.
    if (!PortNamesEqual(context->portName, kFirstPortName)) {
        RemovePort(table, context);
    }
    table.manualPort = nullptr;
    EndIfNothingOpen(table, window);
    return 1;
}

bool DeletePortAndItsWatch(PortTable& table, HWND window, const char* name) {
    PortContext* context = FindPortByName(table, name);
    if (context != nullptr && context->openCount == 0) {
        if (WatchRunning(*context)) {
            SetWatch(table, window, context->portId, 0);
        }
        LastCloseTeardown(table, window, *context);
    }
    // Reached for unknown and open ports as well, so that DeletePort makes the refusal and records
    // its code.
    return DeletePort(table, name);
}

void CloseEveryPort(PortTable& table, HWND window) {
    for (PortContext* context = NextPort(table, nullptr); context != nullptr;
         context = NextPort(table, context)) {
        // The manual port is left for after the loop, because ManualClose can remove its entry
        // from the table during the walk.
        if (context->openCount > 0 && context != table.manualPort) {
            // One close is then enough however often the port was opened: a count of 5 becomes 1,
            // and close_once takes it to 0.
            context->openCount = 1;
            close_once(table, window, *context);
        }
    }
    if (table.manualPort != nullptr) {
        table.manualPort->openCount = 1;
        ManualClose(table, window);
    } else {
        // ManualClose makes this call itself, so it is needed here only without a manual port.
        EndIfNothingOpen(table, window);
    }
}
