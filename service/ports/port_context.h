// PortContext: everything the service keeps about one printer port. The
// whole record is copied to clients by getportinfo, so it has exactly the
// contract's fields and layout; here the embedded network records carry
// their own types instead of the contract's opaque bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ksv/port_context.h"
#include "service/printer/network/net_records.h"
#include "service/printer/status/log_settings.h"
#include "service/printer/status/printer_status.h"

inline constexpr size_t kPortNameBytes = KSV_PORT_NAME_BYTES;

#pragma pack(push, 1)

struct PortContext {
    KSV_PORT_CONTEXT_HEAD_FIELDS
    LogSettings logSettings;
    PrinterStatus printerStatus;
    NetQuery netQuery;
    NetLink netLink;
    KSV_PORT_CONTEXT_TAIL_FIELDS
};

#pragma pack(pop)

// Same field lists and same sizes of the records between them: every field
// lies where the contract has it.
static_assert(sizeof(NetQuery) == KSV_NET_QUERY_BYTES);
static_assert(sizeof(NetLink) == KSV_NET_LINK_BYTES);
static_assert(sizeof(PortContext) == sizeof(KsvPortContext));
static_assert(offsetof(PortContext, netQuery) == offsetof(KsvPortContext, netQuery));
static_assert(offsetof(PortContext, isLocal) == offsetof(KsvPortContext, isLocal));
