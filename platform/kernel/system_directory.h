// GetSystemDirectoryA: the Windows system directory of this host.
#pragma once

#include "platform/base/win32_types.h"

// Copies "C:\WINDOWS\SYSTEM" into buffer and answers its length without the
// NUL; when the buffer is too small (or null) it answers the size needed
// including the NUL and writes nothing. The folder is created on the host
// (under the drive root of C) when it is missing, as it always exists on
// Windows.
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
