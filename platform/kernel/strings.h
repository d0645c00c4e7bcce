// The ANSI string functions. A null pointer never crashes: copies answer
// null, lengths and comparisons treat it as the empty string.
#pragma once

#include "platform/base/win32_types.h"

LPSTR lstrcpyA(LPSTR destination, LPCSTR source);
// Copies at most maxChars - 1 bytes and always ends with a NUL (when
// maxChars > 0).
LPSTR lstrcpynA(LPSTR destination, LPCSTR source, INT maxChars);
LPSTR lstrcatA(LPSTR destination, LPCSTR source);
// Byte order comparison: negative, 0 or positive.
INT lstrcmpA(LPCSTR a, LPCSTR b);
// As lstrcmpA with ASCII letters folded to upper case.
INT lstrcmpiA(LPCSTR a, LPCSTR b);
INT lstrlenA(LPCSTR text);
