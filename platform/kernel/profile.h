// Reading the Windows profile: WIN.INI (C:\WINDOWS\WIN.INI on its drive
// root) and private .INI files. Section and key names match without regard
// to ASCII case; values lose surrounding blanks and one pair of quotes. A
// file that is not a regular file reads as missing, and only its first
// 64 KB are read (platform/kernel/profile_file.h).
#pragma once

#include "platform/base/win32_types.h"

// The value of section/key, else `defaultValue` (null is ""), truncated to
// size - 1 bytes plus NUL. With a null key: every key of the section, each
// NUL-terminated, plus a final NUL; with a null section: every section name
// so. Answers the bytes written without the last NUL.
DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned,
                        DWORD size);
// As GetProfileStringA from the file `fileName`; a bare file name lies in
// C:\WINDOWS.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned,
                               DWORD size, LPCSTR fileName);
