// The thread message queue: posted and sent messages, the loop functions.
#pragma once

#include "platform/base/win32_types.h"

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// Waits for the next message of the calling thread: posted messages first,
// then the quit message, then due timers. Requests of other threads and
// processes to this thread's windows are handled while it waits. FALSE for
// WM_QUIT, -1 for an invalid window filter.
BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax);
// As GetMessageA without waiting; FALSE when nothing is there.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// There are no keyboard messages here: nothing to translate, FALSE.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
// Window 0 posts to the calling thread.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(INT exitCode);
// Synchronous: answers the window procedure's result; 0 with
// ERROR_INVALID_WINDOW_HANDLE when the window is gone.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
