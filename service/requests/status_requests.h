// The request handlers of watching and status delivery: setwatch,
// getprninfo, getmodel, statusevent, suspend, resume, setmon, manprninfo
// and getbprninfo. Each gets its request's mappings opened and checked
// against the contract's row (see requests.h).
#pragma once

#include "platform/win32.h"
#include "service/requests/request_mapping.h"
#include "service/service_state.h"

LRESULT SetWatchRequest(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM lParam);
LRESULT GetPrnInfoRequest(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM lParam);
LRESULT GetModelRequest(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM lParam);
LRESULT StatusEventRequest(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM lParam);
LRESULT SuspendRequest(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM lParam);
LRESULT ResumeRequest(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM lParam);
LRESULT SetMonRequest(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM lParam);
LRESULT ManPrnInfoRequest(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM lParam);
LRESULT GetBPrnInfoRequest(ServiceState& s, RequestMappings& m, WPARAM wParam, LPARAM lParam);
