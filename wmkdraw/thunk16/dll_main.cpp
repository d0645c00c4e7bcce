// The library entry of wmkdraw32: its flat-thunk connection to wmkdraw16.
#include "platform/win32.h"
#include "wmkdraw/thunk16/thunk_table.h"

// Connects on every notification; TRUE when the connection answers
// non-zero, else FALSE, which refuses the load at attach.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    return ThunkConnect32(thunk::thk_ThunkData32, "thk_ThunkData16", "wmkdraw16.dll",
                          "wmkdraw32.dll", instance, reason) != 0
               ? TRUE
               : FALSE;
}
