// The one header through which the service and the libraries reach Win32.
// On Linux it gathers the calls of our own layer; the Windows build puts the
// system's headers in its place and keeps the code above it unchanged.
#pragma once

#if defined(_WIN32)

// WinSock 2 first: windows.h would otherwise bring in the older WinSock.
#include <winsock2.h>

#include <windows.h>

// The flat-thunk connection service of KERNEL32, which the system's headers
// do not declare; Windows 9x provides it, other versions answer 0.
extern "C" BOOL WINAPI ThunkConnect32(const void* thunkData32, const char* thunkData16Name,
                                      const char* module16, const char* module32,
                                      HINSTANCE instance, DWORD reason);

// The entry point every deliverable library defines, as the C runtime's
// start-up of a DLL calls it.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace platform {

// Windows itself asks a window to end with WM_CLOSE (and the session's end),
// so there is no signal to turn into a message.
inline bool post_on_termination(HWND, UINT) {
    return true;
}

}  // namespace platform

#else

#include "platform/base/dll_main.h"
#include "platform/base/win32_types.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/datetime.h"
#include "platform/kernel/events.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handle.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/lfile.h"
#include "platform/kernel/mapping.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/process_memory.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/sleep.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/system_directory.h"
#include "platform/mpr/network.h"
#include "platform/thunk/thunk_connect.h"
#include "platform/user/cursor.h"
#include "platform/user/message.h"
#include "platform/user/message_box.h"
#include "platform/user/termination_signal.h"
#include "platform/user/timer.h"
#include "platform/user/window.h"
#include "platform/user/wsprintf.h"
#include "platform/winsock/winsock.h"

#endif
