// The library entry of dibops32: its flat-thunk connection to dibops16.
#include "dibops/thunk16/thunk_table.h"
#include "platform/win32.h"

// Connects thk_ThunkData32 with the partner's "thk_ThunkData16" at every
// notification: 1 when the connection succeeded, 0 otherwise, so a failed
// attach refuses the load.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    return ThunkConnect32(&thk_ThunkData32, "thk_ThunkData16", "dibops16.DLL", "dibops32.DLL",
                          instance, reason) != 0
               ? 1
               : 0;
}
