// PortContext: everything the service keeps about one printer port. The
// whole record is copied to clients by getportinfo, so its byte layout is
// part of the client contract. Neighbour links and handles are the
// service's own 32-bit values (memory handles for the links) and mean
// nothing to a client.
#pragma once

#include <cstddef>
#include <cstdint>

#include "service/printer/network/net_records.h"
#include "service/printer/status/log_settings.h"
#include "service/printer/status/printer_status.h"

inline constexpr size_t kPortNameBytes = 520;

#pragma pack(push, 1)

struct PortContext {
    uint32_t opened;
    char portName[kPortNameBytes];
    uint32_t portId;
    uint32_t prev;
    uint32_t next;
    uint16_t openCount;
    uint32_t lastError;
    uint32_t watchTimer;
    uint32_t watchInterval;
    uint8_t reserved550[4];
    LogSettings logSettings;
    PrinterStatus printerStatus;
    NetQuery netQuery;
    NetLink netLink;
    uint32_t isLocal;
    uint32_t suspended;
    uint32_t lastStatus;
    uint32_t lastSubStatus;
    uint32_t lastPaperSource;
    uint8_t lastErrorFlag;
    uint32_t needFullStatus;
    uint32_t needInfoRead;
    uint32_t reserved10659;
    uint32_t statusValid;
    uint8_t reserved10667[20];
    uint32_t bidiChannel;
    uint32_t reserved10691;
    uint8_t reserved10695[8];
    uint32_t statusEvent;
    uint32_t status2Event;
    uint32_t reserved10711;
};

#pragma pack(pop)

static_assert(sizeof(PortContext) == 10715);
static_assert(offsetof(PortContext, opened) == 0);
static_assert(offsetof(PortContext, portName) == 4);
static_assert(offsetof(PortContext, portId) == 524);
static_assert(offsetof(PortContext, prev) == 528);
static_assert(offsetof(PortContext, next) == 532);
static_assert(offsetof(PortContext, openCount) == 536);
static_assert(offsetof(PortContext, lastError) == 538);
static_assert(offsetof(PortContext, watchTimer) == 542);
static_assert(offsetof(PortContext, watchInterval) == 546);
static_assert(offsetof(PortContext, reserved550) == 550);
static_assert(offsetof(PortContext, logSettings) == 554);
static_assert(offsetof(PortContext, printerStatus) == 1602);
static_assert(offsetof(PortContext, netQuery) == 4002);
static_assert(offsetof(PortContext, netLink) == 8150);
static_assert(offsetof(PortContext, isLocal) == 10630);
static_assert(offsetof(PortContext, suspended) == 10634);
static_assert(offsetof(PortContext, lastStatus) == 10638);
static_assert(offsetof(PortContext, lastSubStatus) == 10642);
static_assert(offsetof(PortContext, lastPaperSource) == 10646);
static_assert(offsetof(PortContext, lastErrorFlag) == 10650);
static_assert(offsetof(PortContext, needFullStatus) == 10651);
static_assert(offsetof(PortContext, needInfoRead) == 10655);
static_assert(offsetof(PortContext, reserved10659) == 10659);
static_assert(offsetof(PortContext, statusValid) == 10663);
static_assert(offsetof(PortContext, reserved10667) == 10667);
static_assert(offsetof(PortContext, bidiChannel) == 10687);
static_assert(offsetof(PortContext, reserved10691) == 10691);
static_assert(offsetof(PortContext, reserved10695) == 10695);
static_assert(offsetof(PortContext, statusEvent) == 10703);
static_assert(offsetof(PortContext, status2Event) == 10707);
static_assert(offsetof(PortContext, reserved10711) == 10711);
