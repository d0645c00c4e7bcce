// The 32-bit thunk data block and the entry point's connection call.
#include "platform/thunk/thunk_connect.h"

#include <iterator>

#include "dibops/thunk16/thunk_table.h"

const DmmThunkData thk_ThunkData32 = {kDmmThunkTable, std::size(kDmmThunkTable)};

int32_t DmmThunkConnect(uint32_t instance, uint32_t reason) {
    return ThunkConnect32(&thk_ThunkData32, "thk_ThunkData16", "dibops16.DLL", "dibops32.DLL",
                          instance, reason) != 0
               ? 1
               : 0;
}
