// Global and local memory blocks, and MulDiv.
#pragma once

#include "platform/base/win32_types.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// C linkage, as the system exports them: libksvwin32 exports these names.
extern "C" {

// Blocks are named by handles whatever the flags (a 32-bit handle cannot hold
// a native pointer); GlobalLock gives the address. 0 on failure.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
DWORD GlobalSize(HGLOBAL memory);
// 0 on success, the handle itself on failure, as Win32 answers.
HGLOBAL GlobalFree(HGLOBAL memory);

using HLOCAL = uint32_t;
HLOCAL LocalAlloc(UINT flags, DWORD bytes);
LPVOID LocalLock(HLOCAL memory);
BOOL LocalUnlock(HLOCAL memory);
HLOCAL LocalFree(HLOCAL memory);

// number * numerator / denominator with a 64-bit intermediate, rounded half
// away from zero; -1 when the denominator is 0 or the result overflows.
INT MulDiv(INT number, INT numerator, INT denominator);

}  // extern "C"
