// Timers, delivered as WM_TIMER by the message loop of the window's thread.
#pragma once

#include "platform/base/win32_types.h"

using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);

inline constexpr UINT USER_TIMER_MINIMUM = 10;

// With a window: sets or replaces its timer `id` and answers id (0 when
// the window is invalid or the timer cannot be made). Without: a new thread
// timer whose id is answered. Intervals below 10 ms run at 10 ms.
UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC callback);
BOOL KillTimer(HWND window, UINT id);
