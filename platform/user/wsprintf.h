// wsprintfA: the formatter of a 32-bit Windows program. Conversions d i u x
// X c s and %%, flags - and 0, width, precision for strings, l and h size
// prefixes (l is 32 bits as on Win32). Output stops at 1024 bytes.
#pragma once

#include <cstdarg>

#include "platform/base/win32_types.h"

// Answers the bytes written without the NUL.
INT wsprintfA(LPSTR output, LPCSTR format, ...);
INT wvsprintfA(LPSTR output, LPCSTR format, va_list arguments);
