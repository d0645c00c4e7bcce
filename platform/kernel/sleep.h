// Suspending the calling thread, and the millisecond tick count.
#pragma once

#include "platform/base/win32_types.h"

void Sleep(DWORD milliseconds);
// Milliseconds since an arbitrary start, wrapping at 2^32.
DWORD GetTickCount();
