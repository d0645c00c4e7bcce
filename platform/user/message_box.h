// Message boxes: nobody is there to press a button, so the text goes to
// standard error (converted from Shift-JIS to UTF-8) and the default button
// answers.
#pragma once

#include "platform/base/win32_types.h"

inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;

inline constexpr INT IDOK = 1;
inline constexpr INT IDCANCEL = 2;
inline constexpr INT IDABORT = 3;
inline constexpr INT IDRETRY = 4;
inline constexpr INT IDIGNORE = 5;
inline constexpr INT IDYES = 6;
inline constexpr INT IDNO = 7;

// Writes "caption: text" and answers the first button of the style (IDOK
// for MB_OK). The same box shown again is only counted; the count follows
// as "caption: text (repeated N more times)" when a different box comes,
// when the process ends, and at most every 10 s while the repeats go on.
INT MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
