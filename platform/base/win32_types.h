// The Win32 scalar and handle types of a 32-bit program, as the system's
// records and calls use them. Handles are 32-bit numbers (see handles.h).
#pragma once

#if defined(_WIN32)
// The Windows build takes these from the system's own headers.
#include "platform/win32.h"
#else

#include <cstdint>

// The calling convention of the system's exports and callbacks. On 32-bit
// Windows it is __stdcall (the callee removes its arguments) and comes from
// the system's own headers; Linux has a single C convention, so it is empty.
#define WINAPI
#define CALLBACK

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using BOOL = int32_t;
using WPARAM = uint32_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using ATOM = uint16_t;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;

using HANDLE = uint32_t;
using HWND = uint32_t;
using HINSTANCE = uint32_t;
using HMODULE = uint32_t;
using HDC = uint32_t;
using HGDIOBJ = uint32_t;
using HBITMAP = uint32_t;
using HBRUSH = uint32_t;
using HPEN = uint32_t;
using HFONT = uint32_t;
using HRGN = uint32_t;
using HCURSOR = uint32_t;
using HICON = uint32_t;
using HMENU = uint32_t;
using HGLOBAL = uint32_t;
using HFILE = int32_t;

// The geometry records USER and GDI share.
struct POINT {
    LONG x;
    LONG y;
};
static_assert(sizeof(POINT) == 8);

struct SIZE {
    LONG cx;
    LONG cy;
};
static_assert(sizeof(SIZE) == 8);

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
static_assert(sizeof(RECT) == 16);

// A handle kept in a 32-bit record field, and back: the Win32 conversions,
// which change nothing here, where handles are 32-bit numbers already.
inline constexpr DWORD HandleToULong(HANDLE handle) {
    return handle;
}
inline constexpr HANDLE ULongToHandle(DWORD value) {
    return value;
}

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr HANDLE INVALID_HANDLE_VALUE = 0xFFFFFFFFu;
inline constexpr HFILE HFILE_ERROR = -1;
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;

#endif
