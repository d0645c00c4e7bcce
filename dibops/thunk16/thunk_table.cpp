// The 32-bit thunk data block.
#include "dibops/thunk16/thunk_table.h"

#include <iterator>

const DmmThunkData thk_ThunkData32 = {kDmmThunkTable, std::size(kDmmThunkTable)};
