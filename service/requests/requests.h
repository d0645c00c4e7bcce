// The client requests WM_USER+10 .. WM_USER+41, one entry per row of the
// contract's request table. A request's mappings are opened and checked
// from its row before its handler runs: a missing mapping, one smaller than
// its record, or a name without a NUL inside its mapping fails the request
// with 0 before anything changes.
#pragma once

#include <cstddef>

#include "ksv/service.h"
#include "platform/win32.h"
#include "service/service_state.h"

// The manual port instead of a key (all 32 bits set).
inline constexpr WPARAM kManualPortKey = KSV_MANUAL_PORT;

using RequestHandler = LRESULT (*)(ServiceState&, WPARAM, LPARAM);

struct RequestEntry {
    UINT message;
    const char* token;
    RequestHandler handler;
};

// The handler of a request message, null for messages that are no request.
RequestHandler FindRequest(UINT message);

// Every request of the table, in message order.
const RequestEntry* RequestTable(size_t& count);
