// The library entry of rastenc32: its flat-thunk connection to rastenc16.
#include "platform/win32.h"
#include "rastenc/thunk16/thunk_table.h"

// Connects the thunk data at every notification; TRUE exactly when the
// connection service answers non-zero, so a failed attach refuses the load.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    const int32_t connected =
        ThunkConnect32(&thk_ThunkData32, thunk::kRastencThunk16Name, thunk::kRastencModule16,
                       thunk::kRastencModule32, instance, reason);
    return connected != 0 ? TRUE : FALSE;
}
