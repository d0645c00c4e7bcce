// The library entry of wmkdraw32: its flat-thunk connection to wmkdraw16.
#pragma once

#include "platform/base/win32_types.h"

namespace thunk {

// The 32-bit thunk data the connection hands over.
extern const BYTE thk_ThunkData32[];

// Connects on every notification; TRUE when the connection answers non-zero.
BOOL wmkdraw_entry(HINSTANCE instance, DWORD reason);

}  // namespace thunk
