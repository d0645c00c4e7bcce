// Handing the gathered printer information to clients, and the suspension
// of a local port's monitoring while a client prints through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"
#include "service/ports/port_table.h"

#pragma pack(push, 1)

// Reply of suspend; bytes 12..16 and 18..19 are left as the client had them.
struct SuspendReply {
    uint32_t status;
    uint32_t subStatus;
    uint32_t paperSource;
    uint8_t notWritten12[5];
    uint8_t modelClass;
    uint8_t notWritten18[2];
};

// What a client reports while it prints (resume and setmon).
struct MonitorState {
    uint32_t status;
    uint32_t subStatus;
    uint32_t paperSource;
};

#pragma pack(pop)

static_assert(sizeof(SuspendReply) == 20);
static_assert(offsetof(SuspendReply, status) == 0);
static_assert(offsetof(SuspendReply, subStatus) == 4);
static_assert(offsetof(SuspendReply, paperSource) == 8);
static_assert(offsetof(SuspendReply, notWritten12) == 12);
static_assert(offsetof(SuspendReply, modelClass) == 17);
static_assert(offsetof(SuspendReply, notWritten18) == 18);
static_assert(sizeof(MonitorState) == 12);
static_assert(offsetof(MonitorState, status) == 0);
static_assert(offsetof(MonitorState, subStatus) == 4);
static_assert(offsetof(MonitorState, paperSource) == 8);

// The model reply is written in the PrinterStatus layout, these bytes only.
inline constexpr size_t kModelReplyBytes = 1380;

// Statuses up to this one are no error; a suspended port shows them as
// kPrintingStatus.
inline constexpr uint32_t kLastNonErrorStatus = 23;
inline constexpr uint32_t kPrintingStatus = 97;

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
