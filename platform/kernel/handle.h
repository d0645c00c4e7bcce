// Closing kernel handles, whatever object they name.
#pragma once

#include "platform/base/win32_types.h"

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Removes the handle of any kernel object (mapping, event, file); the object
// itself goes when its last user lets go (a mapping lives on while views of
// it exist). Objects of other layers enter the handle table as
// platform::Object with one of these kinds and need nothing more.
// FALSE with ERROR_INVALID_HANDLE for anything else.
BOOL CloseHandle(HANDLE handle);
