// The service window: its class and title (the service's public identity)
// and its window procedure with the message table.
#pragma once

#include "platform/win32.h"

inline constexpr const char* kServiceClass = "CLASS_KSVEXE";
inline constexpr const char* kServiceTitle = "KSVEXE";

LRESULT ServiceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
