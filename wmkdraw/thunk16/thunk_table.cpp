// The 32-bit thunk data block.
#include "wmkdraw/thunk16/thunk_table.h"

namespace thunk {

// No 16-bit side exists on this host; the block only identifies this
// library's side of the connection.
const BYTE thk_ThunkData32[16] = {'w', 'm', 'k', 'd', 'r', 'a', 'w', '3', '2'};

}  // namespace thunk
