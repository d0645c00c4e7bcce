// The client requests WM_USER+10 .. WM_USER+41 and their mappings. Each
// handler opens the mappings its request uses; a missing mapping, one
// smaller than its record, or a name without a NUL inside its mapping fails
// the request with 0 before anything changes.
#pragma once

#include <cstddef>

#include "platform/win32.h"
#include "service/service_state.h"

inline constexpr UINT kRequestEnumPort = 1034;
inline constexpr UINT kRequestAddPort = 1035;
inline constexpr UINT kRequestDeletePort = 1036;
inline constexpr UINT kRequestPortOpen = 1037;
inline constexpr UINT kRequestPortClose = 1038;
inline constexpr UINT kRequestSetWatch = 1039;
inline constexpr UINT kRequestGetWatch = 1041;
inline constexpr UINT kRequestSetLog = 1042;
inline constexpr UINT kRequestGetLog = 1043;
inline constexpr UINT kRequestGetPortInfo = 1044;
inline constexpr UINT kRequestGetPrnInfo = 1045;
inline constexpr UINT kRequestGetModel = 1046;
inline constexpr UINT kRequestStatusEvent = 1047;
inline constexpr UINT kRequestSetError = 1054;
inline constexpr UINT kRequestGetError = 1055;
inline constexpr UINT kRequestSuspend = 1056;
inline constexpr UINT kRequestResume = 1057;
inline constexpr UINT kRequestSetMon = 1058;
inline constexpr UINT kRequestManSetError = 1059;
inline constexpr UINT kRequestManGetError = 1060;
inline constexpr UINT kRequestManClearError = 1061;
inline constexpr UINT kRequestManOpen = 1062;
inline constexpr UINT kRequestManClose = 1063;
inline constexpr UINT kRequestManPrnInfo = 1064;
inline constexpr UINT kRequestGetBPrnInfo = 1065;

// The manual port instead of a key (all 32 bits set).
inline constexpr WPARAM kManualPortKey = 0xFFFFFFFFu;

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
