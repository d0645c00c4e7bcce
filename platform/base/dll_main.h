// The entry point every deliverable library defines, DllMain, as the loader
// calls it, and the reasons it is called for.
#pragma once

#include "platform/base/win32_types.h"

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;

// Called with the module's instance handle at each notification; answering
// FALSE to DLL_PROCESS_ATTACH refuses the load.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
