// The 32-bit thunk data through which wmkdraw16 reaches wmkdraw32.
#pragma once

#include "platform/win32.h"

namespace thunk {

// The 32-bit thunk data the connection hands over.
extern const BYTE thk_ThunkData32[];

}  // namespace thunk
