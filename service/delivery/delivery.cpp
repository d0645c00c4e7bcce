// Printer information and model replies, status events, suspension.
#include "service/delivery/delivery.h"

#include <cstring>

#include "platform/win32.h"
#include "service/lifecycle/port_lifecycle.h"
#include "service/monitoring/port_kind.h"
#include "service/ports/error_codes.h"
#include "service/printer/status/status_log.h"

namespace {

// Serves client requests from the PrinterStatus record that monitoring keeps in each PortContext.
// A request that comes too early gets -1 and leaves a named event in the context; the client waits
// on it and asks again, and the answered read closes it. Suspend shows a substituted status in the
// record, SetMonitorState updates it while the client prints, and Resume writes the client's final
// values back and clears the flag. Those last two find their port by its suspended flag, so they
// do nothing when no port is suspended.
constexpr const char* kStatusEventName = "KSVGetStatus";
constexpr const char* kStatus2EventName = "KSVGetStatus2";
constexpr uint8_t kNoModelClass = 255;
// An error status that never sets errorFlag.
constexpr uint32_t kStatusWithoutErrorFlag = 32;

// A new handle of the named event (manual reset, not signalled) in place of
// `old`, which is closed after the new one is open, so that a shared event
// never vanishes in between. Both as the context's fields hold them.
uint32_t replace_event(uint32_t old, const char* name) {
    // CreateEventA opens the existing object when the name is already in use, so the new handle
    // can refer to the same event as `old`. On failure the result is 0, and `old` is closed all
    // the same.
    const HANDLE fresh = CreateEventA(nullptr, TRUE, FALSE, name);
    if (old != 0) {
        CloseHandle(ULongToHandle(old));
    }
    return HandleToULong(fresh);
}

// 0 for the field that held `handle`.
uint32_t close_event(uint32_t handle) {
    if (handle != 0) {
        CloseHandle(ULongToHandle(handle));
    }
    return 0;
}

// The manual port, opened for the default printer when there is none yet;
// null when that open fails. `openedNow`: it was opened just now, and
// "KSVGetStatus" was created for it.
PortContext* manual_port(PortTable& table, HWND window, bool& openedNow) {
    openedNow = false;
    if (table.manualPort != nullptr) {
        return table.manualPort;
    }
    // The empty name makes ManualOpen fill in the default printer's port.
    char name[kPortNameBytes] = {};
    if (ManualOpen(table, window, name) == 0 || table.manualPort == nullptr) {
        return nullptr;
    }
    openedNow = true;
    table.manualPort->statusEvent = replace_event(table.manualPort->statusEvent, kStatusEventName);
    return table.manualPort;
}

void apply_substitution(PrinterStatus& record, uint32_t status) {
    // Both fields are set together: a status up to kLastNonErrorStatus becomes kPrintingStatus
    // with flag 1, a higher one is kept with flag 0. `status` is a copy, so Suspend can pass the
    // record's own status.
    const bool noError = status <= kLastNonErrorStatus;
    record.status = noError ? kPrintingStatus : status;
    record.printingFlag = noError ? 1 : 0;
}

}  // namespace

int ReadPrinterInformation(PortTable& table, HWND window, PortChoice port, uint8_t* reply) {
    PortContext* context = nullptr;
    if (port.manual) {
        bool openedNow = false;
        context = manual_port(table, window, openedNow);
        if (context == nullptr) {
            return 0;
        }
        // The request that opened the port ends here even if the open has already filled the
        // record. The client's next request finds the manual port present and goes on to the
        // checks below.
        if (openedNow) {
            return -1;
        }
    } else {
        context = FindPortByKey(table, port.key);
        if (context == nullptr) {
            return 0;
        }
        // A local port never takes this branch, because its waitsForFirstExchange returns false.
        if (PortKindOf(*context).waitsForFirstExchange(*context)) {
            context->status2Event = replace_event(context->status2Event, kStatus2EventName);
            return -1;
        }
    }
    // Tested before statusValid, so a port without a watch interval reports kErrNeverWatched
    // whatever statusValid says.
    if (context->watchInterval == 0) {
        context->lastError = kErrNeverWatched;
        return 0;
    }
    if (context->statusValid == 0) {
        context->lastError = kErrNothingYet;
        return 0;
    }
    // Set before the copy, so that the reply carries it too.
    context->printerStatus.portIsLocal = context->isLocal;
    std::memcpy(reply, &context->printerStatus, sizeof(PrinterStatus));
    // The client has its answer, so both events are given up. Storing the returned 0 keeps a
    // handle from being closed twice.
    context->statusEvent = close_event(context->statusEvent);
    context->status2Event = close_event(context->status2Event);
    return 1;
}

int ReadModel(PortTable& table, HWND window, PortChoice port, uint8_t* reply) {
    PortContext* context = nullptr;
    if (port.manual) {
        bool openedNow = false;
        context = manual_port(table, window, openedNow);
        if (context == nullptr) {
            return 0;
        }
        if (openedNow) {
            return -1;
        }
    } else {
        context = FindPortByKey(table, port.key);
        if (context == nullptr) {
            return 0;
        }
    }
    // Neither watchInterval nor statusValid is tested here, so a port that was never watched still
    // answers with what refreshModel leaves in the record.
    PortKindOf(*context).refreshModel(*context);
    const PrinterStatus& record = context->printerStatus;
    // Three fields go to their PrinterStatus offsets; the reply bytes between them are not written
    // and stay as the caller had them.
    std::memcpy(reply + offsetof(PrinterStatus, status), &record.status, sizeof record.status);
    std::memcpy(reply + offsetof(PrinterStatus, modelName), record.modelName,
                sizeof record.modelName);
    std::memcpy(reply + offsetof(PrinterStatus, description), record.description,
                sizeof record.description);
    context->statusEvent = close_event(context->statusEvent);
    return 1;
}

int CreateStatusEvent(PortTable& table, uint32_t key) {
    PortContext* context = FindPortByKey(table, key);
    if (context == nullptr) {
        return 0;
    }
    context->statusEvent = replace_event(context->statusEvent, kStatusEventName);
    return context->statusEvent != 0 ? 1 : 0;
}

int Suspend(PortTable& table, const char* name, SuspendReply& reply) {
    PortContext* context = FindPortByName(table, name);
    if (context == nullptr) {
        return 0;
    }
    if (context->suspended != 0) {
        return 1;
    }
    if (!PortKindOf(*context).suspendable) {
        return 0;
    }
    // From here on PollLocalPort refuses to poll the port, so no poll overwrites the substituted
    // status.
    context->suspended = 1;
    PrinterStatus& record = context->printerStatus;
    apply_substitution(record, record.status);
    reply.status = record.status;
    reply.subStatus = record.subStatus;
    reply.paperSource = record.paperSource;
    // The reply gives class 255 as 0, while the record keeps 255.
    reply.modelClass = record.modelClass == kNoModelClass ? 0 : record.modelClass;
    LogStatusEntry(context->logSettings, record, nullptr);
    return 1;
}

void Resume(PortTable& table, const MonitorState& state) {
    PortContext* context = FindFirstSuspended(table);
    if (context == nullptr) {
        return;
    }
    PrinterStatus& record = context->printerStatus;
    // Stored as given, without the substitution; readyFlag and errorFlag keep their last values.
    record.status = state.status;
    record.subStatus = state.subStatus;
    record.paperSource = state.paperSource;
    record.printingFlag = 0;
    context->suspended = 0;
}

void SetMonitorState(PortTable& table, const MonitorState& state) {
    PortContext* context = FindFirstSuspended(table);
    if (context == nullptr) {
        return;
    }
    PrinterStatus& record = context->printerStatus;
    const uint32_t before = record.status;
    apply_substitution(record, state.status);
    record.subStatus = state.subStatus;
    record.paperSource = state.paperSource;
    record.readyFlag = state.subStatus == 0 ? 1 : 0;
    record.errorFlag = state.status > kLastNonErrorStatus ? 1 : 0;
    // An error status is not substituted, so record.status equals state.status here. For 32 the
    // line above gives errorFlag 1 and this sets it back to 0.
    if (record.errorFlag == 1 && record.status == kStatusWithoutErrorFlag) {
        record.errorFlag = 0;
    }
    if (state.status != before) {
        LogStatusEntry(context->logSettings, record, nullptr);
    }
}
