// Handing the gathered printer information to clients, and the suspension
// of a local port's monitoring while a client prints through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ksv/printer_status.h"
#include "ksv/status_codes.h"
#include "ksv/suspension.h"
#include "platform/win32.h"
#include "service/ports/port_table.h"

// The records of suspend (reply) and of resume and setmon (input).
using SuspendReply = KsvSuspendReply;
using MonitorState = KsvMonitorState;

// The model reply is written in the PrinterStatus layout, these bytes only.
inline constexpr size_t kModelReplyBytes = KSV_MODEL_REPLY_BYTES;

// Statuses up to this one are no error; a suspended port shows them as
// kPrintingStatus.
inline constexpr uint32_t kLastNonErrorStatus = KSV_LAST_NON_ERROR_STATUS;
inline constexpr uint32_t kPrintingStatus = KSV_STATUS_PRINTING;

// Which port a delivery request names: a key, or the manual port (opened
// on demand).
struct PortChoice {
    bool manual;
    uint32_t key;
};

// 1 with the 2400-byte PrinterStatus in `reply`; -1 not ready yet (the
// client waits on "KSVGetStatus" or "KSVGetStatus2" and asks again); 0
// failed (codes 2, 8 or 9).
int ReadPrinterInformation(PortTable& table, HWND window, PortChoice port, uint8_t* reply);

// 1 with status, modelName and description in `reply` (kModelReplyBytes);
// -1 as above for the manual port; 0 no such port.
int ReadModel(PortTable& table, HWND window, PortChoice port, uint8_t* reply);

// Creates "KSVGetStatus" for the port: 1 when the handle is not 0.
int CreateStatusEvent(PortTable& table, uint32_t key);

// 1 suspended now (reply written) or already (reply untouched); 0 no port
// of that name (no code) or a network port.
int Suspend(PortTable& table, const char* name, SuspendReply& reply);

// Both act on the first suspended port in table order, if any.
void Resume(PortTable& table, const MonitorState& state);
void SetMonitorState(PortTable& table, const MonitorState& state);
