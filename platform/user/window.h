// Window classes and windows. A top-level window with a title is published
// to the other processes of the user under its class and title (one window
// per pair at a time): FindWindowA and SendMessageA/PostMessageA in another
// process reach its window procedure through the thread's message loop.
#pragma once

#include "platform/base/win32_types.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    INT cbClsExtra;
    INT cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_BORDER = 0x00800000u;
inline constexpr DWORD WS_SYSMENU = 0x00080000u;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
inline constexpr INT CW_USEDEFAULT = static_cast<INT>(0x80000000u);

inline constexpr INT SW_HIDE = 0;
inline constexpr INT SW_SHOWNORMAL = 1;
inline constexpr INT SW_SHOW = 5;

// 0 with ERROR_CLASS_ALREADY_EXISTS when the name is taken in this process.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
// Sends WM_CREATE (lParam 0: a creation record cannot travel in a 32-bit
// lParam here) and fails when it answers -1. Fails with ERROR_ALREADY_EXISTS
// when another live window of the user is published under the same class
// and title.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, INT x, INT y,
                     INT width, INT height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// Sends WM_DESTROY, then the window, its timers and its publication go.
// Called on the window's own thread.
BOOL DestroyWindow(HWND window);
// Windows of this process first, then the window the user's processes have
// published under exactly this class and title. Null arguments match any
// window of this process only.
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
BOOL IsWindow(HWND window);
// The process owning a window of this process or one FindWindowA found in
// another (its thread too, which is the process here); 0 when the window
// cannot be reached.
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
// Windows are never shown on this host; answers whether it was "visible".
BOOL ShowWindow(HWND window, INT command);
BOOL UpdateWindow(HWND window);
// WM_CLOSE destroys the window; everything else answers 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
