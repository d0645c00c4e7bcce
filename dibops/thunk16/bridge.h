// The 32-bit half of a thunked call: argument slots repacked into arguments.
//
// The slots the 16-bit side pushed become the operation's arguments (far pointers mapped,
// bitmap, brush and pen records copied into their aligned forms, 16-bit
// integers taken from the low half of their slot) and the operation of the
// thunk index is called. Mappings are the caller's to release afterwards.
#pragma once

#include <cstdint>

#include "dibops/thunk16/records16.h"

// The six operations by thunk index (kDmmThunkTable order).
using DmmExportTable = void* const[6];

// Calls operation index with slots (one per argument, in order). Returns its
// result as the 16-bit side receives it: whole for 32-bit results, the low
// 16 bits otherwise; 0 for an unknown index or a missing operation.
uint32_t DmmBridgeCall(DmmExportTable exports, uint32_t index, const uint32_t* slots, DmmMapFar map,
                       void* context);
