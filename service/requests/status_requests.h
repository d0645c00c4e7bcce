// The request handlers of watching and status delivery: setwatch,
// getprninfo, getmodel, statusevent, suspend, resume, setmon, manprninfo
// and getbprninfo. Same mapping discipline as every request: a missing
// mapping or one smaller than its record fails with 0 and changes nothing.
#pragma once

#include "platform/win32.h"
#include "service/service_state.h"

LRESULT SetWatchRequest(ServiceState& s, WPARAM wParam, LPARAM lParam);
LRESULT GetPrnInfoRequest(ServiceState& s, WPARAM wParam, LPARAM lParam);
LRESULT GetModelRequest(ServiceState& s, WPARAM wParam, LPARAM lParam);
LRESULT StatusEventRequest(ServiceState& s, WPARAM wParam, LPARAM lParam);
LRESULT SuspendRequest(ServiceState& s, WPARAM wParam, LPARAM lParam);
LRESULT ResumeRequest(ServiceState& s, WPARAM wParam, LPARAM lParam);
LRESULT SetMonRequest(ServiceState& s, WPARAM wParam, LPARAM lParam);
LRESULT ManPrnInfoRequest(ServiceState& s, WPARAM wParam, LPARAM lParam);
LRESULT GetBPrnInfoRequest(ServiceState& s, WPARAM wParam, LPARAM lParam);
