// Copies between this process's memory and a buffer that fail instead of
// faulting: the way to read or write a view whose object another process
// may cut or grow at any moment.
#pragma once

#include "platform/base/win32_types.h"
#include "platform/kernel/mapping.h"

// The pseudo handle that stands for the calling process in the calls below.
HANDLE GetCurrentProcess();
// The calling process's id.
DWORD GetCurrentProcessId();

// Copy `size` bytes from `base` in the process into `buffer`, or from
// `buffer` to `base`. Only the current process is supported (any other
// handle: FALSE with ERROR_INVALID_HANDLE). Where the process's memory
// cannot be reached (no mapping there, a view's page past the end of its cut
// object) the copy stops: FALSE with ERROR_PARTIAL_COPY, the bytes copied
// before that point in `done` (which may be null). Memory is reached page
// by page, so the bytes of a view's last page past its object's end read as
// zero and take writes that are lost.
BOOL ReadProcessMemory(HANDLE process, LPCVOID base, LPVOID buffer, SIZE_T size, SIZE_T* done);
BOOL WriteProcessMemory(HANDLE process, LPVOID base, LPCVOID buffer, SIZE_T size, SIZE_T* done);
