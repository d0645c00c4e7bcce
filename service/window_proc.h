// The service window: its class and title (the service's public identity)
// and its window procedure with the message table.
#pragma once

#include "ksv/service.h"
#include "platform/win32.h"

inline constexpr const char* kServiceClass = KSV_SERVICE_CLASS;
inline constexpr const char* kServiceTitle = KSV_SERVICE_TITLE;

LRESULT CALLBACK ServiceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
