// Events: manual- or auto-reset, named ones shared by every process of the
// user (a named event lives while any process holds a handle to it).
#pragma once

#include "platform/base/win32_types.h"
#include "platform/kernel/handle.h"

inline constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// Opens the named event when it exists (last error ERROR_ALREADY_EXISTS, its
// reset kind and state unchanged), else creates it. 0 on failure.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                    LPCSTR name);
// 0 with ERROR_FILE_NOT_FOUND when no event has that name.
HANDLE OpenEventA(DWORD access, BOOL inheritHandle, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// WAIT_OBJECT_0 when signalled within the time (an auto-reset event is then
// reset), WAIT_TIMEOUT, or WAIT_FAILED for a handle that is not an event.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
