// The entry's connection call with the names of both partners.
#include "wmkdraw/thunk16/wmkdraw_entry.h"

#include "platform/thunk/thunk_connect.h"

namespace thunk {

// No 16-bit side exists on this host; the block only identifies this
// library's side of the connection.
const BYTE thk_ThunkData32[16] = {'w', 'm', 'k', 'd', 'r', 'a', 'w', '3', '2'};

BOOL wmkdraw_entry(HINSTANCE instance, DWORD reason) {
    return ThunkConnect32(thk_ThunkData32, "thk_ThunkData16", "wmkdraw16.dll", "wmkdraw32.dll",
                          instance, reason) != 0
               ? TRUE
               : FALSE;
}

}  // namespace thunk
