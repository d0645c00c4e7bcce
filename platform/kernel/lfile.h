// The 16-bit style file calls (_lopen, _lread, _llseek, _lclose) on host files.
#pragma once

#include "platform/base/win32_types.h"

// _lopen modes: access in bits 0-1, sharing in bits 4-6 (sharing is not
// enforced on this host).
inline constexpr int OF_READ = 0x0000;
inline constexpr int OF_WRITE = 0x0001;
inline constexpr int OF_READWRITE = 0x0002;
inline constexpr int OF_SHARE_COMPAT = 0x0000;
inline constexpr int OF_SHARE_EXCLUSIVE = 0x0010;
inline constexpr int OF_SHARE_DENY_WRITE = 0x0020;
inline constexpr int OF_SHARE_DENY_READ = 0x0030;
inline constexpr int OF_SHARE_DENY_NONE = 0x0040;

// C linkage, as the system exports them: libksvwin32 exports these names.
extern "C" {

// Opens an existing file named by a Windows path; HFILE_ERROR on failure.
HFILE _lopen(LPCSTR path, int mode);
// Bytes read (fewer only at the end of the file), or HFILE_ERROR as a UINT.
UINT _lread(HFILE file, LPVOID buffer, UINT bytes);
// Origin 0 start, 1 current position, 2 end; answers the new position from
// the start, or HFILE_ERROR.
LONG _llseek(HFILE file, LONG offset, int origin);
// 0, or HFILE_ERROR for a handle that names no open file.
HFILE _lclose(HFILE file);

}  // extern "C"
